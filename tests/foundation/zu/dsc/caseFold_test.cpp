#include "foundation/zu/dsc/caseFold.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FoldCase {
  uint32_t codePoint;
  std::vector<uint32_t> folded;
};

TEST(CaseFold, FullFoldingInsideTheRangesIdentityOutside) {
  const FoldCase cases[] = {
      {0x0041, {0x0061}},  // A, first code point of the first range
      {0x005A, {0x007A}},
      {0x0061, {0x0061}},          // already folded
      {0x0040, {0x0040}},          // just below the first range
      {0x00DF, {0x0073, 0x0073}},  // sharp s: full folding
      {0x0130, {0x0069, 0x0307}},  // capital I with dot above
      {0x0149, {0x02BC, 0x006E}},
      {0x00B5, {0x03BC}},  // micro sign folds into Greek
      {0x00C9, {0x00E9}},
      {0x0232, {0x0233}},  // last code point of the first range
      {0x0234, {0x0234}},  // outside
      {0x0391, {0x0391}},  // Greek capital alpha: not folded
      {0x0410, {0x0410}},  // Cyrillic capital A: not folded
      {0x1E00, {0x1E01}},
      {0x1E96, {0x0068, 0x0331}},
      {0x1E9B, {0x1E61}},  // last of its range
      {0x1E9E, {0x1E9E}},  // capital sharp s lies outside the ranges
      {0x2160, {0x2170}},  // Roman numeral one
      {0x216F, {0x217F}},
      {0x2170, {0x2170}},
      {0x24B6, {0x24D0}},  // circled A
      {0x24CF, {0x24E9}},
      {0xFB00, {0x0066, 0x0066}},
      {0xFB03, {0x0066, 0x0066, 0x0069}},  // ffi ligature: three code points
      {0xFB06, {0x0073, 0x0074}},
      {0xFB07, {0xFB07}},
      {0xFF21, {0xFF41}},  // fullwidth A
      {0xFF3A, {0xFF5A}},
      {0xFF3B, {0xFF3B}},
      {0x1F600, {0x1F600}},
      {0xFFFFFFFF, {0xFFFFFFFF}},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "U+" << std::hex << c.codePoint);
    uint32_t out[3] = {0xDEAD, 0xDEAD, 0xDEAD};
    const int n = zu::dsc::caseFold(c.codePoint, out);
    ASSERT_EQ(static_cast<int>(c.folded.size()), n);
    EXPECT_EQ(c.folded, std::vector<uint32_t>(out, out + n));
  }
}

}  // namespace

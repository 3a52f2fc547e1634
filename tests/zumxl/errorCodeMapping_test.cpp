#include "zumxl/errorCodeMapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

int32_t bits(uint32_t value) { return static_cast<int32_t>(value); }

struct Case {
  int32_t code;
  int32_t mapped;
};

// Both levels, their boundaries, the overlap of the second first-level row with a second-level
// row, the mirrors, and codes outside every range.
const Case kCases[] = {
    {0, 0},
    {1, 1},
    {-1, -1},
    {-52000, bits(0xBFFA9400u)},
    {52000, bits(0x3FFA9400u)},
    {-52256, bits(0xBFFA9500u)},
    {-52257, -52257},
    {-51023, bits(0xBFFA6400u)},
    {-89100, bits(0xBFFA6B50u)},
    {-89199, bits(0xBFFA6BB3u)},
    {-89099, bits(0xBFFA6BB4u)},
    {-89200, bits(0xBFFA6B4Fu)},
    {89150, bits(0x3FFA6B82u)},
    {-200000, bits(0xBFFA4BFFu)},
    {-201023, bits(0xBFFA4800u)},
    {-201024, -201024},
    {-10000, bits(0xBFFA63FFu)},
    {-309799, bits(0xBFFA7001u)},
    {-223800, bits(0xBFFA47FFu)},
    {223800, bits(0x4005B801u)},
    {224699, -bits(0xBFFA4738u)},
    {-224600, bits(0xBFFA479Bu)},
};

TEST(ErrorCodeMapping, MapsAndUnmapsEveryRange) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(zumxl::mapErrorCode(c.code), c.mapped);
    EXPECT_EQ(zumxl::unmapErrorCode(c.mapped), c.code);
    int32_t inPlace = c.code;
    EXPECT_EQ(zumxl::mapErrorCodeInPlace(&inPlace), c.mapped);
    EXPECT_EQ(inPlace, c.mapped);
  }
}

TEST(ErrorCodeMapping, UnmapsTargetCodesWhateverTheirOrigin) {
  EXPECT_EQ(zumxl::unmapErrorCode(bits(0xBFFA6B50u)), -89100);
  EXPECT_EQ(zumxl::unmapErrorCode(bits(0xBFFA6BB4u)), -89099);
  EXPECT_EQ(zumxl::unmapErrorCode(bits(0x3FFA9400u)), 52000);
  EXPECT_EQ(zumxl::unmapErrorCode(bits(0xBFFA0011u)), bits(0xBFFA0011u));
}

// Every code of every source range comes back from its mapped value, and no two codes of the
// ranges share a mapped value.
TEST(ErrorCodeMapping, RoundTripsEverySourceCode) {
  const int32_t ranges[][2] = {{52000, 52256},   {89100, 89199},   {223800, 223899},
                               {224600, 224699}, {200000, 201023}, {50000, 51023},
                               {88000, 89999},   {10000, 10999},   {309700, 309799}};
  std::vector<int32_t> seen;
  for (const auto& r : ranges) {
    for (int32_t m = r[0]; m <= r[1]; ++m) {
      for (int32_t code : {m, -m}) {
        const int32_t mapped = zumxl::mapErrorCode(code);
        ASSERT_NE(mapped, code) << code;
        ASSERT_EQ(zumxl::unmapErrorCode(mapped), code) << code;
        seen.push_back(mapped);
      }
    }
  }
  std::sort(seen.begin(), seen.end());
  const size_t total = seen.size();
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  // The first-level magnitudes 89100..89199 lie inside 88000..89999 and were counted twice.
  EXPECT_EQ(seen.size(), total - 200);
}

}  // namespace

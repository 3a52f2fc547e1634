// Layout of the generated case-folding tables (tools/codegen/gen_casefold.py); internal to
// caseFold.
#pragma once

#include <cstdint>

namespace zu {
namespace dsc {
namespace casefold {

struct Entry {
  uint8_t count;           // code points of the folding, 1 to 3
  uint32_t codePoints[3];  // the folding; unused places are 0
};

struct Range {
  uint32_t first;
  uint32_t last;         // inclusive
  const Entry* entries;  // last - first + 1 entries, one per code point
};

extern const Range ranges[];
extern const unsigned rangeCount;

}  // namespace casefold
}  // namespace dsc
}  // namespace zu

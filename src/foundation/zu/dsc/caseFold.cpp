/*
 * Folds one code point by copying the entry at its offset in the first generated range that
 * contains it.
 */
#include "foundation/zu/dsc/caseFold.h"

#include "foundation/zu/dsc/caseFoldTable.h"

namespace zu {
namespace dsc {

int caseFold(uint32_t codePoint, uint32_t out[3]) {
  for (unsigned i = 0; i < casefold::rangeCount; ++i) {
    const casefold::Range& range = casefold::ranges[i];
    if (codePoint < range.first || codePoint > range.last) continue;
    // The range check above keeps this offset within the range's last - first + 1 entries.
    const casefold::Entry& entry = range.entries[codePoint - range.first];
    for (int k = 0; k < entry.count; ++k) out[k] = entry.codePoints[k];
    return entry.count;
  }
  out[0] = codePoint;
  return 1;
}

}  // namespace dsc
}  // namespace zu

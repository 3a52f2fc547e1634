// Unicode full case folding for case-insensitive comparison.
#pragma once

#include <cstdint>

namespace zu {
namespace dsc {

// Writes the full case folding (Unicode statuses C and F) of codePoint into out and returns
// the number of code points written, 1 to 3. Only the ranges U+0041-U+0232, U+1E00-U+1E9B,
// U+2160-U+216F, U+24B6-U+24CF, U+FB00-U+FB06 and U+FF21-U+FF3A fold; every other code point
// (Greek and Cyrillic capitals among them) folds to itself.
int caseFold(uint32_t codePoint, uint32_t out[3]);

}  // namespace dsc
}  // namespace zu

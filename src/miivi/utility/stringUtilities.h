// Copying a text into a caller's buffer under the IVI buffer rule.
#pragma once

#include <cstdint>

namespace miivi {

// needed = length + 1. Size 0: returns needed and leaves the buffer alone (it may be null).
// Otherwise copies what fits, always ending with a NUL, and returns needed when the buffer was
// too small, else 0. A null buffer with a non-zero size throws zumxl::kErrorNULLPtr with the
// comment "Buffer is null". Callers widen a ViInt32 size with its sign, so a negative size counts
// as a very large one.
uint64_t copyToUserBuffer(const char* text, uint64_t bufferSize, char* buffer);

}  // namespace miivi

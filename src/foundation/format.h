// Number formatting of payload items, through the platform layer's formatting hook
// (VEXA_NS::nZUAPAL000::setFormatter).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zuerr {

// "%lu" of value into buffer (size bytes, NUL-terminated, truncated when too small).
void formatUnsigned64(char* buffer, size_t size, uint64_t value) noexcept;

}  // namespace zuerr

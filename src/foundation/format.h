// Number formatting of payload items. The platform layer's formatting hook is not wired in yet;
// this formats directly with the C library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zuerr {

// "%lu" of value into buffer (size bytes, NUL-terminated, truncated when too small).
void formatUnsigned64(char* buffer, size_t size, uint64_t value) noexcept;

}  // namespace zuerr

// Number formatting of payload items, through the platform layer's formatting hook
// (VEXA_NS::nZUAPAL000::setFormatter).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zuerr {

// "%lu" of value into buffer (size bytes, NUL-terminated, truncated when too small).
void formatUnsigned64(char* buffer, size_t size, uint64_t value) noexcept;

// "%li" of value, as formatUnsigned64.
void formatSigned64(char* buffer, size_t size, int64_t value) noexcept;

}  // namespace zuerr

// A finite value in engineering notation: a mantissa in [1, 1000) and an exponent that is a
// multiple of 3, "%s%.*fe%d" (sign, precision, mantissa, exponent), or "%s%.*f" when the exponent
// is 0. A mantissa without a fractional part is written with precision 1. At most size - 1
// characters and a NUL are written. 12345.678 with precision 6 gives "12.345678e3", 0.5 gives
// "500.0e-3", 0 gives "0.0". Infinities are written "Infinity" / "-Infinity" rather than scaled.
void formatEngineering(char* buffer, uint64_t size, int precision, double value) noexcept;

// 128-bit integers of property values, held as two 64-bit words.
#pragma once

#include <cstdint>

struct CmxInt128Words {
  std::uint64_t low;
  std::uint64_t high;
};

// Shifts right by bits, or left when bits is negative; bits shifted out are lost. Vacated bits are
// 0, except that an arithmetic right shift of a negative value fills with ones. A shift by 128 or
// more in either direction gives 0 (all ones for an arithmetic right shift of a negative value).
inline CmxInt128Words shiftInt128(CmxInt128Words value, std::int32_t bits, bool arithmetic) {
  const bool fillOnes = arithmetic && bits > 0 && (value.high >> 63) != 0;
  const std::uint64_t fill = fillOnes ? ~std::uint64_t{0} : 0;
  // Widened so that negating the most negative count cannot overflow.
  const std::int64_t wide = bits;
  if (wide >= 128 || wide <= -128) return {fill, fill};
  if (wide == 0) return value;
  if (wide > 0) {
    const auto n = static_cast<unsigned>(wide);
    if (n >= 64) {
      const unsigned m = n - 64;
      const std::uint64_t low = m == 0 ? value.high : (value.high >> m) | (fill << (64 - m));
      return {low, fill};
    }
    return {(value.low >> n) | (value.high << (64 - n)), (value.high >> n) | (fill << (64 - n))};
  }
  const auto n = static_cast<unsigned>(-wide);
  if (n >= 64) return {0, value.low << (n - 64)};
  return {value.low << n, (value.high << n) | (value.low >> (64 - n))};
}

// Double to integer conversions of the searches: every value is made finite and clamped first, so
// that no conversion is undefined.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace vexaautosetup {

// The truncation of value, clamped to [low, high]; NaN gives low.
inline std::int64_t truncateClamped(double value, std::int64_t low, std::int64_t high) noexcept {
  if (std::isnan(value) || value <= static_cast<double>(low)) return low;
  if (value >= static_cast<double>(high)) return high;
  return static_cast<std::int64_t>(value);
}

inline std::int32_t truncateToInt32(double value) noexcept {
  return static_cast<std::int32_t>(truncateClamped(value, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()));
}

}  // namespace vexaautosetup

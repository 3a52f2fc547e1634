/*
 * Formats numbers for payload items. 64-bit integers go through the platform formatting hook, and
 * formatEngineering scales doubles by powers of 1000 before printing them with snprintf.
 */
#include "foundation/format.h"

#include <cmath>
#include <cstdio>

#include "foundation/zuapal/output.h"

namespace zuerr {

void formatUnsigned64(char* buffer, size_t size, uint64_t value) noexcept {
  // Through the platform layer's formatting hook, like every number of a payload item.
  VEXA_NS::nZUAPAL000::formatText(buffer, size, "%lu", static_cast<unsigned long>(value));
}

void formatSigned64(char* buffer, size_t size, int64_t value) noexcept {
  VEXA_NS::nZUAPAL000::formatText(buffer, size, "%li", static_cast<long>(value));
}

}  // namespace zuerr

void formatEngineering(char* buffer, uint64_t size, int precision, double value) noexcept {
  const size_t bound = static_cast<size_t>(size);
  if (std::isinf(value)) {
    // Scaling an infinity would never end.
    std::snprintf(buffer, bound, "%s", value < 0 ? "-Infinity" : "Infinity");
    return;
  }
  const char* sign = value >= 0 || std::isnan(value) ? "" : "-";
  double m = std::fabs(value);
  int e = 0;
  // Mantissas at or below 1 are raised by factors of 1000; exactly 1 reaches 1000 here and is
  // divided back by the next loop, giving "1.0". Zero and NaN skip both loops.
  while (m != 0 && m <= 1) {
    m *= 1000;
    e -= 3;
  }
  while (m != 0 && m >= 1000) {
    m /= 1000;
    e += 3;
  }
  double whole;
  // A whole mantissa drops to one decimal, so 500 prints as "500.0".
  if (std::modf(m, &whole) == 0) precision = 1;
  if (e != 0)
    std::snprintf(buffer, bound, "%s%.*fe%d", sign, precision, m, e);
  else
    std::snprintf(buffer, bound, "%s%.*f", sign, precision, m);
}

/*
 * Three-way double comparison with a relative tolerance.
 */
#include "cxp/output/compareWithTolerance.h"

#include <algorithm>
#include <cmath>

namespace cxp {

int compareWithTolerance(double a, double b) {
  constexpr double kTolerance = 1e-12;
  if (a == b) return 0;
  double difference = 0;
  if (a == 0) {
    difference = std::fabs(b);
  } else if (b == 0) {
    difference = std::fabs(a);
  } else {
    // Dividing by the larger magnitude makes the test symmetric: 1.0 against 1.0000000000001 gives
    // about 1e-13, so 0.
    difference = std::fabs(a - b) / std::max(std::fabs(a), std::fabs(b));
  }
  if (difference < kTolerance) return 0;
  return b > a ? -1 : 1;
}

}  // namespace cxp

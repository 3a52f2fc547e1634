#pragma once

namespace cxp {

// 0 when a and b count as equal: exactly, or within a relative difference below 1e-12 (against 0,
// a magnitude below 1e-12). Otherwise -1 when a < b, else 1. NaN equals nothing, itself included.
int compareWithTolerance(double a, double b);

}  // namespace cxp

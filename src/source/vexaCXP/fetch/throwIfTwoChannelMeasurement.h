// The measurement reads of a multi-instrument session take one channel per call of a child, so
// the measurements that compare two channels (1014, 1018, 4012 to 4015) are refused:
// 0xBFFA8BF9 (fetch/throwIfTwoChannelMeasurement line 19) with kUsageTypeInvalidValue = the
// function. Every other value passes.
#pragma once

#include <cstdint>

namespace vexacxp {

constexpr std::int32_t kErrorInvalidValueInInMultiInstrumentSession =
    static_cast<std::int32_t>(0xBFFA8BF9u);

void throwIfTwoChannelMeasurement(std::int32_t measurementFunction);

}  // namespace vexacxp

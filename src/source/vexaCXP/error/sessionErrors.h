// Codes raised by the multi-instrument session's own operations.
#pragma once

#include <cstdint>

namespace cxp {
namespace errors {
// An operation that a multi-instrument session does not offer.
constexpr int32_t kErrorFunctionNotSupportedInMultiInstrumentSession =
    static_cast<int32_t>(0xBFFA8BF3u);
}  // namespace errors
}  // namespace cxp

namespace vexacxp {
namespace errors {
// The engine's invalid-parameter code (the engine's table gives it no C++ name).
constexpr int32_t kInvalidParameter = static_cast<int32_t>(0xBFFA000Fu);
// errorHandler could not read the size of the session's pending error text.
constexpr int32_t kPendingErrorUnreadable = static_cast<int32_t>(0xBFFA4001u);
}  // namespace errors
}  // namespace vexacxp

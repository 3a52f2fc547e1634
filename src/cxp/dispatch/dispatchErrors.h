// Codes that the dispatch target selectors raise beside the shared ones.
#pragma once

#include <cstdint>

namespace cxp {
namespace errors {
constexpr int32_t kErrorFunctionRequiresSingleChannel = static_cast<int32_t>(0xBFFA8BF5u);
constexpr int32_t kErrorUseDeviceNameNotChannelName = static_cast<int32_t>(0xBFFA8BFCu);
}  // namespace errors
}  // namespace cxp

// The debug-session settings of devices, and the check that several devices agree on them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "miSysAPIAccessor/systemAPIHelper/SystemAPIHelper.h"

namespace misysapiaccessor {

// Three settings, each 0 or 1, in bytes 0, 1 and 2 of the value; the upper byte is 0.
//   byte 0: flag 0x10001000; byte 1: 0x10002000 equal to 1; byte 2: flag 0x10003000.
using DebugSessionSettings = std::uint32_t;

// One device's settings. When setting 0 is false the result is 0 and the others are not read.
DebugSessionSettings readDebugSessionSettings(SystemAPIHelperInterface& helper);

// The settings of the first device, after checking that every further device has the same;
// a device that differs raises errorCode with two usage items kUsageTypeDevice (the first name,
// then the differing one). An empty list gives 0 without any lookup.
DebugSessionSettings getDebugSessionSettings(const std::vector<std::string>& names,
                                             SysAPIPropertyBagRetrieverInterface& retriever,
                                             std::int32_t errorCode);

}  // namespace misysapiaccessor

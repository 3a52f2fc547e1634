// Signal export: the output-terminal attribute that carries each exportable signal.
#pragma once

#include <cstdint>

#include "vexa_types.h"

namespace vexacxp {

// The attribute that signal writes, or 0 for signal 0, which exports nothing. Any other unknown
// code throws 0xBFFA0010 (invalid value) with kUsageTypeValidValues = signal as an int32.
ViAttr exportSignalAttribute(int32_t signal);

}  // namespace vexacxp

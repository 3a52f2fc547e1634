// The auto-setup model records, built with their range tables when the plug-in is loaded and
// destroyed at exit.
#pragma once

#include "source/vexaCXP/autosetup/ModelRecords.h"

namespace vexacxp {
namespace startup {

// Null when they could not be built (memory ran out at load).
const vexaautosetup::ModelRecords* autoSetupModelRecords() noexcept;

}  // namespace startup
}  // namespace vexacxp

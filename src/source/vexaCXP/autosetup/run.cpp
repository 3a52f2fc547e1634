#include "foundation/StatusCodes.h"
#include "source/vexaCXP/autosetup/AutoSetup.h"

namespace vexaautosetup {

// The search itself is not built yet.
ViStatus AutoSetup::run() { return ivierrors::ERR_FUNCTION_NOT_SUPPORTED; }

}  // namespace vexaautosetup

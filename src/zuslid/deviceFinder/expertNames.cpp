/*
 * Supplies the fixed comma-separated expert list as a constant text.
 */
#include "zuslid/deviceFinder/expertNames.h"

namespace vexacxp {

const char* getExpertNames() noexcept { return "vexaplex,korvel,vexa3620,vexa3610,vexa3430"; }

}  // namespace vexacxp

/*
 * Returns this library's component text, which the flavour macro fixes at compile time.
 */
#include "foundation/flavour.h"

namespace VEXA_NS {
const char* flavourComponent() { return VEXA_COMPONENT; }
}  // namespace VEXA_NS

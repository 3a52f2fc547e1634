// Compiles the generated families once with the library: every dispatcher and allocator instance,
// and with them the per-function signature checks, so that a table row that does not fit its
// function fails the build of the plug-in itself.
#define VEXA_INSTANTIATE_DISPATCH_FAMILIES
#include "cxp_dispatch/DispatchFamilies.h"

// Compiles the generated families once with the library, so that a table row whose kinds do not
// give its function's signature fails the build of the plug-in itself.
#include "cxp_dispatch/DispatchFamilies.h"

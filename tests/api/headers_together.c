/* The public header, the synchronisation library's header and the IVI engine's header share
 * vexa_types.h; code that needs all three (the channel-expansion plug-in) includes them in one
 * unit, so none of them may redefine what another defines. */
#include "ivi_engine.h"
#include "vexa.h"
#include "zumeld.h"

/* The public catalogue and the engine name the inherent attributes alike (a C99 static
 * assertion: an array of negative size fails the compile). */
typedef char vexa_range_check_agrees[VEXA_ATTR_RANGE_CHECK == IVI_ATTR_RANGE_CHECK ? 1 : -1];
typedef char vexa_driver_setup_agrees[VEXA_ATTR_DRIVER_SETUP == IVI_ATTR_DRIVER_SETUP ? 1 : -1];
typedef char vexa_logical_name_agrees[VEXA_ATTR_LOGICAL_NAME == IVI_ATTR_LOGICAL_NAME ? 1 : -1];

/* The public status names keep the engine's codes. */
typedef char vexa_null_pointer_agrees[VEXA_ERROR_NULL_POINTER == IVI_ERROR_NULL_POINTER ? 1 : -1];
typedef char vexa_invalid_session_agrees
    [VEXA_ERROR_INVALID_SESSION_HANDLE == IVI_ERROR_INVALID_SESSION_HANDLE ? 1 : -1];
typedef char vexa_function_not_supported_agrees
    [VEXA_ERROR_FUNCTION_NOT_SUPPORTED == IVI_ERROR_FUNCTION_NOT_SUPPORTED ? 1 : -1];

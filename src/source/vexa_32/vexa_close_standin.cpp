// Temporary vexa_close until sessions can be closed: every handle is unknown, so it answers
// IVI_ERROR_INVALID_SESSION_HANDLE. Plug-ins are handed its address when they are loaded.
#include "foundation/Export.h"
#include "foundation/StatusCodes.h"
#include "vexa.h"

extern "C" VEXA_EXPORT ViStatus vexa_close(ViSession) {
  return ivierrors::ERR_INVALID_SESSION_HANDLE;
}

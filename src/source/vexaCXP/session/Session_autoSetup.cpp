// Auto-setup of the session: its steps work with returned statuses, so an error leaves here as an
// exception and a warning waits on the session's record for the export to return it.
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "source/vexaCXP/session/Session.h"

namespace vexacxp {

ViInt32 Session::AutoSetup() {
  const ViStatus status = autoSetup->run();
  if (status < 0) {
    static const zuerr::SourceLocation kLocation =
        ZUERR_SOURCE_LOCATION("session/Session_HandCodedMethods", 214, status);
    zuerr::throwError(status, kLocation, [](zuerr::Status& detail) {
      zuerr::openOrderedData(zuerr::kTranslatorName, detail);
    });
  }
  if (status > 0) iviLibrary.Ivi_SetErrorInfo(vi, VI_FALSE, status, 0, nullptr);
  return status;
}

}  // namespace vexacxp

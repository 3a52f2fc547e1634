// The operations that are not built yet: each answers that the function is not supported.
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "source/vexaCXP/session/Session.h"

namespace vexacxp {
namespace {

[[noreturn]] void notSupported() {
  static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
      "source/vexaCXP/session/Session_notSupported", 1, ivierrors::ERR_FUNCTION_NOT_SUPPORTED);
  zuerr::throwError(ivierrors::ERR_FUNCTION_NOT_SUPPORTED, kLocation, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

}  // namespace

ViInt32 Session::AutoSetup() { notSupported(); }

}  // namespace vexacxp

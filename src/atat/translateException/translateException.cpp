#include "atat/translateException/translateException.h"

#include <exception>
#include <new>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"

namespace atat {
namespace {

void setFromStd(zuerr::Status& status, int32_t code, const zuerr::SourceLocation& location,
                const char* what) {
  // When recordError answers false, nothing more is added to the status.
  if (!zuerr::recordError(status, code, location)) return;
  // A null append point skips the what member but still opens the ordered data.
  if (char* top = status.jsonAppendPoint(2))
    jsonz_addString(top, "std_exception_what", what ? what : "", status.grower());
  zuerr::openOrderedData(zuerr::kTranslatorName, status);
}

}  // namespace

// Rethrows the exception in flight and maps it onto status by type. bad_alloc is caught before
// std::exception because it derives from it. The static locations are built once, on first use.
void translateException(zuerr::Status& status) {
  try {
    throw;
  } catch (zuerr::ExceptionBase& e) {
    status.mergeMove(e.status);
  } catch (const std::bad_alloc& e) {
    static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
        "atat/translateException/translateException", 48, Errors::outOfMemoryError);
    setFromStd(status, Errors::outOfMemoryError, kLocation, e.what());
  } catch (const std::exception& e) {
    static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
        "atat/translateException/translateException", 57, Errors::internalSoftwareError);
    setFromStd(status, Errors::internalSoftwareError, kLocation, e.what());
  }
}

}  // namespace atat

/*
 * Supplies the process-wide language accessor over the session record type, and a null-pointer
 * raise whose status carries only the translator's ordered data, with no usage entries.
 */
#include "source/vexa_32/sessionless/SessionlessCall.h"

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "ivi_engine.h"
#include "miivi/erroraccessor/MxlWrapper.h"
#include "miivi/erroraccessor/recordCurrentException.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "source/vexa_32/sessionless/SessionRecord.h"

namespace vexa {
namespace sessionless {

miivi::LanguageAccessorInterface& processLanguages() {
  return miivi::LanguageAccessor<SessionRecord>::instance();
}

void raiseNullPointer(const zuerr::SourceLocation& location) {
  zuerr::throwError(ivierrors::ERR_NULL_POINTER, location, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

}  // namespace sessionless
}  // namespace vexa

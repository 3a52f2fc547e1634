#include "source/vexa_32/sessionless/SessionlessCall.h"

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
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

void recordFailure(zuerr::Status& status, ViSession vi) noexcept {
  try {
    miivi::IviWrapper wrapper(vi);
    const std::uint32_t language = processLanguages().getLanguage(wrapper);
    miivi::MxlWrapper mxl;
    miivi::recordCurrentException(status, wrapper, mxl, language, kTranslationFlags);
    return;
  } catch (...) {
  }
  // No language: the exception's code without a description.
  try {
    throw;
  } catch (const zuerr::ExceptionBase& e) {
    status.setCode(e.status.code);
  } catch (...) {
  }
  if (status.code >= 0) status.setCode(kErrorGeneric);
  (void)Ivi_SetErrorInfo(vi, VI_FALSE, status.code, 0, VI_NULL);
}

void raiseNotSupported(const zuerr::SourceLocation& location) {
  zuerr::throwError(kErrorFunctionNotSupported, location, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

void raiseNullPointer(const zuerr::SourceLocation& location) {
  zuerr::throwError(kErrorNullPointer, location, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

}  // namespace sessionless
}  // namespace vexa

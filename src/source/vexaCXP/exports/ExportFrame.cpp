#include "source/vexaCXP/exports/ExportFrame.h"

#include "foundation/StatusCodes.h"
#include "ivi_engine.h"
#include "miivi/erroraccessor/MxlWrapper.h"
#include "miivi/erroraccessor/recordCurrentException.h"

namespace vexacxp {

ScopedSessionLock::ScopedSessionLock(miivi::IviWrapperInterface& wrapper) : wrapper_(wrapper) {
  wrapper_.lockSession(callerHasLock_, 0);
}

ScopedSessionLock::~ScopedSessionLock() {
  try {
    wrapper_.unlockSession(callerHasLock_, 0);
  } catch (...) {  // NOLINT(bugprone-empty-catch): giving the lock back cannot fail the call
  }
}

ViStatus pendingWarning(const ivi_wrapper::IVILibraryInterface& ivi, ViSession vi) {
  ViInt32 value = 0;
  (void)ivi.Ivi_GetAttributeViInt32(vi, nullptr, IVI_ATTR_PRIMARY_ERROR, 0, &value);
  return value < 0 ? 0 : value;
}

namespace frame {

ViStatus recordOnSession(zuerr::Status& status, ViSession vi) {
  // The exception in flight is kept before the language is looked for: that may throw.
  miivi::takeCurrentException(status);
  miivi::IviWrapper forLanguage(vi);
  const std::uint32_t language = getLanguageAccessor().getLanguage(forLanguage);
  miivi::IviWrapper target(vi);
  miivi::MxlWrapper mxl;
  miivi::recordTakenException(status, target, mxl, language, kTranslationFlags);
  return status.code;
}

ViStatus recordOnNullSession(zuerr::Status& status) noexcept {
  // A status that holds an error keeps it: the exception in flight then comes from recording it.
  miivi::takeCurrentException(status);
  try {
    miivi::IviWrapper forLanguage(VI_NULL);
    const std::uint32_t language = getLanguageAccessor().getLanguage(forLanguage);
    miivi::IviWrapper target(VI_NULL);
    miivi::MxlWrapper mxl;
    miivi::recordTakenException(status, target, mxl, language, kTranslationFlags);
    return status.code;
  } catch (...) {  // NOLINT(bugprone-empty-catch): the bare record below
  }
  const ViStatus code = status.code < 0 ? status.code : Errors::internalSoftwareError;
  (void)Ivi_SetErrorInfo(VI_NULL, VI_FALSE, code, 0, VI_NULL);
  return code;
}

}  // namespace frame
}  // namespace vexacxp

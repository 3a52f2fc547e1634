// Error records of the stand-in engine and the parameter-position codes.
#include <cstring>

#include "ivi_standin_impl.h"
#include "standin.h"

namespace ivistandin {

// Decides whether the new values replace the record. They do when overwrite is set, when the
// record is empty, or when a warning (primary > 0) is pending and the new primary is an error (<
// 0). Example: a pending 5 is replaced by -3, but a pending -3 is kept against -7. A null
// elaboration is stored as an empty string.
void applyErrorInfo(ErrorRecord &record, bool overwrite, ViStatus primary, ViStatus secondary,
                    const char *elaboration) {
  const bool empty = record.primary == 0 && record.secondary == 0 && record.elaboration.empty();
  const bool replaces = overwrite || empty || (record.primary > 0 && primary < 0);
  if (!replaces) return;
  record.primary = primary;
  record.secondary = secondary;
  record.elaboration = elaboration ? elaboration : "";
}

// One record per thread, made on first use and living until the thread ends; this is the record
// behind VI_NULL and unknown handles.
ErrorRecord &threadRecord() {
  thread_local ErrorRecord record;
  return record;
}

namespace {

// Runs `body` on the record of `vi` under the session's lock; VI_NULL and a handle the engine does
// not know (never opened, or disposed) use the calling thread's own record.
template <typename F>
ViStatus withRecord(ViSession vi, F &&body) {
  if (vi != VI_NULL) {
    const ViStatus result = withSession(vi, [&](Session &s) { return body(s.error); });
    // The bodies here only ever return VI_SUCCESS, so this code can come only from withSession
    // itself, meaning the handle is unknown.
    if (result != IVI_ERROR_INVALID_SESSION_HANDLE) return result;
  }
  return guarded([&]() -> ViStatus { return body(threadRecord()); });
}

}  // namespace

namespace impl {

ViStatus Ivi_SetErrorInfo(ViSession vi, ViBoolean overwrite, ViStatus primaryError,
                          ViStatus secondaryError, ViConstString errorElaboration) {
  return withRecord(vi, [&](ErrorRecord &r) {
    applyErrorInfo(r, overwrite != VI_FALSE, primaryError, secondaryError, errorElaboration);
    return VI_SUCCESS;
  });
}

ViStatus Ivi_GetErrorInfo(ViSession vi, ViStatus *primaryError, ViStatus *secondaryError,
                          ViChar errorElaboration[1024]) {
  return withRecord(vi, [&](ErrorRecord &r) {
    if (primaryError) *primaryError = r.primary;
    if (secondaryError) *secondaryError = r.secondary;
    if (errorElaboration) {
      // At most 1023 characters, so the terminator still fits the 1024-character buffer. Example:
      // a 2000-character elaboration copies 1023 and writes '\0' at index 1023.
      const size_t n = r.elaboration.size() < 1023 ? r.elaboration.size() : 1023;
      std::memcpy(errorElaboration, r.elaboration.data(), n);
      errorElaboration[n] = '\0';
    }
    // Reading clears the record, even when every output pointer is null.
    r = ErrorRecord();
    return VI_SUCCESS;
  });
}

ViStatus Ivi_ClearErrorInfo(ViSession vi) {
  return withRecord(vi, [&](ErrorRecord &r) {
    r = ErrorRecord();
    return VI_SUCCESS;
  });
}

ViStatus Ivi_ParamPositionError(ViInt32 parameterPosition) {
  // Example: 3 gives IVI_ERROR_PARAMETER_BASE + 3, while 0 or 10 give IVI_ERROR_INVALID_PARAMETER.
  if (parameterPosition < 1 || parameterPosition > 9) return IVI_ERROR_INVALID_PARAMETER;
  return IVI_ERROR_PARAMETER_BASE + parameterPosition;
}

}  // namespace impl
}  // namespace ivistandin

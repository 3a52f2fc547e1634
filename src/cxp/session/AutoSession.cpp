/*
 * Moves, closing and child error reporting for the session owner. A moved-from owner has a zero
 * handle, and close zeroes the handle before calling the library, so no handle is closed twice.
 */
#include "cxp/session/AutoSession.h"

#include <cstring>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "ivi_engine.h"
#include "zusstutf8/mbsToUtf8.h"

namespace cxp {

AutoSession::AutoSession(AutoSession&& other) noexcept
    : library_(other.library_),
      ivi_(other.ivi_),
      vi_(other.vi_),
      resourceName_(std::move(other.resourceName_)) {
  other.vi_ = 0;
}

AutoSession& AutoSession::operator=(AutoSession&& other) noexcept {
  if (this != &other) {
    // The handle held until now is closed before it is overwritten, so it is not leaked.
    closeQuietly();
    library_ = other.library_;
    ivi_ = other.ivi_;
    vi_ = other.vi_;
    resourceName_ = std::move(other.resourceName_);
    other.vi_ = 0;
  }
  return *this;
}

int32_t AutoSession::close() noexcept {
  if (vi_ == 0) return 0;
  const ViSession vi = vi_;
  // Cleared before the calls, so a repeated close returns 0 even when these calls fail.
  vi_ = 0;
  const ViStatus disabled = library_->vexa_DisableParentSessionAutoClose(vi);
  const ViStatus closed = library_->vexa_close(vi);
  // For example, disabled 5 and closed 7 give 5; disabled 0 gives closed's status.
  return disabled != 0 ? disabled : closed;
}

void throwChildSessionError(const ivi_wrapper::IVILibraryInterface& ivi, int32_t status,
                            const std::string& resourceName) {
  constexpr ViInt32 kSize = 1024;
  char buffer[kSize + 1] = {};  // the last byte stays NUL whatever the engine writes
  // The elaboration has to be read before the next line clears the record.
  ivi.Ivi_GetAttributeViString(VI_NULL, VI_NULL, IVI_ATTR_ERROR_ELABORATION, 0, kSize, buffer);
  ivi.Ivi_ClearErrorInfo(VI_NULL);
  const std::string elaboration =
      zusstutf8::mbsToUtf8OrThrow(std::string(buffer, strnlen(buffer, kSize)).c_str(), 0);
  static const zuerr::SourceLocation kChild{"cxp/session/AutoSession", 159, VEXA_COMPONENT,
                                            "errorCode"};
  zuerr::throwError(status, kChild, [&](zuerr::Status& s) {
    zuerr::openOrderedData(zuerr::kTranslatorName, s)
        .addUsage("kUsageTypeDevice", resourceName.c_str())
        .addEmpty()
        .addElaboration(elaboration.c_str());
  });
}

}  // namespace cxp

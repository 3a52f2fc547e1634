// The owner of one opened child session: destroyed while it still holds a handle, it calls
// vexa_DisableParentSessionAutoClose and vexa_close on it, ignoring both statuses. Movable (the
// source then owns nothing), not copyable.
#pragma once

#include <cstdint>
#include <string>

#include "ivi_wrapper/IVILibrary.h"
#include "vexa_wrapper/VexaLibrary.h"

namespace cxp {

class AutoSession {
 public:
  AutoSession(const vexa_wrapper::VexaLibraryInterface& library,
              const ivi_wrapper::IVILibraryInterface& ivi, std::string resourceName) noexcept
      : library_(&library), ivi_(&ivi), resourceName_(std::move(resourceName)) {}
  AutoSession(AutoSession&& other) noexcept;
  AutoSession& operator=(AutoSession&& other) noexcept;
  AutoSession(const AutoSession&) = delete;
  AutoSession& operator=(const AutoSession&) = delete;
  ~AutoSession() { closeQuietly(); }

  ViSession vi() const noexcept { return vi_; }
  ViSession* viAddress() noexcept { return &vi_; }
  const std::string& resourceName() const noexcept { return resourceName_; }

  // DisableParentSessionAutoClose, then close; the first non-zero of the two statuses (0 when the
  // session owns nothing). The session owns nothing afterwards.
  int32_t close() noexcept;
  // close, statuses ignored.
  void closeQuietly() noexcept { static_cast<void>(close()); }

 private:
  const vexa_wrapper::VexaLibraryInterface* library_;
  const ivi_wrapper::IVILibraryInterface* ivi_;
  ViSession vi_ = 0;
  std::string resourceName_;
};

// Raises status (non-zero) for the child resourceName: the elaboration left on VI_NULL's engine
// record is read (1024 bytes) and the record cleared; the exception carries the record
// cxp/session/AutoSession line 159, "errorCode", and the entries usage kUsageTypeDevice =
// resourceName, empty, elaboration.
[[noreturn]] void throwChildSessionError(const ivi_wrapper::IVILibraryInterface& ivi,
                                         int32_t status, const std::string& resourceName);

}  // namespace cxp

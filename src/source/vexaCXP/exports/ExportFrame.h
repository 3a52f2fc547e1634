// The frame of every vexaCXP_* export that runs one session operation, written once. The
// generated exports are instances of run(); the opening and closing exports
// (sessionManagement/initAndClose) take the same pieces around a middle of their own.
//
// run(): the engine's session lock of vi is held from before the registry lookup until the error,
// if any, is recorded. A failure while the lock is held is recorded on vi in vi's language; a
// failure to take the lock, or of that recording, on the null handle in the global language.
// No exception leaves an export: should even the null handle's recording fail, the export returns
// the negative status it has (0xBFFA0000 when none) after a bare engine record.
#pragma once

#include <cstdint>

#include "foundation/Status.h"
#include "foundation/zuhtl/SharedPtr.h"
#include "ivi_wrapper/IVILibrary.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "source/vexaCXP/session/Session.h"
#include "source/vexaCXP/sessionManagement/SessionRegistry.h"

namespace vexacxp {

// The engine's lock of the wrapper's handle for the life of the object. Taking it raises what the
// wrapper raises (a negative engine status); giving it back swallows every failure.
class ScopedSessionLock {
 public:
  explicit ScopedSessionLock(miivi::IviWrapperInterface& wrapper);
  ~ScopedSessionLock();
  ScopedSessionLock(const ScopedSessionLock&) = delete;
  ScopedSessionLock& operator=(const ScopedSessionLock&) = delete;

 private:
  miivi::IviWrapperInterface& wrapper_;
  ViBoolean* callerHasLock_ = nullptr;
};

// The warning that vi's engine error record holds, or 0 (also for an error or a failed read).
// Leaves the record as it is.
ViStatus pendingWarning(const ivi_wrapper::IVILibraryInterface& ivi, ViSession vi);

namespace frame {

// The flag word that the plug-in hands to the translator on its error paths.
constexpr std::uint32_t kTranslationFlags = 0x40000000u;

// Inside a handler: the exception in flight into status, recorded on vi in the language that
// applies to vi. Finding that language may throw (the accessor cannot be built); status already
// holds the exception then.
ViStatus recordOnSession(zuerr::Status& status, ViSession vi);
// Inside a handler: the exception in flight (unless status holds an error already) recorded on the
// null handle in the global language. Never throws.
ViStatus recordOnNullSession(zuerr::Status& status) noexcept;

// A null channel argument becomes "".
inline ViConstString channelOrEmpty(ViConstString channel) noexcept {
  return channel == nullptr ? "" : channel;
}

// The standard frame around call(Session&) -> ViInt32. Hook: run the session's per-call hook.
// OwnValue: return call's value instead of the session's pending warning.
template <bool Hook, bool OwnValue, class Call>
ViStatus run(ViSession vi, Call&& call) noexcept {
  zuerr::Status status;
  miivi::IviWrapper wrapper(vi);
  ViStatus result = 0;
  try {
    ScopedSessionLock lock(wrapper);
    try {
      {
        const zuhtl::SharedPtr<Session> session = getSessionRegistry().get(vi);
        if (Hook) session->beforeCall();
        const ViInt32 value = call(*session);
        if (OwnValue) result = value;
      }
      if (!OwnValue) result = pendingWarning(ivi_wrapper::getIVILibrary(), vi);
    } catch (...) {
      result = recordOnSession(status, vi);
    }
  } catch (...) {
    result = recordOnNullSession(status);
  }
  return result;
}

}  // namespace frame
}  // namespace vexacxp

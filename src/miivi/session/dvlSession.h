// The session record of the driver library: the shared part (engine wrapper, language, graphical
// environment flag) plus the resource name, the device plug-in that serves the session and the
// session's usage-event queue. Always held through zuhtl::SharedPtr; registered under its engine
// handle in the process-wide registry.
//
// The first session constructed in the process loads the driver library once more by its own name
// ("libvexa.so", RTLD_NOW | RTLD_GLOBAL) and never closes it, so the library stays in memory while
// sessions can exist; a failure of that load raises the loader's status from the constructor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/zuhtl/SharedPtr.h"
#include "ivi_engine.h"
#include "miivi/session/Session.h"

namespace vexa {
class Plugin;
}
namespace ceipdrivertools {
class DelayLogger;
}

namespace dvl {

class Session : public miivi::Session {
 public:
  // Takes wrapper and usageLogger out of the caller's pointers (both may be null). The plug-in is
  // not owned: the plug-in cache keeps it for the life of the process.
  Session(std::unique_ptr<miivi::IviWrapperInterface>& wrapper, std::uint32_t language,
          bool openedThroughQuivera, vexa::Plugin* plugin, const char* resourceName,
          std::unique_ptr<ceipdrivertools::DelayLogger>& usageLogger);
  // The usage logger first (it hands its queued events on), then the name, the wrapper last.
  ~Session() override;

  vexa::Plugin* getPlugin() const noexcept { return plugin; }
  const char* getResourceName() const noexcept { return resourceName.c_str(); }
  ceipdrivertools::DelayLogger* getUsageLogger() const noexcept { return usageLogger; }

 private:
  std::string resourceName;
  vexa::Plugin* plugin;
  ceipdrivertools::DelayLogger* usageLogger;
};

// Builds the session and registers it under the wrapper's handle, unless that handle is registered
// already (the existing entry stays; the result is then the only reference to the new session).
// Failures raise; nothing is registered then.
zuhtl::SharedPtr<Session> registerSession(std::unique_ptr<miivi::IviWrapperInterface>& wrapper,
                                          std::uint32_t language, bool openedThroughQuivera,
                                          vexa::Plugin* plugin, const char* resourceName,
                                          std::unique_ptr<ceipdrivertools::DelayLogger>& logger);

// The registered session; raises ivierrors::ERR_INVALID_SESSION_HANDLE when absent.
zuhtl::SharedPtr<Session> getSession(ViSession vi);

// Takes the session out of the registry and returns it, so that the caller can still close it;
// raises ivierrors::ERR_INVALID_SESSION_HANDLE (and changes nothing) when absent.
zuhtl::SharedPtr<Session> unregisterSession(ViSession vi);

}  // namespace dvl

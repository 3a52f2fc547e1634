/*
 * Builds, registers, looks up and unregisters the driver library's sessions. A file-scope AutoLib
 * holds the library open, loaded from each Session constructor, and a static initializer creates
 * the unit mutexes of the language-accessor and registry singletons while the library starts.
 * registerSession takes ownership out of the caller's unique_ptrs, wraps the new Session in a
 * zuhtl::SharedPtr and adds it to the SessionRegistry under the wrapper's handle. getSession and
 * unregisterSession look up and remove by that same handle.
 */
#include "miivi/session/dvlSession.h"

#include "foundation/StatusCodes.h"
#include "foundation/zuapal/apalStatus.h"
#include "foundation/zudynlib/zudynlib.h"
#include "miivi/session/LanguageAccessor.h"
#include "miivi/session/SessionRegistry.h"
#include "telemetry/DelayLogger.h"

namespace dvl {
namespace {

// Never unloaded: the holder's destruction at exit leaves the library open.
zudynlib::AutoLib selfLibrary("libvexa.so");

// The unit mutexes of the two instances are made at library start.
[[maybe_unused]] const bool kUnitMutexesMade =
    (miivi::Singleton<miivi::LanguageAccessor<Session> >::unitMutex(),
     miivi::Singleton<miivi::SessionRegistry<Session> >::unitMutex(), true);

}  // namespace

Session::Session(std::unique_ptr<miivi::IviWrapperInterface>& wrapper, std::uint32_t language,
                 bool openedThroughQuivera, vexa::Plugin* plugin, const char* resourceName,
                 std::unique_ptr<ceipdrivertools::DelayLogger>& usageLogger)
    : miivi::Session(wrapper.release(), language, openedThroughQuivera),
      resourceName(resourceName ? resourceName : ""),
      plugin(plugin),
      usageLogger(usageLogger.release()) {
  try {
    // A throw here leaves the object half-built, so the logger released above is freed in the
    // catch.
    selfLibrary.load();
  } catch (...) {
    // The destructor body does not run for a half-built object.
    delete this->usageLogger;
    this->usageLogger = nullptr;
    // Rethrown so the caller gets the loader's status.
    throw;
  }
}

Session::~Session() { delete usageLogger; }

zuhtl::SharedPtr<Session> registerSession(std::unique_ptr<miivi::IviWrapperInterface>& wrapper,
                                          std::uint32_t language, bool openedThroughQuivera,
                                          vexa::Plugin* plugin, const char* resourceName,
                                          std::unique_ptr<ceipdrivertools::DelayLogger>& logger) {
  // Read before construction because the constructor releases the wrapper, leaving the caller's
  // pointer null afterwards; a null wrapper registers under 0.
  const ViSession vi = wrapper ? wrapper->getViSession() : 0;
  Session* session =
      new Session(wrapper, language, openedThroughQuivera, plugin, resourceName, logger);
  zuerr::Status blockStatus;
  zuhtl::SharedPtr<Session> shared(session, blockStatus);  // deletes the session on failure
  if (blockStatus.isError()) {
    zuerr::ThrowingApalStatus failure;
    // The status raises when failure leaves this block, so the registry is never touched for a
    // session that failed.
    failure.setCode(zuapalerr_memoryFull, VEXA_COMPONENT, "zuapal/quarks/memory", 393);
  }
  miivi::SessionRegistry<Session>::instance().add(vi, shared);
  return shared;
}

zuhtl::SharedPtr<Session> getSession(ViSession vi) {
  return miivi::SessionRegistry<Session>::instance().get(vi);
}

zuhtl::SharedPtr<Session> unregisterSession(ViSession vi) {
  // Fetched before removal so the returned pointer keeps the session alive once the registry drops
  // its reference.
  zuhtl::SharedPtr<Session> session = getSession(vi);
  miivi::SessionRegistry<Session>::instance().remove(vi);
  return session;
}

}  // namespace dvl

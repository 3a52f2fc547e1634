/*
 * Serves the exports that need no session. The readiness question resolves the resource's plug-in
 * and asks it directly; the language and run-time environment exports work on process-wide state.
 * findPluginForResource is the shared lookup: it sets the process-wide language from the option
 * string and then from the resource's DriverSetup, resolves a plug-in key with its usage events
 * thrown away, and returns the cached plug-in. Failures inside frame::guarded are recorded against
 * VI_NULL.
 */
#include "source/vexa_32/vexa_readiness_implementations.h"

#include <string>

#include "foundation/Exception.h"
#include "foundation/Export.h"
#include "foundation/StatusCodes.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "miivi/utility/OptionStringInformation.h"
#include "source/vexa_32/ExportFrame.h"
#include "source/vexa_32/plugins/PluginFactory.h"
#include "source/vexa_32/sessionless/SessionlessCall.h"
#include "telemetry/CeipInterface.h"
#include "telemetry/DelayLogger.h"
#include "telemetry/Loggers.h"
#include "vexa.h"

namespace vexa {
namespace {

using namespace sessionless;

constexpr const char* kFile = "source/vexa_32/vexa_implementations";
constexpr const char* kNotSupported = ivierrors::text::ERR_FUNCTION_NOT_SUPPORTED;
constexpr const char* kNullPointer = ivierrors::text::ERR_NULL_POINTER;

const zuerr::SourceLocation kIsDeviceReadyMissing{kFile, 470, VEXA_COMPONENT, kNotSupported};
const zuerr::SourceLocation kNullResourceName{kFile, 448, VEXA_COMPONENT, kNullPointer};
const zuerr::SourceLocation kNullEnvironment{kFile, 1127, VEXA_COMPONENT, kNullPointer};

ViStatus isDeviceReadyImplementation(ViConstString resourceName, ViAddr pointer1, ViAddr pointer2,
                                     miivi::IviWrapperFactoryInterface& factory,
                                     DuvidDriverSetupParser& setup,
                                     PluginResolverInterface& resolver) {
  // language goes into the lookup as 0 with an empty option string; allowRemotePlugin set to false
  // keeps the remote-session plug-in out of the resolution.
  miivi::LanguageAccessorInterface& languages = processLanguages();
  std::uint32_t language = 0;
  Plugin& plugin = findPluginForResource(setup, languages, "", false, resourceName, factory,
                                         resolver, &language);
  vexaWrapperInterface& functions = plugin.getWrapper();
  if (!functions.isIsDeviceReadyAvailable()) frame::raiseNotSupported(kIsDeviceReadyMissing);
  return functions.IsDeviceReady(resourceName, pointer1, pointer2);
}

}  // namespace

Plugin& findPluginForResource(DuvidDriverSetupParser& setup,
                              miivi::LanguageAccessorInterface& languages, const char* optionString,
                              bool allowRemotePlugin, const char* resourceName,
                              miivi::IviWrapperFactoryInterface& factory,
                              PluginResolverInterface& resolver, std::uint32_t* language) {
  std::string copy;
  (void)setup.parseOptionString(optionString, language, &copy);
  languages.setGlobalLanguage(*language);
  // The engine never sees a null name.
  if (!resourceName) raiseNullPointer(kNullResourceName);
  miivi::OptionStringInformation info(resourceName, optionString, factory, "vexa");
  const std::string driverSetup = info.getDriverSetup();
  // The language is updated a second time only when this parse reports true, so a language in the
  // DriverSetup overrides the option string's, and without one the earlier value stays.
  if (setup.parseOptionString(driverSetup.c_str(), language, &copy))
    languages.setGlobalLanguage(*language);
  setup.setDriverSetup(driverSetup);
  // The delay logger sits on a no-op client, so the resolution's usage events are queued and then
  // dropped when usage goes out of scope.
  zuceip_client_interface::NoopCeip discard;
  ceipdrivertools::DelayLogger usage(discard);
  const vexaPlugins::PluginKey key =
      resolver.resolveForResource(info, setup, allowRemotePlugin, &usage);
  return *getPluginMultiton().get(key);
}

}  // namespace vexa

using namespace vexa::sessionless;

extern "C" {

VEXA_EXPORT ViStatus vexa_IsDeviceReady(ViConstString resourceName, ViAddr pointer1,
                                        ViAddr pointer2) {
  return vexa::frame::guarded(VI_NULL, [&]() -> ViStatus {
    miivi::IviWrapperFactory factory;
    vexa::DuvidDriverSetupParser setup;
    vexa::PluginResolverInterface& resolver = vexa::getPluginResolver();
    return vexa::isDeviceReadyImplementation(resourceName, pointer1, pointer2, factory, setup,
                                             resolver);
  });
}

// Answers not-supported directly, outside frame::guarded, so no failure is recorded for VI_NULL.
VEXA_EXPORT ViStatus vexa_CancelFetch(ViAddr /*pointer1*/) {
  return ivierrors::ERR_FUNCTION_NOT_SUPPORTED;
}

VEXA_EXPORT ViStatus vexa_SetRuntimeEnvironment(ViConstString environment, ViConstString version,
                                                ViAddr /*pointer1*/, ViAddr /*pointer2*/) {
  return vexa::frame::guarded(VI_NULL, [&]() -> ViStatus {
    // The logger compares the texts it keeps: a null text is refused, nothing stored.
    if (!environment || !version) raiseNullPointer(vexa::kNullEnvironment);
    vexa::getRuntimeEnvironmentLogger().setRuntimeEnvironment(environment, version);
    return 0;
  });
}

// Has its own try instead of frame::guarded and returns the status itself. A negative argument
// wraps in the cast, so -1 is stored as 4294967295. An exception whose code is zero or positive
// still reports internalSoftwareError, so the caller always sees a failure.
VEXA_EXPORT ViInt32 vexa_setGlobalLanguage(ViInt32 language) {
  try {
    processLanguages().setGlobalLanguage(static_cast<std::uint32_t>(language));
    return 0;
  } catch (const zuerr::ExceptionBase& e) {
    return e.status.code < 0 ? e.status.code : Errors::internalSoftwareError;
  } catch (...) {
    return Errors::internalSoftwareError;
  }
}

VEXA_EXPORT ViInt32 vexa_getGlobalLanguage(void) {
  try {
    // Every failure, including one while building the VI_NULL wrapper, answers 0, the same value
    // English has.
    miivi::IviWrapper wrapper(VI_NULL);
    return static_cast<ViInt32>(processLanguages().getLanguage(wrapper));
  } catch (...) {
    return 0;
  }
}

}  // extern "C"

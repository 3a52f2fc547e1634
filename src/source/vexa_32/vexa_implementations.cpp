/*
 * Runs every session opening through one table-driven sequence and every close through one shared
 * sequence, then wraps both in the C exports. An OpeningKind picks the language source, the
 * plug-in function and the flags; openSession resolves the plug-in, calls its opening, then
 * registers a dvl::Session that takes the wrapper and the usage queue. closeSession unregisters
 * the handle under a process-wide mutex before calling the plug-in's close. Each export runs
 * tracedAround around a body inside frame::guarded; openings record failures against VI_NULL,
 * closes against the handle passed in.
 */
#include "source/vexa_32/vexa_implementations.h"

#include <memory>
#include <mutex>
#include <string>

#include "foundation/Exception.h"
#include "foundation/Export.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "foundation/zuhtl/SharedPtr.h"
#include "miivi/session/LanguageAccessor.h"
#include "miivi/session/dvlSession.h"
#include "miivi/utility/OptionStringInformation.h"
#include "source/vexa_32/ExportFrame.h"
#include "source/vexa_32/plugins/PluginFactory.h"
#include "telemetry/DelayLogger.h"
#include "telemetry/HackyCEIPForDrivers.h"
#include "telemetry/Loggers.h"
#include "vexa_32/wrapforge_dvl_plugin/TraceDescriptors.h"
#include "zumxl/hostLanguage.h"

namespace vexa {

constexpr const char* kNotSupportedText = ivierrors::text::ERR_FUNCTION_NOT_SUPPORTED;

namespace {

// Each kind refers to one of these records, and the record is raised when hasOpeningFunction
// reports that the plug-in lacks the kind's function, before the plug-in is called.
const zuerr::SourceLocation kInitNotSupported{"source/vexa_32/vexa_implementations", 95,
                                              VEXA_COMPONENT, kNotSupportedText};
const zuerr::SourceLocation kInitWithOptionsNotSupported{
    "objects/codegen/vexa_32/wrapforge_dvl_plugin/vexa", 231, VEXA_COMPONENT, kNotSupportedText};
const zuerr::SourceLocation kQvInitNotSupported{"source/vexa_32/vexaQV_implementations", 109,
                                                VEXA_COMPONENT, kNotSupportedText};
const zuerr::SourceLocation kServerNotSupported{"source/vexa_32/vexaRemoteDebug_implementations",
                                                197, VEXA_COMPONENT, kNotSupportedText};

using Accessor = miivi::LanguageAccessor<dvl::Session>;
using Registry = miivi::SessionRegistry<dvl::Session>;

// Shared by both null checks of openSession; raiseNullParameter adds the parameter's name, so the
// two failures differ only in that name.
const zuerr::SourceLocation kNullParameter{"source/vexa_32/vexa_implementations", 160,
                                           VEXA_COMPONENT, ivierrors::text::ERR_NULL_POINTER};

// Picks the language that openSession stores and registers. host asks the graphical host;
// driverSetup parses the option string and keeps only the language it writes, dropping the copied
// text; english, and any value the switch does not name, gives 0. Because language starts at 0, it
// stays 0 unless the parser writes one.
std::uint32_t openingLanguage(const OpeningKind& kind, DuvidDriverSetupParser& setup,
                              const char* optionString) {
  switch (kind.language) {
    case OpeningKind::Language::host: return zumxl::getHostLanguage();
    case OpeningKind::Language::driverSetup: {
      std::uint32_t language = 0;
      std::string copy;
      setup.parseOptionString(optionString, &language, &copy);
      return language;
    }
    case OpeningKind::Language::english: break;
  }
  return 0;
}

// Must pick the same wrapper as callOpeningFunction, so that the check and the call concern one
// function; mainInitWithOptions is the fallthrough, so any Function other than the two tested
// reaches the main wrapper.
bool hasOpeningFunction(const OpeningKind& kind, Plugin& plugin) {
  if (kind.function == OpeningKind::Function::calStart)
    return plugin.getCalWrapper().isCalStartAvailable();
  if (kind.function == OpeningKind::Function::qvInitWithOptions)
    return plugin.getQVWrapper().isQVInitWithOptionsAvailable();
  return plugin.getWrapper().isInitWithOptionsAvailable();
}

// Each plug-in entry gets only what it takes: CalStart gets the password, which is null except for
// the calibration opening; only QVInitWithOptions gets the error-text buffer; optionString is the
// caller's text or "", never null.
ViStatus callOpeningFunction(const OpeningKind& kind, Plugin& plugin,
                             const OpeningArguments& arguments, const char* optionString) {
  if (kind.function == OpeningKind::Function::calStart) {
    return plugin.getCalWrapper().CalStart(arguments.resourceName, arguments.password,
                                           arguments.vi);
  }
  if (kind.function == OpeningKind::Function::qvInitWithOptions) {
    return plugin.getQVWrapper().QVInitWithOptions(
        arguments.resourceName, arguments.idQuery, arguments.resetDevice, optionString,
        arguments.vi, arguments.errorTextSize, arguments.errorText);
  }
  return plugin.getWrapper().InitWithOptions(arguments.resourceName, arguments.idQuery,
                                             arguments.resetDevice, optionString, arguments.vi);
}

// A function-local static is built on first use with thread-safe initialization, so every close in
// the process shares one mutex.
std::mutex& removalMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

void raiseNullParameter(const zuerr::SourceLocation& location, const char* parameter) {
  zuerr::throwError(ivierrors::ERR_NULL_POINTER, location, [parameter](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeParameterName", parameter);
  });
}

// Swallows everything because it runs inside openSession's catch just before the rethrow, where an
// exception of its own would replace the failure being passed on. A plug-in without close is not
// called.
void closeUnregistered(Plugin& plugin, ViSession vi) noexcept {
  try {
    if (plugin.getWrapper().iscloseAvailable()) (void)plugin.getWrapper().close(vi);
  } catch (...) {  // NOLINT(bugprone-empty-catch): the original failure is what the caller sees
  }
}

const OpeningKind kInitOpening{OpeningKind::Language::english,
                               false,
                               OpeningKind::Function::mainInitWithOptions,
                               false,
                               true,
                               kInitNotSupported};
const OpeningKind kInitWithOptionsOpening{OpeningKind::Language::driverSetup,
                                          true,
                                          OpeningKind::Function::mainInitWithOptions,
                                          false,
                                          true,
                                          kInitWithOptionsNotSupported};
const OpeningKind kQvInitOpening{
    OpeningKind::Language::host, true, OpeningKind::Function::qvInitWithOptions, true, true,
    kQvInitNotSupported};
// Differs from kInitWithOptionsOpening only in logsDriverEnvironment being false and in its
// not-supported record.
const OpeningKind kServerOpening{OpeningKind::Language::driverSetup,
                                 true,
                                 OpeningKind::Function::mainInitWithOptions,
                                 false,
                                 false,
                                 kServerNotSupported};

ViStatus openSession(const OpeningKind& kind, const OpeningArguments& arguments,
                     miivi::IviWrapperFactoryInterface& factory, DuvidDriverSetupParser& setup,
                     PluginResolverInterface& resolver) {
  // From here on optionString is never null; openingLanguage, OptionStringInformation and the
  // plug-in all receive the "".
  const char* optionString = arguments.optionString != nullptr ? arguments.optionString : "";
  const std::uint32_t language = openingLanguage(kind, setup, optionString);

  // The language is stored process-wide before the resource name is checked, so even a call that
  // fails on a null name changes it.
  Accessor& accessor = Accessor::instance();
  accessor.setGlobalLanguage(language);

  if (arguments.resourceName == nullptr) raiseNullParameter(kNullParameter, "resourceName");
  std::unique_ptr<miivi::OptionStringInformation> facts(
      new miivi::OptionStringInformation(arguments.resourceName, optionString, factory, "vexa"));
  setup.setDriverSetup(facts->getDriverSetup());
  // value_or(false) treats a DriverSetup without the slave-server tag as false; when
  // readsSlaveServer is false, short-circuiting means the setup is never asked.
  const bool slaveServer = kind.readsSlaveServer && setup.getSlaveServer().value_or(false);

  // Destroying the queue hands its events to the usage-data client, on every path out.
  std::unique_ptr<ceipdrivertools::DelayLogger> usage(
      new ceipdrivertools::DelayLogger(getCeipClient()));
  // The resolver is given the usage queue, so its events join the same queue that is later
  // registered with the session.
  const vexaPlugins::PluginKey key =
      resolver.resolve(*facts, setup, slaveServer, true, usage.get());
  Plugin* plugin = getPluginMultiton().get(key);

  if (!hasOpeningFunction(kind, *plugin)) frame::raiseNotSupported(kind.notSupported);
  const ViStatus result = callOpeningFunction(kind, *plugin, arguments, optionString);
  // A negative result is an error and leaves nothing registered. Zero and positive warnings go on,
  // and openSession returns that same result at its end, warning included.
  if (result < 0) return result;

  // The handle pointer is checked only after the plug-in has succeeded, because this is the first
  // point where it is read; a null pointer raises before anything is registered.
  if (arguments.vi == nullptr) raiseNullParameter(kNullParameter, "vi");
  const ViSession vi = *arguments.vi;
  // Everything in this block follows a successful plug-in opening, so any failure must close the
  // new handle before it propagates.
  try {
    if (kind.logsDriverEnvironment)
      ceipdrivertools::logDriverEnvironment(getVersionLogger(), getRuntimeEnvironmentLogger(),
                                            *usage);
    std::unique_ptr<miivi::IviWrapperInterface> wrapper = factory.create(vi);
    // Wrapper and queue pass to the session; the registry keeps the only reference.
    dvl::registerSession(wrapper, language, kind.openedThroughQuivera, plugin,
                         arguments.resourceName, usage);
  } catch (...) {
    closeUnregistered(*plugin, vi);
    throw;
  }
  return result;
}

ViStatus initImplementation(const char* resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                            ViSession* vi, miivi::IviWrapperFactoryInterface& factory,
                            DuvidDriverSetupParser& setup, PluginResolverInterface& resolver) {
  // Passes option string "", no error buffer and no password; with the english kind no language is
  // read from the option string.
  const OpeningArguments arguments{resourceName, idQuery, resetDevice, "", vi, 0, nullptr};
  return openSession(kInitOpening, arguments, factory, setup, resolver);
}

ViStatus qvInitImplementation(const char* resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                              ViSession* newVi, ViInt32 errorTextSize, ViChar* errorText,
                              miivi::IviWrapperFactoryInterface& factory,
                              DuvidDriverSetupParser& setup, PluginResolverInterface& resolver) {
  // The temporary wrapper of VI_NULL lives only until the end of this statement; the error record
  // is cleared before openSession runs.
  factory.create(VI_NULL)->clearErrorInfo(false);
  const OpeningArguments arguments{resourceName, idQuery,       resetDevice, "",
                                   newVi,        errorTextSize, errorText};
  return openSession(kQvInitOpening, arguments, factory, setup, resolver);
}

ViStatus closeSession(ViSession vi, const zuerr::SourceLocation& notSupported) {
  // The plug-in is fetched while the session is still registered, because after unregisterSession
  // the handle can no longer be looked up; close is then called on this plug-in.
  Plugin* plugin = Registry::instance().get(vi)->getPlugin();
  // This check runs before the lock, so a plug-in without close leaves the session registered.
  if (!plugin->getWrapper().iscloseAvailable()) frame::raiseNotSupported(notSupported);
  zuhtl::SharedPtr<dvl::Session> removed;
  {
    // The removal looks the handle up and then erases it; of two closes of one handle, one at a
    // time, so that only the first finds it and the other fails with 0xBFFA1190.
    std::lock_guard<std::mutex> guard(removalMutex());
    removed = dvl::unregisterSession(vi);
  }
  // The last reference: the session and its usage queue go now, outside the lock.
  removed.reset();
  return plugin->getWrapper().close(vi);
}

}  // namespace vexa

// The exports: the frame's steps (source/vexa_32/ExportFrame.h) around the sequences above.
namespace {

using vexa::frame::TracedCall;

// Steps 2 to 5 of an opening: failures are recorded for VI_NULL, as there is no session yet.
template <class Body>
ViStatus guardedOpening(Body&& body) noexcept {
  // Each opening gets its own factory and parser on the stack, so no DriverSetup state carries
  // from one call to the next.
  return vexa::frame::guarded(VI_NULL, [&]() -> ViStatus {
    miivi::IviWrapperFactory factory;
    vexa::DuvidDriverSetupParser setup;
    return body(factory, setup);
  });
}

// Raised by closeSession when the plug-in lacks close; the two records only tell the two exports
// apart in the failure.
const zuerr::SourceLocation kCloseNotSupported{"objects/codegen/vexa_32/wrapforge_dvl_plugin/vexa",
                                               269, VEXA_COMPONENT, vexa::kNotSupportedText};
const zuerr::SourceLocation kReleaseNotSupported{
    "objects/codegen/vexa_32/wrapforge_dvl_plugin/vexaRemoteDebug", 119, VEXA_COMPONENT,
    vexa::kNotSupportedText};

}  // namespace

extern "C" VEXA_EXPORT ViStatus vexa_init(ViConstString resourceName, ViBoolean idQuery,
                                          ViBoolean resetDevice, ViSession* vi) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_init, VI_NULL,
      [&](TracedCall& t) { traceInputs_init(t, resourceName, idQuery, resetDevice, vi); },
      [&]() -> ViStatus {
        return guardedOpening([&](miivi::IviWrapperFactory& factory,
                                  vexa::DuvidDriverSetupParser& setup) -> ViStatus {
          return vexa::initImplementation(resourceName, idQuery, resetDevice, vi, factory, setup,
                                          vexa::getPluginResolver());
        });
      },
      // Without a handle pointer neither the name nor the handle is recorded on return.
      [&](TracedCall& t) {
        if (vi != nullptr) traceOutputs_init(t, resourceName, idQuery, resetDevice, vi);
      });
}

extern "C" VEXA_EXPORT ViStatus vexa_InitWithOptions(ViConstString resourceName, ViBoolean idQuery,
                                                     ViBoolean resetDevice,
                                                     ViConstString optionString, ViSession* vi) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_InitWithOptions, VI_NULL,
      [&](TracedCall& t) {
        traceInputs_InitWithOptions(t, resourceName, idQuery, resetDevice, optionString, vi);
      },
      [&]() -> ViStatus {
        return guardedOpening([&](miivi::IviWrapperFactory& factory,
                                  vexa::DuvidDriverSetupParser& setup) -> ViStatus {
          const vexa::OpeningArguments arguments{resourceName, idQuery, resetDevice, optionString,
                                                 vi,           0,       nullptr};
          return vexa::openSession(vexa::kInitWithOptionsOpening, arguments, factory, setup,
                                   vexa::getPluginResolver());
        });
      },
      [&](TracedCall& t) {
        if (vi != nullptr)
          traceOutputs_InitWithOptions(t, resourceName, idQuery, resetDevice, optionString, vi);
      });
}

// Traced and guarded against vi itself, unlike the openings, so a failed close is recorded for the
// handle the caller passed.
extern "C" VEXA_EXPORT ViStatus vexa_close(ViSession vi) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_close, vi, [&](TracedCall& t) { traceInputs_close(t, vi); },
      [&]() -> ViStatus {
        return vexa::frame::guarded(
            vi, [&]() -> ViStatus { return vexa::closeSession(vi, kCloseNotSupported); });
      },
      [&](TracedCall& t) { traceOutputs_close(t, vi); });
}

// Runs the same sequence as vexa_close; only the trace descriptor and the not-supported record
// differ.
extern "C" VEXA_EXPORT ViStatus ReleaseSessionForServer(ViSession vi) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_ReleaseSessionForServer, vi,
      [&](TracedCall& t) { traceInputs_ReleaseSessionForServer(t, vi); },
      [&]() -> ViStatus {
        return vexa::frame::guarded(
            vi, [&]() -> ViStatus { return vexa::closeSession(vi, kReleaseNotSupported); });
      },
      [&](TracedCall& t) { traceOutputs_ReleaseSessionForServer(t, vi); });
}

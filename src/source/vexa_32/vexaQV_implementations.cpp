/*
 * Turns the graphical host's create, close and error exports into calls on a plug-in chosen per
 * session. The four creators other than vexa_QVInit pass a QvCreator row and a QvCreatorArguments
 * record to createQvSession, which sets the language, resolves and checks the plug-in, calls it,
 * and registers the new handle. The two closers share closeQvSession, which unregisters before
 * asking the plug-in. Every export runs inside tracedAround. The creators and closers also pass
 * through withErrorText, which writes the library's own error text into the caller's buffer
 * whenever the library's status replaced the plug-in's.
 */
#include "source/vexa_32/vexaQV_implementations.h"

#include <memory>
#include <string>

#include "dvl_error_logic/nullSessionErrors.h"
#include "foundation/Exception.h"
#include "foundation/Export.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "miivi/session/LanguageAccessor.h"
#include "miivi/session/dvlSession.h"
#include "miivi/utility/OptionStringInformation.h"
#include "source/vexa_32/ExportFrame.h"
#include "source/vexa_32/plugins/PluginFactory.h"
#include "source/vexa_32/vexa_implementations.h"
#include "telemetry/DelayLogger.h"
#include "telemetry/HackyCEIPForDrivers.h"
#include "telemetry/Loggers.h"
#include "vexa.h"
#include "vexa_32/wrapforge_dvl_plugin/ExportLocations.h"
#include "vexa_32/wrapforge_dvl_plugin/Plugin.h"
#include "vexa_32/wrapforge_dvl_plugin/TraceDescriptors.h"
#include "zumxl/hostLanguage.h"

namespace vexa {
namespace {

using Accessor = miivi::LanguageAccessor<dvl::Session>;

// Shared by both null checks in createQvSession, for a NULL resourceName and for a NULL newVi;
// only the parameter name passed with it differs.
const zuerr::SourceLocation kNullParameter{"source/vexa_32/vexaQV_implementations", 186,
                                           VEXA_COMPONENT, ivierrors::text::ERR_NULL_POINTER};

// Maps each creator function to the plug-in table's matching availability query, so the check and
// the call always name the same entry point; a value outside the four enumerators answers false.
bool hasCreator(const QvCreator& creator, vexaQVWrapperInterface& table) {
  switch (creator.function) {
    case QvCreator::Function::initWithOptions: return table.isQVInitWithOptionsAvailable();
    case QvCreator::Function::calStart: return table.isQVCalStartAvailable();
    case QvCreator::Function::initializeForGrpc:
      return table.isQVInitializeForGrpcSessionAvailable();
    case QvCreator::Function::attachGrpc: return table.isQVAttachGrpcSessionAvailable();
  }
  return false;
}

// Passes each creator's own subset of the arguments to the plug-in, with the already defaulted
// optionString in place of arguments.optionString. Reached only after hasCreator answered true for
// the same function.
ViStatus callCreator(const QvCreator& creator, vexaQVWrapperInterface& table,
                     const QvCreatorArguments& a, const char* optionString) {
  switch (creator.function) {
    case QvCreator::Function::initWithOptions:
      return table.QVInitWithOptions(a.resourceName, a.idQuery, a.reset, optionString, a.newVi,
                                     a.errorTextSize, a.errorText);
    case QvCreator::Function::calStart:
      return table.QVCalStart(a.resourceName, a.password, a.newVi, a.errorTextSize, a.errorText);
    case QvCreator::Function::initializeForGrpc:
      return table.QVInitializeForGrpcSession(a.resourceName, a.reset, optionString,
                                              a.serverSessionName, a.serverAddress, a.serverPort,
                                              a.newVi, a.errorTextSize, a.errorText);
    case QvCreator::Function::attachGrpc:
      return table.QVAttachGrpcSession(a.serverSessionName, a.serverAddress, a.serverPort, a.newVi,
                                       a.errorTextSize, a.errorText);
  }
  return 0;
}

// The plug-in made a handle that libvexa cannot keep: give it back once, whatever the answer.
void giveBack(const QvCreator& creator, Plugin& plugin, ViSession vi) noexcept {
  // An attach is undone by detaching, not closing, so that the server's session outlives the
  // failure; the detach gets no error buffer (size 0, nullptr). The other three creators go
  // through closeUnregistered.
  try {
    if (creator.function == QvCreator::Function::attachGrpc) {
      vexaQVWrapperInterface& table = plugin.getQVWrapper();
      if (table.isQVDetachGrpcSessionAvailable()) (void)table.QVDetachGrpcSession(vi, 0, nullptr);
    } else {
      closeUnregistered(plugin, vi);
    }
  } catch (...) {  // NOLINT(bugprone-empty-catch): the original failure is what the caller sees
  }
}

}  // namespace

// Rows read in field order: language, facts, key, function, whether the session is named by
// serverSessionName, and the record raised when the plug-in lacks the function. Only the two gRPC
// rows are named by the server session.
const QvCreator kQvInitWithOptions{QvCreator::Language::driverSetup,
                                   QvCreator::Facts::optionString,
                                   QvCreator::Key::resolverWithSlaveServer,
                                   QvCreator::Function::initWithOptions,
                                   false,
                                   exports::kLocation_QVInitWithOptions};
const QvCreator kQvCalStart{QvCreator::Language::host,
                            QvCreator::Facts::emptyOptionString,
                            QvCreator::Key::resolverWithoutSlaveServer,
                            QvCreator::Function::calStart,
                            false,
                            exports::kLocation_QVCalStart};
const QvCreator kQvInitializeForGrpc{QvCreator::Language::driverSetup,
                                     QvCreator::Facts::none,
                                     QvCreator::Key::grpc,
                                     QvCreator::Function::initializeForGrpc,
                                     true,
                                     exports::kLocation_QVInitializeForGrpcSession};
const QvCreator kQvAttachGrpc{QvCreator::Language::host,
                              QvCreator::Facts::none,
                              QvCreator::Key::grpc,
                              QvCreator::Function::attachGrpc,
                              true,
                              exports::kLocation_QVAttachGrpcSession};

ViStatus createQvSession(const QvCreator& creator, const QvCreatorArguments& arguments,
                         miivi::IviWrapperFactoryInterface& factory, DuvidDriverSetupParser& setup,
                         PluginResolverInterface& resolver) {
  // The temporary wrapper clears the process-wide error record and is destroyed at the end of this
  // statement, so any text filled in later describes only this call.
  factory.create(VI_NULL)->clearErrorInfo(false);

  // A NULL option string is treated as "" from here on, both for parsing and for what the plug-in
  // receives.
  const char* optionString = arguments.optionString != nullptr ? arguments.optionString : "";
  std::uint32_t language = zumxl::getHostLanguage();
  // Only the driverSetup creators read a language from the option string; when parseOptionString
  // fails, the host language stays.
  if (creator.language == QvCreator::Language::driverSetup) {
    std::uint32_t named = 0;
    std::string copy;
    if (setup.parseOptionString(optionString, &named, &copy)) language = named;
  }
  // Set before anything that can throw, so a later failure is already described in the chosen
  // language.
  Accessor::instance().setGlobalLanguage(language);

  std::unique_ptr<miivi::OptionStringInformation> facts;
  if (creator.facts != QvCreator::Facts::none) {
    // Checked before OptionStringInformation is built from the name, so the null never reaches it.
    if (arguments.resourceName == nullptr) raiseNullParameter(kNullParameter, "resourceName");
    // emptyOptionString builds the facts from the resource name alone; for calStart the caller's
    // option string is NULL in any case.
    const char* options = creator.facts == QvCreator::Facts::optionString ? optionString : "";
    facts.reset(
        new miivi::OptionStringInformation(arguments.resourceName, options, factory, "vexa"));
    // The parser now holds the resource's DriverSetup, which resolve reads and from which
    // getSlaveServer is answered.
    setup.setDriverSetup(facts->getDriverSetup());
  }

  // Destroying the queue hands its events to the usage-data client, on every path out.
  std::unique_ptr<ceipdrivertools::DelayLogger> usage(
      new ceipdrivertools::DelayLogger(getCeipClient()));
  vexaPlugins::PluginKey key = 0;
  // No facts means Facts::none, which both gRPC rows have, so !facts and Key::grpc pick the same
  // plug-in for the rows defined here.
  if (creator.key == QvCreator::Key::grpc || !facts) {
    key = resolver.getGrpcPluginKey();
  } else {
    // Only kQvInitWithOptions can ask for the slave-server plug-in; a missing SlaveServer tag
    // counts as false.
    const bool slaveServer = creator.key == QvCreator::Key::resolverWithSlaveServer &&
                             setup.getSlaveServer().value_or(false);
    key = resolver.resolve(*facts, setup, slaveServer, true, usage.get());
  }
  Plugin* plugin = getPluginMultiton().get(key);
  vexaQVWrapperInterface& table = plugin->getQVWrapper();
  // Checked before the plug-in is called, so an unsupported function leaves no handle behind; the
  // row's own location names the failing export.
  if (!hasCreator(creator, table)) frame::raiseNotSupported(creator.notSupported);

  const ViStatus result = callCreator(creator, table, arguments, optionString);
  // Negative statuses are errors and return unregistered; zero and positive warnings go on to
  // register, and the warning is what gets returned.
  if (result < 0) return result;

  // The plug-in has already been called with the same pointer here; a NULL newVi is raised only
  // now, and nothing is registered.
  if (arguments.newVi == nullptr) raiseNullParameter(kNullParameter, "newVi");
  const ViSession vi = *arguments.newVi;
  // Example: an attach with serverSessionName "s1" registers "s1"; an init with resource "Dev1"
  // registers "Dev1". A NULL choice becomes "".
  const char* name =
      creator.namedByServerSession ? arguments.serverSessionName : arguments.resourceName;
  try {
    // Queued on the usage logger, which is later handed to the session together with the wrapper.
    ceipdrivertools::logDriverEnvironmentFromQuivera(
        getQuiveraEnvironmentGetter(), getVersionLogger(), getRuntimeEnvironmentLogger(), *usage);
    std::unique_ptr<miivi::IviWrapperInterface> wrapper = factory.create(vi);
    // Wrapper and queue pass to the session; the registry keeps the only reference.
    dvl::registerSession(wrapper, language, true, plugin, name != nullptr ? name : "", usage);
  } catch (...) {
    // Any failure from logging to registration undoes the plug-in's handle before the exception
    // goes on, so no plug-in session is left without a registry entry.
    giveBack(creator, *plugin, vi);
    throw;
  }
  return result;
}

// Takes the plug-in from the registered session, so an unknown vi fails in sessionPlugin before
// any plug-in is asked.
ViStatus closeQvSession(ViSession vi, bool detach, ViInt32 errorTextSize, ViChar* errorText) {
  miivi::IviWrapper(VI_NULL).clearErrorInfo(false);
  vexaQVWrapperInterface& table = frame::sessionPlugin(vi).getQVWrapper();
  // Both availability checks come before unregisterSession; an unsupported closer raises and
  // leaves the handle usable.
  if (detach) {
    if (!table.isQVDetachGrpcSessionAvailable())
      frame::raiseNotSupported(exports::kLocation_QVDetachGrpcSession);
  } else if (!table.isQVCloseAvailable()) {
    frame::raiseNotSupported(exports::kLocation_QVClose);
  }
  // Gone from the registry before the plug-in is asked, whatever it answers.
  dvl::unregisterSession(vi);
  // Whatever the plug-in answers, the handle is already gone from the registry, so a failing close
  // cannot be retried through libvexa.
  return detach ? table.QVDetachGrpcSession(vi, errorTextSize, errorText)
                : table.QVClose(vi, errorTextSize, errorText);
}

}  // namespace vexa

// The exports: the frame's steps (source/vexa_32/ExportFrame.h) around the sequences above.
namespace {

using vexa::frame::TracedCall;

// Steps 2 to 5 of a session export, then the host's error text: when the library's own status
// replaced the plug-in's result, its description (the error just recorded for VI_NULL) goes into
// errorText, at most errorTextSize bytes; a NULL errorText is left alone and the error pending.
template <class Body>
ViStatus withErrorText(ViSession vi, ViInt32 errorTextSize, ViChar* errorText,
                       Body&& body) noexcept {
  // Stays 0 if body throws before returning, so a thrown failure always differs from the guarded
  // result unless that result is also 0.
  ViStatus pluginResult = 0;
  const ViStatus result = vexa::frame::guarded(vi, [&]() -> ViStatus {
    pluginResult = body();
    return pluginResult;
  });
  // When guarded returns the plug-in's status unchanged, the plug-in's own text in errorText is
  // kept; only a status made by libvexa overwrites it.
  if (result != pluginResult && errorText != nullptr) {
    try {
      (void)vexa::fillErrorDescription(errorText, errorTextSize);
    } catch (...) {  // NOLINT(bugprone-empty-catch): the result stands without its text
    }
  }
  return result;
}

// Builds the factory and parser inside the guarded body, so a failure while constructing them is
// reported like any other failure of the call; both live for one call only.
template <class Body>
ViStatus creating(ViInt32 errorTextSize, ViChar* errorText, Body&& body) noexcept {
  return withErrorText(VI_NULL, errorTextSize, errorText, [&]() -> ViStatus {
    miivi::IviWrapperFactory factory;
    vexa::DuvidDriverSetupParser setup;
    return body(factory, setup);
  });
}

// Fixes the resolver to the process-wide one for all four QvCreator rows.
ViStatus create(const vexa::QvCreator& creator, const vexa::QvCreatorArguments& arguments) {
  return creating(arguments.errorTextSize, arguments.errorText,
                  [&](miivi::IviWrapperFactory& factory, vexa::DuvidDriverSetupParser& setup) {
                    return vexa::createQvSession(creator, arguments, factory, setup,
                                                 vexa::getPluginResolver());
                  });
}

// Shared by QVClose and QVDetachGrpcSession; detach picks which plug-in entry closeQvSession
// checks and calls.
ViStatus closing(ViSession vi, bool detach, ViInt32 errorTextSize, ViChar* errorText) noexcept {
  return withErrorText(vi, errorTextSize, errorText, [&]() -> ViStatus {
    return vexa::closeQvSession(vi, detach, errorTextSize, errorText);
  });
}

}  // namespace

extern "C" VEXA_EXPORT ViStatus vexa_QVInit(ViConstString resourceName, ViBoolean idQuery,
                                            ViBoolean resetDevice, ViSession* newVi,
                                            ViInt32 errorTextSize, ViChar errorText[]) {
  using namespace vexa::exports;
  // Traced against VI_NULL because no session exists until the body succeeds.
  return vexa::frame::tracedAround(
      kTrace_QVInit, VI_NULL,
      [&](TracedCall& t) {
        traceInputs_QVInit(t, resourceName, idQuery, resetDevice, newVi, errorTextSize, errorText);
      },
      [&]() -> ViStatus {
        return creating(errorTextSize, errorText,
                        [&](miivi::IviWrapperFactory& factory,
                            vexa::DuvidDriverSetupParser& setup) -> ViStatus {
                          // The plain init uses qvInitImplementation rather than a QvCreator row,
                          // but is framed by the same creating step.
                          return vexa::qvInitImplementation(
                              resourceName, idQuery, resetDevice, newVi, errorTextSize, errorText,
                              factory, setup, vexa::getPluginResolver());
                        });
      },
      // Without a handle pointer neither the name nor the handle is recorded on return.
      [&](TracedCall& t) {
        if (newVi != nullptr)
          traceOutputs_QVInit(t, resourceName, idQuery, resetDevice, newVi, errorTextSize,
                              errorText);
      });
}

extern "C" VEXA_EXPORT ViStatus vexa_QVInitWithOptions(ViConstString resourceName,
                                                       ViBoolean idQuery, ViBoolean resetDevice,
                                                       ViConstString optionString, ViSession* newVi,
                                                       ViInt32 errorTextSize, ViChar errorText[]) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_QVInitWithOptions, VI_NULL,
      [&](TracedCall& t) {
        traceInputs_QVInitWithOptions(t, resourceName, idQuery, resetDevice, optionString, newVi,
                                      errorTextSize, errorText);
      },
      [&]() -> ViStatus {
        // Positional initialisation follows QvCreatorArguments' field order exactly (resourceName,
        // idQuery, reset, optionString, password, serverSessionName, serverAddress, serverPort,
        // newVi, errorTextSize, errorText), so reordering that struct silently misroutes every
        // creator's arguments.
        const vexa::QvCreatorArguments arguments{
            resourceName, idQuery, resetDevice, optionString,  nullptr,  nullptr,
            nullptr,      0,       newVi,       errorTextSize, errorText};
        return create(vexa::kQvInitWithOptions, arguments);
      },
      [&](TracedCall& t) {
        if (newVi != nullptr)
          traceOutputs_QVInitWithOptions(t, resourceName, idQuery, resetDevice, optionString, newVi,
                                         errorTextSize, errorText);
      });
}

extern "C" VEXA_EXPORT ViStatus vexa_QVCalStart(ViConstString resourceName, ViConstString password,
                                                ViSession* newVi, ViInt32 errorTextSize,
                                                ViChar errorText[]) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_QVCalStart, VI_NULL,
      // The password is recorded as a placeholder only.
      [&](TracedCall& t) {
        traceInputs_QVCalStart(t, resourceName, password, newVi, errorTextSize, errorText);
      },
      [&]() -> ViStatus {
        // CalStart has no idQuery, reset or option string; its option string stays NULL and
        // becomes "" in createQvSession.
        const vexa::QvCreatorArguments arguments{resourceName, VI_FALSE,      VI_FALSE, nullptr,
                                                 password,     nullptr,       nullptr,  0,
                                                 newVi,        errorTextSize, errorText};
        return create(vexa::kQvCalStart, arguments);
      },
      [&](TracedCall& t) {
        if (newVi != nullptr)
          traceOutputs_QVCalStart(t, resourceName, password, newVi, errorTextSize, errorText);
      });
}

extern "C" VEXA_EXPORT ViStatus vexa_QVInitializeForGrpcSession(
    ViConstString resourceName, ViBoolean reset, ViConstString optionString,
    ViConstString serverSessionName, ViConstString serverAddress, ViUInt16 serverPort,
    ViSession* newVi, ViInt32 errorTextSize, ViChar errorText[]) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_QVInitializeForGrpcSession, VI_NULL,
      [&](TracedCall& t) {
        traceInputs_QVInitializeForGrpcSession(t, resourceName, reset, optionString,
                                               serverSessionName, serverAddress, serverPort, newVi,
                                               errorTextSize, errorText);
      },
      [&]() -> ViStatus {
        // This export takes no idQuery, so VI_FALSE fills that slot.
        const vexa::QvCreatorArguments arguments{
            resourceName,  VI_FALSE,   reset, optionString,  nullptr,  serverSessionName,
            serverAddress, serverPort, newVi, errorTextSize, errorText};
        return create(vexa::kQvInitializeForGrpc, arguments);
      },
      [&](TracedCall& t) {
        if (newVi != nullptr)
          traceOutputs_QVInitializeForGrpcSession(t, resourceName, reset, optionString,
                                                  serverSessionName, serverAddress, serverPort,
                                                  newVi, errorTextSize, errorText);
      });
}

extern "C" VEXA_EXPORT ViStatus vexa_QVAttachGrpcSession(ViConstString serverSessionName,
                                                         ViConstString serverAddress,
                                                         ViUInt16 serverPort, ViSession* newVi,
                                                         ViInt32 errorTextSize,
                                                         ViChar errorText[]) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_QVAttachGrpcSession, VI_NULL,
      [&](TracedCall& t) {
        traceInputs_QVAttachGrpcSession(t, serverSessionName, serverAddress, serverPort, newVi,
                                        errorTextSize, errorText);
      },
      [&]() -> ViStatus {
        // No resource name at all: the row has no facts, so the NULL resourceName is never
        // checked, and the session is registered under serverSessionName.
        const vexa::QvCreatorArguments arguments{
            nullptr,       VI_FALSE,   VI_FALSE, nullptr,       nullptr,  serverSessionName,
            serverAddress, serverPort, newVi,    errorTextSize, errorText};
        return create(vexa::kQvAttachGrpc, arguments);
      },
      [&](TracedCall& t) {
        if (newVi != nullptr)
          traceOutputs_QVAttachGrpcSession(t, serverSessionName, serverAddress, serverPort, newVi,
                                           errorTextSize, errorText);
      });
}

extern "C" VEXA_EXPORT ViStatus vexa_QVClose(ViSession vi, ViInt32 errorTextSize,
                                             ViChar errorText[]) {
  using namespace vexa::exports;
  // Traced against the caller's vi, since the session still exists when the trace starts.
  return vexa::frame::tracedAround(
      kTrace_QVClose, vi,
      [&](TracedCall& t) { traceInputs_QVClose(t, vi, errorTextSize, errorText); },
      [&]() -> ViStatus { return closing(vi, false, errorTextSize, errorText); },
      [&](TracedCall& t) { traceOutputs_QVClose(t, vi, errorTextSize, errorText); });
}

extern "C" VEXA_EXPORT ViStatus vexa_QVDetachGrpcSession(ViSession vi, ViInt32 errorTextSize,
                                                         ViChar errorText[]) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_QVDetachGrpcSession, vi,
      [&](TracedCall& t) { traceInputs_QVDetachGrpcSession(t, vi, errorTextSize, errorText); },
      [&]() -> ViStatus { return closing(vi, true, errorTextSize, errorText); },
      [&](TracedCall& t) { traceOutputs_QVDetachGrpcSession(t, vi, errorTextSize, errorText); });
}

// The error exports: VI_NULL is answered here in the process-wide language, a session forwards.
extern "C" VEXA_EXPORT ViStatus vexa_QVGetError(ViSession vi, ViStatus* errorCode,
                                                ViInt32 bufferSize, ViChar description[]) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_QVGetError, vi,
      [&](TracedCall& t) { traceInputs_QVGetError(t, vi, errorCode, bufferSize, description); },
      [&]() -> ViStatus {
        return vexa::frame::guarded(vi, [&]() -> ViStatus {
          // VI_NULL is answered from the library's own record without any plug-in lookup.
          if (vexa::isNullSession(vi))
            return vexa::getNullSessionError(errorCode, bufferSize, description);
          // Any other handle must be registered; an unknown vi raises inside guarded.
          vexa::vexaQVWrapperInterface& table = vexa::frame::sessionPlugin(vi).getQVWrapper();
          if (!table.isQVGetErrorAvailable()) vexa::frame::raiseNotSupported(kLocation_QVGetError);
          return table.QVGetError(vi, errorCode, bufferSize, description);
        });
      },
      [&](TracedCall& t) { traceOutputs_QVGetError(t, vi, errorCode, bufferSize, description); });
}

extern "C" VEXA_EXPORT ViStatus vexa_QVGetErrorMessage(ViSession vi, ViStatus errorCode,
                                                       ViInt32 bufferSize, ViChar errorMessage[]) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_QVGetErrorMessage, vi,
      [&](TracedCall& t) {
        traceInputs_QVGetErrorMessage(t, vi, errorCode, bufferSize, errorMessage);
      },
      [&]() -> ViStatus {
        return vexa::frame::guarded(vi, [&]() -> ViStatus {
          // As in vexa_QVGetError, VI_NULL is answered here and every other handle is forwarded to
          // its plug-in.
          if (vexa::isNullSession(vi))
            return vexa::getNullSessionErrorMessage(errorCode, bufferSize, errorMessage);
          vexa::vexaQVWrapperInterface& table = vexa::frame::sessionPlugin(vi).getQVWrapper();
          if (!table.isQVGetErrorMessageAvailable())
            vexa::frame::raiseNotSupported(kLocation_QVGetErrorMessage);
          return table.QVGetErrorMessage(vi, errorCode, bufferSize, errorMessage);
        });
      },
      [&](TracedCall& t) {
        traceOutputs_QVGetErrorMessage(t, vi, errorCode, bufferSize, errorMessage);
      });
}

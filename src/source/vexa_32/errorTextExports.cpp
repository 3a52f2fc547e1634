// The four error-text exports. A real session forwards to the plug-in's function of the same
// name, as every export does; VI_NULL is answered here (nullSessionErrors.h).
#include "dvl_error_logic/nullSessionErrors.h"
#include "foundation/Export.h"
#include "miivi/session/LanguageAccessor.h"
#include "miivi/session/dvlSession.h"
#include "source/vexa_32/ExportFrame.h"
#include "vexa.h"
#include "vexa_32/wrapforge_dvl_plugin/ExportLocations.h"
#include "vexa_32/wrapforge_dvl_plugin/Plugin.h"
#include "vexa_32/wrapforge_dvl_plugin/TraceDescriptors.h"

using vexa::frame::TracedCall;

// Each export has the same shape: tracedAround gets the trace descriptor, a lambda that traces the
// inputs, a lambda that does the work, and a lambda that traces the outputs once the work has run.
extern "C" VEXA_EXPORT ViStatus vexa_errorHandler(ViSession vi, ViStatus errorCode,
                                                  ViChar* errorSource,
                                                  ViChar errorDescription[642]) {
  using namespace vexa::exports;
  // The lambdas capture by reference, so the output tracer reads the very buffers the work has
  // just filled.
  return vexa::frame::tracedAround(
      kTrace_errorHandler, vi,
      [&](TracedCall& t) {
        traceInputs_errorHandler(t, vi, errorCode, errorSource, errorDescription);
      },
      [&]() -> ViStatus {
        // Everything that can raise, meaning the session lookup and raiseNotSupported, sits inside
        // guarded's lambda.
        return vexa::frame::guarded(vi, [&]() -> ViStatus {
          // VI_NULL has no plug-in, so its error text is answered locally, without any session
          // lookup.
          if (vexa::isNullSession(vi))
            return vexa::handleNullSessionError(errorCode, errorDescription);
          // The plug-in that owns vi; all later calls in this lambda go to that plug-in.
          vexa::Plugin& plugin = vexa::frame::sessionPlugin(vi);
          // A plug-in may lack this function, because unbound names stay unavailable, so
          // availability is checked first and a missing function raises with this export's own
          // location.
          if (!plugin.getWrapper().iserrorHandlerAvailable())
            vexa::frame::raiseNotSupported(kLocation_errorHandler);
          return plugin.getWrapper().errorHandler(vi, errorCode, errorSource, errorDescription);
        });
      },
      [&](TracedCall& t) {
        traceOutputs_errorHandler(t, vi, errorCode, errorSource, errorDescription);
      });
}

// errorCode and description are outputs, and bufferSize is the size of description passed through
// to whichever side answers.
extern "C" VEXA_EXPORT ViStatus vexa_GetError(ViSession vi, ViStatus* errorCode, ViInt32 bufferSize,
                                              ViChar description[]) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_GetError, vi,
      [&](TracedCall& t) { traceInputs_GetError(t, vi, errorCode, bufferSize, description); },
      [&]() -> ViStatus {
        return vexa::frame::guarded(vi, [&]() -> ViStatus {
          // The null-session answer fills errorCode and description itself under the same
          // bufferSize.
          if (vexa::isNullSession(vi))
            return vexa::getNullSessionError(errorCode, bufferSize, description);
          vexa::Plugin& plugin = vexa::frame::sessionPlugin(vi);
          if (!plugin.getWrapper().isGetErrorAvailable())
            vexa::frame::raiseNotSupported(kLocation_GetError);
          return plugin.getWrapper().GetError(vi, errorCode, bufferSize, description);
        });
      },
      [&](TracedCall& t) { traceOutputs_GetError(t, vi, errorCode, bufferSize, description); });
}

// The plug-in side is reached through getWrapper, like vexa_errorHandler and vexa_GetError.
extern "C" VEXA_EXPORT ViStatus vexa_GetErrorMessage(ViSession vi, ViStatus errorCode,
                                                     ViInt32 bufferSize, ViChar errorMessage[]) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_GetErrorMessage, vi,
      [&](TracedCall& t) {
        traceInputs_GetErrorMessage(t, vi, errorCode, bufferSize, errorMessage);
      },
      [&]() -> ViStatus {
        return vexa::frame::guarded(vi, [&]() -> ViStatus {
          // The same local answer also serves the language variant below.
          if (vexa::isNullSession(vi))
            return vexa::getNullSessionErrorMessage(errorCode, bufferSize, errorMessage);
          vexa::Plugin& plugin = vexa::frame::sessionPlugin(vi);
          if (!plugin.getWrapper().isGetErrorMessageAvailable())
            vexa::frame::raiseNotSupported(kLocation_GetErrorMessage);
          return plugin.getWrapper().GetErrorMessage(vi, errorCode, bufferSize, errorMessage);
        });
      },
      [&](TracedCall& t) {
        traceOutputs_GetErrorMessage(t, vi, errorCode, bufferSize, errorMessage);
      });
}

extern "C" VEXA_EXPORT ViStatus vexa_GetErrorMessageWithLanguage(ViSession vi, ViStatus errorCode,
                                                                 ViInt32 bufferSize,
                                                                 ViChar errorMessage[],
                                                                 ViInt32 language) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_GetErrorMessageWithLanguage, vi,
      [&](TracedCall& t) {
        traceInputs_GetErrorMessageWithLanguage(t, vi, errorCode, bufferSize, errorMessage,
                                                language);
      },
      [&]() -> ViStatus {
        return vexa::frame::guarded(vi, [&]() -> ViStatus {
          // For VI_NULL, language is neither passed on nor applied to the global language.
          if (vexa::isNullSession(vi))
            return vexa::getNullSessionErrorMessage(errorCode, bufferSize, errorMessage);
          // An unknown handle fails here, before the process-wide language changes.
          vexa::Plugin& plugin = vexa::frame::sessionPlugin(vi);
          // The process-wide language is set before the availability check, so it stays changed
          // even when the function turns out to be missing and the export raises.
          miivi::LanguageAccessor<dvl::Session>::instance().setGlobalLanguage(
              static_cast<std::uint32_t>(language));
          // Unlike the other three exports, this one comes from the plug-in's internal errors
          // table rather than getWrapper.
          vexa::vexaInternalErrorsWrapperInterface& table = plugin.getInternalErrorsWrapper();
          if (!table.isGetErrorMessageWithLanguageAvailable())
            vexa::frame::raiseNotSupported(kLocation_GetErrorMessageWithLanguage);
          return table.GetErrorMessageWithLanguage(vi, errorCode, bufferSize, errorMessage,
                                                   language);
        });
      },
      [&](TracedCall& t) {
        traceOutputs_GetErrorMessageWithLanguage(t, vi, errorCode, bufferSize, errorMessage,
                                                 language);
      });
}

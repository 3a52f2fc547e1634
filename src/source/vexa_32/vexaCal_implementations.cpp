// The calibration family's session exports: vexa_CalStart opens a calibration session through the
// opening sequence (source/vexa_32/vexa_implementations.h) with the plug-in's CalStart, and
// vexa_CalEnd takes the session out of the registry before the plug-in's CalEnd ends it. The
// other twenty calibration exports are generated on the frame.
//
// CalStart as an opening: language 0 (English) stored and registered, option-string facts of the
// resource name and "", slaveServer false, the calibration table's CalStart with the caller's
// password, openedThroughQuivera 0, the driver's usage events queued. The password is handed to
// the plug-in only; no trace or log sees it.
#include "foundation/Export.h"
#include "miivi/iviwrapper/IviWrapperFactory.h"
#include "miivi/session/dvlSession.h"
#include "source/vexa_32/ExportFrame.h"
#include "source/vexa_32/driversetupparser/DuvidDriverSetupParser.h"
#include "source/vexa_32/plugins/PluginFactory.h"
#include "source/vexa_32/plugins/PluginResolver.h"
#include "source/vexa_32/vexa_implementations.h"
#include "vexa.h"
#include "vexa_32/wrapforge_dvl_plugin/ExportLocations.h"
#include "vexa_32/wrapforge_dvl_plugin/Plugin.h"
#include "vexa_32/wrapforge_dvl_plugin/TraceDescriptors.h"

namespace vexa {

const OpeningKind kCalStartOpening{
    OpeningKind::Language::english, false, OpeningKind::Function::calStart, false, true,
    exports::kLocation_CalStart};

namespace {

// Looks vi up (0xBFFA1190), checks the plug-in's CalEnd (0xBFFA0011; the session stays
// registered), unregisters the session, then returns the plug-in's CalEnd.
ViStatus endCalibrationSession(ViSession vi, ViInt32 action) {
  Plugin& plugin = frame::sessionPlugin(vi);
  if (!plugin.getCalWrapper().isCalEndAvailable()) {
    frame::raiseNotSupported(exports::kLocation_CalEnd);
  }
  dvl::unregisterSession(vi);
  return plugin.getCalWrapper().CalEnd(vi, action);
}

}  // namespace
}  // namespace vexa

extern "C" VEXA_EXPORT ViStatus vexa_CalStart(ViConstString resourceName, ViConstString password,
                                              ViSession* newSessionHandle) {
  using namespace vexa::exports;
  using vexa::frame::TracedCall;
  return vexa::frame::tracedAround(
      kTrace_CalStart, VI_NULL,
      [&](TracedCall& t) { traceInputs_CalStart(t, resourceName, password, newSessionHandle); },
      [&]() -> ViStatus {
        // Failures are recorded for VI_NULL: there is no session yet.
        return vexa::frame::guarded(VI_NULL, [&]() -> ViStatus {
          miivi::IviWrapperFactory factory;
          vexa::DuvidDriverSetupParser setup;
          vexa::OpeningArguments arguments{resourceName,     VI_FALSE, VI_FALSE, "",
                                           newSessionHandle, 0,        nullptr};
          arguments.password = password;
          return vexa::openSession(vexa::kCalStartOpening, arguments, factory, setup,
                                   vexa::getPluginResolver());
        });
      },
      // Without a handle pointer neither the name nor the handle is recorded on return.
      [&](TracedCall& t) {
        if (newSessionHandle != nullptr)
          traceOutputs_CalStart(t, resourceName, password, newSessionHandle);
      });
}

extern "C" VEXA_EXPORT ViStatus vexa_CalEnd(ViSession vi, ViInt32 action) {
  using namespace vexa::exports;
  using vexa::frame::TracedCall;
  return vexa::frame::tracedAround(
      kTrace_CalEnd, vi, [&](TracedCall& t) { traceInputs_CalEnd(t, vi, action); },
      [&]() -> ViStatus {
        return vexa::frame::guarded(
            vi, [&]() -> ViStatus { return vexa::endCalibrationSession(vi, action); });
      },
      [&](TracedCall& t) { traceOutputs_CalEnd(t, vi, action); });
}

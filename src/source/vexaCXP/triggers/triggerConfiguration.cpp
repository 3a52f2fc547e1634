// The trigger configuration of a multi-instrument session: the trigger master alone is
// configured, after it has followed the trigger source; the trigger delay goes to every child so
// that the instruments' records stay aligned.
#include <cstdint>
#include <vector>

#include "cxp/attribute/attributeOperations.h"
#include "source/vexaCXP/session/Session.h"
#include "source/vexaCXP/triggers/migrateTriggerMaster.h"
#include "source/vexaCXP/triggers/sendSoftwareTrigger.h"
#include "vexa.h"

namespace vexacxp {

using Library = vexa_wrapper::VexaLibraryInterface;

// Runs function on the targets the master selector picks at call time, so it follows the latest
// migration. Every target receives the same args, and the statuses are handed with their targets
// to the statuses handler.
template <class... Args>
void Session::configureOnMaster(ViStatus (Library::*function)(ViSession, Args...) const,
                                Args... args) {
  const std::vector<cxp::DispatchTarget> targets =
      selectors.master->select(childSessionManager->begin(), childSessionManager->end(), "");
  auto tuples =
      cxp::ChildParamsAllocator<cxp::TargetIterator, cxp::InputScalarParam<Args>...>().allocate(
          targets.cbegin(), targets.cend(), cxp::InputScalarParam<Args>{args}...);
  // On the parallel queue, unlike the serial one used for the software trigger, the per-child
  // configuration calls are not forced into sequence.
  const std::vector<int32_t> statuses =
      cxp::attributedetail::runOnChildren<cxp::ReadQueue::Parallel>(library, function, tuples);
  statusesHandler->handleErrorsAndWarnings(statuses.cbegin(), statuses.cend(), targets.cbegin(),
                                           targets.cend(), false);
}

// The order matters: the master first follows source, then the configuration goes to that master,
// then the delay is set. Configuring before migrating would send the settings to the previous
// master. A source that cannot be placed throws from migrateTriggerMaster, so nothing is
// configured and the delay stays.
template <class... Args>
void Session::configureMigrating(ViStatus (Library::*function)(ViSession, ViConstString, Args...)
                                     const,
                                 ViConstString source, ViReal64 delay, Args... args) {
  migrateTriggerMaster(source, *childSessionManager, *triggerMaster, *selectors.pinOrChannel,
                       *selectors.terminal);
  // source is pushed as the first element of the pack so the tuple matches function's (ViSession,
  // ViConstString, Args...) signature.
  configureOnMaster<ViConstString, Args...>(function, source, args...);
  // The master already received delay as the last of args; this set goes through the session's own
  // attribute path with an empty name.
  SetAttributeViReal64("", VEXA_ATTR_TRIGGER_DELAY_TIME, delay);
}

ViInt32 Session::ConfigureTriggerEdge(ViConstString triggerSource, ViReal64 level, ViInt32 slope,
                                      ViInt32 triggerCoupling, ViReal64 holdoff, ViReal64 delay) {
  // The template arguments are spelled out so the pack matches the library function's parameters
  // exactly instead of being deduced from the call. delay appears twice: once for the session-wide
  // set and once as the library call's last parameter.
  configureMigrating<ViReal64, ViInt32, ViInt32, ViReal64, ViReal64>(
      &Library::vexa_ConfigureTriggerEdge, triggerSource, delay, level, slope, triggerCoupling,
      holdoff, delay);
  return 0;
}

ViInt32 Session::ConfigureTriggerGlitch(ViConstString triggerSource, ViReal64 level, ViReal64 width,
                                        ViInt32 polarity, ViInt32 glitchCondition,
                                        ViInt32 triggerCoupling, ViReal64 holdoff, ViReal64 delay) {
  configureMigrating<ViReal64, ViReal64, ViInt32, ViInt32, ViInt32, ViReal64, ViReal64>(
      &Library::vexa_ConfigureTriggerGlitch, triggerSource, delay, level, width, polarity,
      glitchCondition, triggerCoupling, holdoff, delay);
  return 0;
}

ViInt32 Session::ConfigureTriggerHysteresis(ViConstString triggerSource, ViReal64 level,
                                            ViReal64 hysteresis, ViInt32 slope,
                                            ViInt32 triggerCoupling, ViReal64 holdoff,
                                            ViReal64 delay) {
  configureMigrating<ViReal64, ViReal64, ViInt32, ViInt32, ViReal64, ViReal64>(
      &Library::vexa_ConfigureTriggerHysteresis, triggerSource, delay, level, hysteresis, slope,
      triggerCoupling, holdoff, delay);
  return 0;
}

ViInt32 Session::ConfigureTriggerWindow(ViConstString triggerSource, ViReal64 lowLevel,
                                        ViReal64 highLevel, ViInt32 windowMode,
                                        ViInt32 triggerCoupling, ViReal64 holdoff, ViReal64 delay) {
  configureMigrating<ViReal64, ViReal64, ViInt32, ViInt32, ViReal64, ViReal64>(
      &Library::vexa_ConfigureTriggerWindow, triggerSource, delay, lowLevel, highLevel, windowMode,
      triggerCoupling, holdoff, delay);
  return 0;
}

ViInt32 Session::ConfigureTriggerRunt(ViConstString triggerSource, ViReal64 lowThreshold,
                                      ViReal64 highThreshold, ViInt32 polarity,
                                      ViInt32 triggerCoupling, ViReal64 holdoff, ViReal64 delay) {
  configureMigrating<ViReal64, ViReal64, ViInt32, ViInt32, ViReal64, ViReal64>(
      &Library::vexa_ConfigureTriggerRunt, triggerSource, delay, lowThreshold, highThreshold,
      polarity, triggerCoupling, holdoff, delay);
  return 0;
}

ViInt32 Session::ConfigureTriggerDigital(ViConstString triggerSource, ViInt32 slope,
                                         ViReal64 holdoff, ViReal64 delay) {
  // The digital trigger has no level or coupling; only slope and holdoff precede delay.
  configureMigrating<ViInt32, ViReal64, ViReal64>(&Library::vexa_ConfigureTriggerDigital,
                                                  triggerSource, delay, slope, holdoff, delay);
  return 0;
}

ViInt32 Session::ConfigureTriggerVideo(ViConstString triggerSource, ViBoolean enableDcRestore,
                                       ViInt32 signalFormat, ViInt32 event, ViInt32 lineNumber,
                                       ViInt32 polarity, ViInt32 triggerCoupling, ViReal64 holdoff,
                                       ViReal64 delay) {
  // The video pack starts with a ViBoolean; the explicit list keeps it that type through to the
  // library call.
  configureMigrating<ViBoolean, ViInt32, ViInt32, ViInt32, ViInt32, ViInt32, ViReal64, ViReal64>(
      &Library::vexa_ConfigureTriggerVideo, triggerSource, delay, enableDcRestore, signalFormat,
      event, lineNumber, polarity, triggerCoupling, holdoff, delay);
  return 0;
}

ViInt32 Session::ConfigureTriggerWidth(ViConstString triggerSource, ViReal64 level,
                                       ViReal64 lowThreshold, ViReal64 highThreshold,
                                       ViInt32 polarity, ViInt32 condition, ViInt32 triggerCoupling,
                                       ViReal64 holdoff, ViReal64 delay) {
  configureMigrating<ViReal64, ViReal64, ViReal64, ViInt32, ViInt32, ViInt32, ViReal64, ViReal64>(
      &Library::vexa_ConfigureTriggerWidth, triggerSource, delay, level, lowThreshold,
      highThreshold, polarity, condition, triggerCoupling, holdoff, delay);
  return 0;
}

// The other instruments keep their own trigger delay.
ViInt32 Session::ConfigureTriggerSoftware(ViReal64 holdoff, ViReal64 delay) {
  // There is no source, so no migration: the call goes to whichever child is master now, and the
  // delay is passed only in that call.
  configureOnMaster<ViReal64, ViReal64>(&Library::vexa_ConfigureTriggerSoftware, holdoff, delay);
  return 0;
}

ViInt32 Session::ConfigureTriggerImmediate() {
  // With an empty pack, only the session handle reaches the library function.
  configureOnMaster<>(&Library::vexa_ConfigureTriggerImmediate);
  // The immediate trigger carries no delay argument, so the session-wide delay is reset to zero
  // after the master is configured.
  SetAttributeViReal64("", VEXA_ATTR_TRIGGER_DELAY_TIME, 0.0);
  return 0;
}

ViInt32 Session::SendSoftwareTriggerEdge(ViInt32 whichTrigger) {
  // Both selectors are passed so sendSoftwareTrigger can choose by index; the session's library
  // and statuses handler are reused.
  sendSoftwareTrigger(whichTrigger, library, *childSessionManager, *selectors.first,
                      *selectors.master, *statusesHandler);
  return 0;
}

}  // namespace vexacxp

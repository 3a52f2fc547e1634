// The session's state operations. The state machine decides what runs; the children are committed
// together, synchronised when one of them asks for it, and started by the synchronisation library,
// never by a start call of our own.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "cxp/attribute/attributeOperations.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "source/vexaCXP/session/Session.h"
#include "vexa.h"

namespace vexacxp {

using Library = vexa_wrapper::VexaLibraryInterface;

namespace {

// A child's answer while synchronising: an error leaves with the child's code, a warning is
// dropped.
void raiseChildError(ViStatus status, std::uint64_t line) {
  // Any status of 0 or more, warnings included, returns without leaving a trace.
  if (status >= 0) return;
  // The location is built on each call because the line number differs for each caller.
  const zuerr::SourceLocation location =
      ZUERR_SOURCE_LOCATION("synchronization/synchronizationFunctions", line, status);
  // The child's own status is the thrown code, and the ordered data is opened without any usage.
  zuerr::throwError(status, location, [](zuerr::Status& detail) {
    zuerr::openOrderedData(zuerr::kTranslatorName, detail);
  });
}

// The binding leaves a function the synchronisation library lacks unbound; calling it then fails
// with 0xBFFA0011 naming the function, before anything is sent.
void requireMeldFunction(bool available, const char* name) {
  // The flag comes from the meld library binding. Checking it first keeps an unbound function from
  // ever being called.
  if (available) return;
  static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
      "synchronization/synchronizationFunctions", 40, ivierrors::ERR_FUNCTION_NOT_SUPPORTED);
  zuerr::throwError(ivierrors::ERR_FUNCTION_NOT_SUPPORTED, kLocation, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status).addUsage("kUsageTypeFunctionName", name);
  });
}

}  // namespace

ViInt32 Session::Commit() {
  // Each public state operation hands the session itself to the state manager. Failures leave as
  // exceptions, so 0 is the only value returned.
  stateManager->commit(*this);
  return 0;
}

ViInt32 Session::Uncommit() {
  stateManager->uncommit(*this);
  return 0;
}

ViInt32 Session::Abort() {
  stateManager->abort(*this);
  return 0;
}

ViInt32 Session::InitiateAcquisition() {
  // Initiation passes a default-constructed Replacement.
  stateManager->initiate(*this, StateManager::Replacement());
  return 0;
}

ViInt32 Session::performCommit() {
  commitChildren();
  return 0;
}

ViInt32 Session::performInitiate() {
  // Initiation commits first and passes the same handle list to zuMeld_Initiate. The children are
  // therefore configured, committed and, if needed, synchronised before they start.
  std::vector<ViSession> handles = commitChildren();
  requireMeldFunction(meldLibrary.isAvailable_zuMeld_Initiate(), "zuMeld_Initiate");
  const ViStatus status =
      meldLibrary.zuMeld_Initiate(static_cast<ViUInt32>(handles.size()), handles.data());
  // The meld status is judged against the handles in the order they were passed.
  meldStatusHandler->handle(status, handles.cbegin(), handles.cend());
  return 0;
}

ViInt32 Session::performUncommit() {
  runOnEveryChild(&Library::vexa_Uncommit);
  return 0;
}

ViInt32 Session::performAbort() {
  runOnEveryChild(&Library::vexa_Abort);
  return 0;
}

ViInt32 Session::AcquisitionStatus(ViInt32* acquisitionStatus) {
  // The query goes to the children chosen by the master selector with an empty channel list. Each
  // tuple starts from caller, whose value points to scratch.
  const std::vector<cxp::DispatchTarget> targets =
      selectors.master->select(childSessionManager->begin(), childSessionManager->end(), "");
  using Output = cxp::OutputScalarParam<ViInt32>;
  ViInt32 scratch = 0;
  Output caller;
  caller.value = &scratch;
  auto tuples = cxp::ChildParamsAllocator<cxp::TargetIterator, Output>().allocate(
      targets.cbegin(), targets.cend(), caller);
  // The children are queried in parallel, and their errors and warnings are handled before any
  // output is written.
  const std::vector<int32_t> statuses =
      cxp::attributedetail::runOnChildren<cxp::ReadQueue::Parallel>(
          library, &Library::vexa_AcquisitionStatus, tuples);
  statusesHandler->handleErrorsAndWarnings(statuses.cbegin(), statuses.cend(), targets.cbegin(),
                                           targets.cend(), false);
  // The answer is the first tuple's value. A null acquisitionStatus still queries the children,
  // and an empty selection writes nothing.
  if (acquisitionStatus != nullptr && !tuples.empty()) {
    *acquisitionStatus = *std::get<Output>(tuples.front()).value;
  }
  return 0;
}

ViInt32 Session::GetSessionState(ViConstString channelList, ViInt32* sessionState) {
  // The channel list is converted to UTF-8 before the device selector divides it among the
  // children.
  const std::string channels = cxp::attributedetail::channelsInUtf8(channelList);
  const std::vector<cxp::DispatchTarget> targets =
      selectors.device->select(childSessionManager->begin(), childSessionManager->end(), channels);
  using Output = cxp::OutputScalarParam<ViInt32>;
  ViInt32 scratch = 0;
  Output caller;
  caller.value = &scratch;
  auto tuples =
      cxp::ChildParamsAllocator<cxp::TargetIterator, cxp::RepeatedCapabilityParam, Output>()
          .allocate(targets.cbegin(), targets.cend(), cxp::RepeatedCapabilityParam{}, caller);
  // This read runs on the serial queue, unlike the parallel runs elsewhere in this file.
  const std::vector<int32_t> statuses = cxp::attributedetail::runOnChildren<cxp::ReadQueue::Serial>(
      library, &Library::vexa_GetSessionState, tuples);
  statusesHandler->handleErrorsAndWarnings(statuses.cbegin(), statuses.cend(), targets.cbegin(),
                                           targets.cend(), false);
  // Answers the smallest state across the selected children; for example, states 3 and 1 give 1. A
  // null output or an empty selection writes nothing.
  if (sessionState != nullptr && !tuples.empty()) {
    ViInt32 smallest = *std::get<Output>(tuples.front()).value;
    for (const auto& tuple : tuples) smallest = std::min(smallest, *std::get<Output>(tuple).value);
    *sessionState = smallest;
  }
  return 0;
}

void Session::runOnEveryChild(ViStatus (Library::*function)(ViSession) const) {
  // Shared by uncommit, abort and commit: it reaches every child through the all selector, runs
  // them in parallel and handles their statuses together.
  const std::vector<cxp::DispatchTarget> targets =
      selectors.all->select(childSessionManager->begin(), childSessionManager->end(), "");
  auto tuples =
      cxp::ChildParamsAllocator<cxp::TargetIterator>().allocate(targets.cbegin(), targets.cend());
  const std::vector<int32_t> statuses =
      cxp::attributedetail::runOnChildren<cxp::ReadQueue::Parallel>(library, function, tuples);
  statusesHandler->handleErrorsAndWarnings(statuses.cbegin(), statuses.cend(), targets.cbegin(),
                                           targets.cend(), false);
}

std::vector<ViSession> Session::commitChildren() {
  // The children must run from one timebase rate: the rate's read refuses children that differ,
  // before anything is changed.
  ViReal64 rate = 0.0;
  GetAttributeViReal64(nullptr, VEXA_ATTR_SAMP_CLK_TIMEBASE_RATE, &rate);
  // The handles follow the child manager's order, and every meld call below receives them in that
  // order.
  std::vector<ViSession> handles;
  for (auto child = childSessionManager->begin(); child != childSessionManager->end(); ++child) {
    handles.push_back(child->vi);
  }
  // Trigger configuration comes before each child commits, and synchronisation comes after.
  requireMeldFunction(meldLibrary.isAvailable_zuMeld_ConfigureForHomogeneousTriggers(),
                      "zuMeld_ConfigureForHomogeneousTriggers");
  const ViStatus status = meldLibrary.zuMeld_ConfigureForHomogeneousTriggers(
      static_cast<ViUInt32>(handles.size()), handles.data());
  meldStatusHandler->handle(status, handles.cbegin(), handles.cend());
  runOnEveryChild(&Library::vexa_Commit);
  synchronizeChildren(handles);
  // Returned so that performInitiate can start the same children.
  return handles;
}

void Session::synchronizeChildren(std::vector<ViSession>& handles) {
  // Synchronisation runs only when at least one child asks for it. The scan stops at the first
  // child that does, and a child error while reading the flag throws.
  bool required = false;
  for (const ViSession child : handles) {
    ViBoolean flag = VI_FALSE;
    raiseChildError(library.vexa_GetAttributeViBoolean(child, nullptr,
                                                       VEXA_ATTR_SYNCHRONIZATION_REQUIRED, &flag),
                    151);
    if (flag == VI_TRUE) {
      required = true;
      break;
    }
  }
  // When no child asks, nothing is changed. This also covers an empty handle list, so
  // handles.front() below always names a child.
  if (!required) return;

  ViBoolean simulated = VI_FALSE;
  GetAttributeViBoolean(nullptr, VEXA_ATTR_SIMULATE, &simulated);
  // The hardware adjustments are skipped for a simulated session.
  if (simulated == VI_FALSE) {
    const ViSession first = handles.front();
    // Availability is checked on the first child only and then assumed for all children.
    if (iviLibrary.Ivi_AttributeIsAvailable(first, VEXA_ATTR_ABSOLUTE_SAMPLE_CLOCK_OFFSET) !=
        VI_FALSE) {
      for (const ViSession child : handles) {
        raiseChildError(library.vexa_SetAttributeViReal64(
                            child, nullptr, VEXA_ATTR_ABSOLUTE_SAMPLE_CLOCK_OFFSET, 0.0),
                        170);
      }
    }
    if (iviLibrary.Ivi_AttributeIsAvailable(first, VEXA_ATTR_OSCILLATOR_PHASE_DAC_VALUE) !=
        VI_FALSE) {
      // The first child's phase DAC value is copied to every child, the first one included.
      ViInt32 value = 0;
      raiseChildError(library.vexa_GetAttributeViInt32(
                          first, nullptr, VEXA_ATTR_OSCILLATOR_PHASE_DAC_VALUE, &value),
                      176);
      for (const ViSession child : handles) {
        raiseChildError(library.vexa_SetAttributeViInt32(
                            child, nullptr, VEXA_ATTR_OSCILLATOR_PHASE_DAC_VALUE, value),
                        179);
      }
    }
  }
  // Synchronisation is enabled on the session only after the adjustments, just before
  // zuMeld_Synchronize receives every handle.
  SetAttributeViBoolean(nullptr, VEXA_ATTR_SYNCHRONIZATION_ENABLED, VI_TRUE);
  requireMeldFunction(meldLibrary.isAvailable_zuMeld_Synchronize(), "zuMeld_Synchronize");
  const ViStatus status =
      meldLibrary.zuMeld_Synchronize(static_cast<ViUInt32>(handles.size()), handles.data(), 0.0);
  meldStatusHandler->handle(status, handles.cbegin(), handles.cend());
}

}  // namespace vexacxp

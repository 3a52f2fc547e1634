/*
 * Makes each selector as its concrete templated type over cxp::ChildIterator and stores it behind
 * the one selector interface, so the session chooses a selector by field and never sees the
 * concrete type. Four selectors share the one resolver, and the trigger master is handed only to
 * Master.
 */
#include "source/vexaCXP/sessionManagement/DispatchTargetSelectors.h"

#include "cxp/dispatch/AllDispatchTargetSelector.h"
#include "cxp/dispatch/DeviceDispatchTargetSelector.h"
#include "cxp/dispatch/DiscreteChannelDispatchTargetSelector.h"
#include "cxp/dispatch/FirstDispatchTargetSelector.h"
#include "cxp/dispatch/MasterDispatchTargetSelector.h"
#include "cxp/dispatch/PinOrChannelDispatchTargetSelector.h"
#include "cxp/dispatch/SingleChannelDispatchTargetSelector.h"
#include "cxp/dispatch/TerminalDispatchTargetSelector.h"
#include "source/vexaCXP/startup/StartupObjects.h"

namespace vexacxp {

DispatchTargetSelectors makeDispatchTargetSelectors(cxp::RepCapResolverInterface& resolver,
                                                    cxp::MigratableTriggerMasterInterface& master) {
  using cxp::ChildIterator;
  DispatchTargetSelectors selectors;
  selectors.all = std::make_unique<cxp::AllDispatchTargetSelector<ChildIterator> >();
  selectors.device =
      std::make_unique<cxp::DeviceDispatchTargetSelector<ChildIterator, false> >(resolver);
  selectors.discreteChannel =
      std::make_unique<cxp::DiscreteChannelDispatchTargetSelector<ChildIterator> >(resolver);
  selectors.first = std::make_unique<cxp::FirstDispatchTargetSelector<ChildIterator> >();
  selectors.master = std::make_unique<cxp::MasterDispatchTargetSelector<ChildIterator> >(master);
  selectors.pinOrChannel =
      std::make_unique<cxp::PinOrChannelDispatchTargetSelector<ChildIterator> >(resolver);
  selectors.singleChannel =
      std::make_unique<cxp::SingleChannelDispatchTargetSelector<ChildIterator> >(resolver);
  // Terminal takes no resolver; it is given the begin and end pointers of start-up's special
  // terminal values as a const char* const* range.
  selectors.terminal =
      std::make_unique<cxp::TerminalDispatchTargetSelector<ChildIterator, const char* const*> >(
          startup::specialTerminalValuesBegin(), startup::specialTerminalValuesEnd());
  // Returned by value, so the unique_ptrs move out to the caller; resolver and master are passed
  // by reference and are not owned by the set.
  return selectors;
}

}  // namespace vexacxp

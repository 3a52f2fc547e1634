// The session's eight dispatch target selectors, each owned, in this order. Members go in reverse
// order; the session takes the whole set over when it is built.
#pragma once

#include <memory>

#include "cxp/dispatch/DispatchTargetSelectorInterface.h"
#include "cxp/resolver/RepCapResolverInterface.h"
#include "cxp/session/ChildSessionInfo.h"
#include "cxp/trigger/MigratableTriggerMasterInterface.h"

namespace vexacxp {

using DispatchTargetSelector = cxp::DispatchTargetSelectorInterface<cxp::ChildIterator>;

struct DispatchTargetSelectors {
  std::unique_ptr<DispatchTargetSelector> all;
  std::unique_ptr<DispatchTargetSelector> device;
  std::unique_ptr<DispatchTargetSelector> discreteChannel;
  std::unique_ptr<DispatchTargetSelector> first;
  std::unique_ptr<DispatchTargetSelector> master;
  std::unique_ptr<DispatchTargetSelector> pinOrChannel;
  std::unique_ptr<DispatchTargetSelector> singleChannel;
  std::unique_ptr<DispatchTargetSelector> terminal;
};

// The eight selectors of a session, made in field order: All and First without state, Device,
// DiscreteChannel, PinOrChannel and SingleChannel over the resolver, Master over the trigger
// master, Terminal over the special terminal values of start-up. Both arguments must outlive the
// selectors.
DispatchTargetSelectors makeDispatchTargetSelectors(cxp::RepCapResolverInterface& resolver,
                                                    cxp::MigratableTriggerMasterInterface& master);

}  // namespace vexacxp

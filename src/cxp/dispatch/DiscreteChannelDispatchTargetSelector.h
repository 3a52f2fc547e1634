// One target per channel, with the fully qualified name ('DuvidA/0') as its channel list;
// grouped by child in child order, the caller's order within a child. "" names every channel; a
// list that names no channel (blanks and commas) is an unknown channel name
// (throwIfNamesNoChannel). Resolver failures pass.
#pragma once

#include "cxp/dispatch/DispatchTargetSelectorInterface.h"
#include "cxp/resolver/RepCapResolverInterface.h"
#include "cxp/session/ChildSessionInfo.h"

namespace cxp {

template <class ChildIter>
class DiscreteChannelDispatchTargetSelector : public DispatchTargetSelectorInterface<ChildIter> {
 public:
  explicit DiscreteChannelDispatchTargetSelector(RepCapResolverInterface& resolver)
      : resolver_(resolver) {}
  std::vector<DispatchTarget> select(ChildIter first, ChildIter last,
                                     const std::string& channels) override;

 private:
  RepCapResolverInterface& resolver_;
};

extern template class DiscreteChannelDispatchTargetSelector<ChildIterator>;

}  // namespace cxp

// Exactly one channel: its child with the channel's child-local name. Any other number of
// channels ("" included) throws cxp::errors::kErrorFunctionRequiresSingleChannel (0xBFFA8BF5:
// kUsageTypeChannelNames = the resolved list; empty; kUsageTypeSpecifiedValue = the string),
// except a list that names no channel (blanks and commas): an unknown channel name
// (throwIfNamesNoChannel). Resolver failures pass.
#pragma once

#include "cxp/dispatch/DispatchTargetSelectorInterface.h"
#include "cxp/dispatch/dispatchErrors.h"
#include "cxp/resolver/RepCapResolverInterface.h"
#include "cxp/session/ChildSessionInfo.h"

namespace cxp {

template <class ChildIter>
class SingleChannelDispatchTargetSelector : public DispatchTargetSelectorInterface<ChildIter> {
 public:
  explicit SingleChannelDispatchTargetSelector(RepCapResolverInterface& resolver)
      : resolver_(resolver) {}
  std::vector<DispatchTarget> select(ChildIter first, ChildIter last,
                                     const std::string& channels) override;

 private:
  RepCapResolverInterface& resolver_;
};

extern template class SingleChannelDispatchTargetSelector<ChildIterator>;

}  // namespace cxp

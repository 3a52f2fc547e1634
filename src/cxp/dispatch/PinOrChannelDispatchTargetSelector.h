// The children that own a listed channel, in child order, each with its own child-local list
// ('DuvidB/1,DuvidA/0,DuvidB/0' gives DuvidA "0" and DuvidB "1,0"). "" gives every child
// with ""; a list that names no channel (blanks and commas) is an unknown channel name
// (throwIfNamesNoChannel). Resolver failures pass.
#pragma once

#include "cxp/dispatch/DispatchTargetSelectorInterface.h"
#include "cxp/resolver/RepCapResolverInterface.h"
#include "cxp/session/ChildSessionInfo.h"

namespace cxp {

template <class ChildIter>
class PinOrChannelDispatchTargetSelector : public DispatchTargetSelectorInterface<ChildIter> {
 public:
  explicit PinOrChannelDispatchTargetSelector(RepCapResolverInterface& resolver)
      : resolver_(resolver) {}
  std::vector<DispatchTarget> select(ChildIter first, ChildIter last,
                                     const std::string& channels) override;

 private:
  RepCapResolverInterface& resolver_;
};

extern template class PinOrChannelDispatchTargetSelector<ChildIterator>;

}  // namespace cxp

// The first child alone, with the caller's channel string unchanged. The range must not be
// empty.
#pragma once

#include "cxp/dispatch/DispatchTargetSelectorInterface.h"
#include "cxp/session/ChildSessionInfo.h"

namespace cxp {

template <class ChildIter>
class FirstDispatchTargetSelector : public DispatchTargetSelectorInterface<ChildIter> {
 public:
  std::vector<DispatchTarget> select(ChildIter first, ChildIter last,
                                     const std::string& channels) override;
};

extern template class FirstDispatchTargetSelector<ChildIterator>;

}  // namespace cxp

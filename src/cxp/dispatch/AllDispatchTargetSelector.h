// Every child, with channel list "". A non-empty channel string (a blank included) throws
// ERR_REPEATED_CAPABILITY_NAME_NOT_ALLOWED (0xBFFA0045) with kUsageTypeString = the string.
#pragma once

#include "cxp/dispatch/DispatchTargetSelectorInterface.h"
#include "cxp/session/ChildSessionInfo.h"

namespace cxp {

template <class ChildIter>
class AllDispatchTargetSelector : public DispatchTargetSelectorInterface<ChildIter> {
 public:
  std::vector<DispatchTarget> select(ChildIter first, ChildIter last,
                                     const std::string& channels) override;
};

extern template class AllDispatchTargetSelector<ChildIterator>;

}  // namespace cxp

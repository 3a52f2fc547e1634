#include "cxp/dispatch/FirstDispatchTargetSelector.h"

#include "cxp/session/ChildSessionInfo.h"

namespace cxp {

template <class ChildIter>
std::vector<DispatchTarget> FirstDispatchTargetSelector<ChildIter>::select(
    ChildIter first, ChildIter last, const std::string& channels) {
  std::vector<DispatchTarget> targets;
  // Every session has a child; an empty range gives nothing rather than a read past its end.
  if (first != last) targets.push_back({first->vi, first->resourceName, channels});
  return targets;
}

template class FirstDispatchTargetSelector<ChildIterator>;

}  // namespace cxp

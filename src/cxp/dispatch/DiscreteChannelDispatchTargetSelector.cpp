/*
 * Expands a channel string through the resolver into one target per fully qualified channel, and
 * each target's channel list is that full name.
 */
#include "cxp/dispatch/DiscreteChannelDispatchTargetSelector.h"

#include "cxp/session/ChildSessionInfo.h"
#include "cxp/utilities/channelListUtilities.h"

namespace cxp {

template <class ChildIter>
std::vector<DispatchTarget> DiscreteChannelDispatchTargetSelector<ChildIter>::select(
    ChildIter first, ChildIter last, const std::string& channels) {
  throwIfNamesNoChannel(channels);
  resolver_.parse(channels.c_str());
  const std::vector<std::string> names = resolver_.getFullyQualifiedChannelNames();
  std::vector<DispatchTarget> targets;
  // Children form the outer loop, so the names 'DuvidB/1','DuvidA/0' with children DuvidA then
  // DuvidB give DuvidA/0 first. A name with no '/' is compared whole.
  for (; first != last; ++first) {
    for (const std::string& name : names) {
      // The instrument part: the text before the first '/', compared byte for byte.
      if (name.compare(0, name.find('/'), first->resourceName) == 0)
        targets.push_back({first->vi, first->resourceName, name});
    }
  }
  return targets;
}

template class DiscreteChannelDispatchTargetSelector<ChildIterator>;

}  // namespace cxp

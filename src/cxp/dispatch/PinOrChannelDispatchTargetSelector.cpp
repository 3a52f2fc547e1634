/*
 * Routes a channel string to the children that own its channels, giving each child its share of
 * the list.
 */
#include "cxp/dispatch/PinOrChannelDispatchTargetSelector.h"

#include "cxp/session/ChildSessionInfo.h"
#include "cxp/utilities/channelListUtilities.h"

namespace cxp {

template <class ChildIter>
std::vector<DispatchTarget> PinOrChannelDispatchTargetSelector<ChildIter>::select(
    ChildIter first, ChildIter last, const std::string& channels) {
  std::vector<DispatchTarget> targets;
  if (channels.empty()) {
    for (; first != last; ++first) targets.push_back({first->vi, first->resourceName, ""});
    return targets;
  }
  // Blank-only lists are rejected before the resolver parses anything.
  throwIfNamesNoChannel(channels);
  resolver_.parse(channels.c_str());
  for (; first != last; ++first) {
    if (!resolver_.containsDevice(first->resourceName)) continue;
    // When the resolver reports that the list passes unchanged, every selected child receives the
    // caller's whole string instead of a child-local list.
    targets.push_back({first->vi, first->resourceName,
                       resolver_.passesChannelListUnchanged()
                           ? channels
                           : resolver_.getChildChannelList(first->resourceName)});
  }
  return targets;
}

template class PinOrChannelDispatchTargetSelector<ChildIterator>;

}  // namespace cxp

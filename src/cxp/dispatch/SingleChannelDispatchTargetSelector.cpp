/*
 * Resolves a channel string that must name exactly one channel and targets the child owning it
 * with that channel's child-local name.
 */
#include "cxp/dispatch/SingleChannelDispatchTargetSelector.h"

#include "cxp/session/ChildSessionInfo.h"
#include "cxp/utilities/channelListUtilities.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"

namespace cxp {

template <class ChildIter>
std::vector<DispatchTarget> SingleChannelDispatchTargetSelector<ChildIter>::select(
    ChildIter first, ChildIter last, const std::string& channels) {
  static const zuerr::SourceLocation kNotSingle =
      ZUERR_SOURCE_LOCATION("cxp/dispatch/SingleChannelDispatchTargetSelector", 45,
                            cxp::errors::kErrorFunctionRequiresSingleChannel);
  throwIfNamesNoChannel(channels);
  resolver_.parse(channels.c_str());
  // Two channels or none throw. The resolved full list is fetched first so the error shows what
  // the string expanded to, next to the string itself.
  if (resolver_.getFullyQualifiedChannelNames().size() != 1) {
    const std::string resolved = resolver_.getFullyQualifiedChannelList();
    zuerr::throwError(errors::kErrorFunctionRequiresSingleChannel, kNotSingle,
                      [&](zuerr::Status& s) {
                        zuerr::openOrderedData(zuerr::kTranslatorName, s)
                            .addUsage("kUsageTypeChannelNames", resolved.c_str())
                            .addEmpty()
                            .addUsage("kUsageTypeSpecifiedValue", channels.c_str());
                      });
  }
  std::vector<DispatchTarget> targets;
  // The device comes from the resolver's first device name and is matched against resourceName
  // byte for byte, so a child spelled differently gives an empty list.
  const std::string device = resolver_.getDeviceNames().front();
  for (; first != last; ++first) {
    if (first->resourceName != device) continue;
    targets.push_back(
        {first->vi, first->resourceName, resolver_.getChildChannelNames(device).front()});
    break;
  }
  return targets;
}

template class SingleChannelDispatchTargetSelector<ChildIterator>;

}  // namespace cxp

/*
 * Turns a channel string of instrument names into one target per item, each with an empty channel
 * list, in the caller's order. An empty string takes every child in child order. Otherwise each
 * item is looked up among the children, and the first unknown item throws, so no partial list is
 * returned.
 */
#include "cxp/dispatch/DeviceDispatchTargetSelector.h"

#include "cxp/dispatch/findChildByDeviceName.h"
#include "cxp/session/ChildSessionInfo.h"
#include "cxp/utilities/channelListUtilities.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"

namespace cxp {

template <class ChildIter, bool Unused>
std::vector<DispatchTarget> DeviceDispatchTargetSelector<ChildIter, Unused>::select(
    ChildIter first, ChildIter last, const std::string& channels) {
  static const zuerr::SourceLocation kChannelGiven =
      ZUERR_SOURCE_LOCATION("cxp/dispatch/DeviceDispatchTargetSelector", 111,
                            cxp::errors::kErrorUseDeviceNameNotChannelName);
  static const zuerr::SourceLocation kNotFound = ZUERR_SOURCE_LOCATION(
      "cxp/dispatch/DeviceDispatchTargetSelector", 118, zumxl::kErrorDeviceEntryNotFound);
  std::vector<DispatchTarget> targets;
  if (channels.empty()) {
    for (; first != last; ++first) targets.push_back({first->vi, first->resourceName, ""});
    return targets;
  }
  std::vector<std::string> items = splitCommaSeparatedList(channels.c_str());
  // White space alone names every instrument of the session.
  if (items.size() == 1 && items.front().empty()) {
    // Parsing "" makes the resolver report every instrument name of the session, and those names
    // replace the single blank item.
    resolver_.parse("");
    items = resolver_.getDeviceNames();
  }
  // A name listed twice gives two targets for the same child.
  for (const std::string& item : items) {
    const ChildIter child = findChildByDeviceName(first, last, item);
    if (child != last) {
      targets.push_back({child->vi, child->resourceName, ""});
      continue;
    }
    // An unmatched item holding a '/' looks like a channel name, so it gets the use-device-name
    // error. For example, 'DuvidB/0' throws that error with the item as its usage, while 'DuvidC'
    // falls through to the not-found error.
    if (item.find('/') != std::string::npos)
      zuerr::throwError(errors::kErrorUseDeviceNameNotChannelName, kChannelGiven,
                        [&](zuerr::Status& s) {
                          zuerr::openOrderedData(zuerr::kTranslatorName, s)
                              .addUsage("kUsageTypeChannel", item.c_str());
                        });
    zuerr::throwError(zumxl::kErrorDeviceEntryNotFound, kNotFound, [&](zuerr::Status& s) {
      zuerr::openOrderedData(zuerr::kTranslatorName, s)
          .addUsage("kUsageTypeDevice", item.c_str())
          .addEmpty()
          .addUsage("kUsageTypeSpecifiedValue", channels.c_str());
    });
  }
  return targets;
}

template class DeviceDispatchTargetSelector<ChildIterator, false>;

}  // namespace cxp

/*
 * Appends a target's device-name usage to an error writer, adds its channel list only when that
 * list is non-empty, and returns the writer for chaining.
 */
#include "cxp/dispatch/DispatchTarget.h"

namespace zuerr {

OrderedDataWriter& addDeviceAndChannel(OrderedDataWriter& writer,
                                       const cxp::DispatchTarget& target) noexcept {
  writer.addUsage("kUsageTypeDevice", target.deviceName.c_str());
  if (!target.channelList.empty())
    writer.addUsage("kUsageTypeChannelName", target.channelList.c_str());
  return writer;
}

}  // namespace zuerr

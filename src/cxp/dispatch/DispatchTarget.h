// One child call of a dispatch: the child's handle, its resource name as stored in its child
// record, and the channel list it receives ("" means no channel restriction). The order of a
// selector's targets is the order of dispatch, status merge and output merge.
#pragma once

#include <string>

#include "foundation/OrderedDataWriter.h"
#include "vexa_types.h"

namespace cxp {

struct DispatchTarget {
  ViSession vi = 0;
  std::string deviceName;   // spelled as stored, whatever case the caller used
  std::string channelList;  // UTF-8
};

}  // namespace cxp

namespace zuerr {

// Which child an error is about: usage kUsageTypeDevice = the device name, then, only when the
// target has a channel list, kUsageTypeChannelName = that list.
OrderedDataWriter& addDeviceAndChannel(OrderedDataWriter& writer,
                                       const cxp::DispatchTarget& target) noexcept;

}  // namespace zuerr

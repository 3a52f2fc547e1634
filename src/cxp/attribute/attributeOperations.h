// Attribute reads that the session answers itself.
#pragma once

#include <cstdint>

#include "cxp/utilities/ChannelNameGetterInterface.h"

namespace cxp {

// The Channel Count attribute: the session-wide number of channels. A null channelCount throws
// ivierrors::ERR_NULL_POINTER (checked first); a channel name other than "" throws
// ivierrors::ERR_CHANNEL_NAME_NOT_ALLOWED with kUsageTypeString = the name in UTF-8.
void getChannelCount(const ChannelNameGetterInterface& getter, const char* channelName,
                     int32_t* channelCount);

}  // namespace cxp

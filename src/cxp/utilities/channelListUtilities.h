// Small helpers for channel lists of a multi-instrument session.
#pragma once

#include <string>
#include <vector>

#include "foundation/SourceLocation.h"

namespace cxp {

// instrument + "/" + channel.
std::string makeFullyQualifiedChannelName(const std::string& instrument,
                                          const std::string& channel);

// Cuts text at every ',' and trims white space (zuslid::isWhiteSpace) off each part, so there is
// always one item more than there are commas ("a,,b" gives "a", "", "b"; "" gives one empty
// item). An absent text gives no items.
std::vector<std::string> splitCommaSeparatedList(const char* text);

// True for a list that is not empty and yet names no channel: nothing but white space
// (zuslid::isWhiteSpace) and commas. "" is not such a list; it stands for every channel.
bool namesNoChannel(const std::string& list);

// ivierrors::ERR_UNKNOWN_CHANNEL_NAME recorded at where, kUsageTypeChannelName = list.
[[noreturn]] void throwNoChannelNamed(const std::string& list, const zuerr::SourceLocation& where);

// For the selectors that take channels: a list that names no channel is an unknown channel name
// (as a single instrument answers it), refused before anything is dispatched
// (cxp/utilities/channelListUtilities line 40).
void throwIfNamesNoChannel(const std::string& list);

}  // namespace cxp

// Small helpers for channel lists of a multi-instrument session.
#pragma once

#include <string>
#include <vector>

namespace cxp {

// instrument + "/" + channel.
std::string makeFullyQualifiedChannelName(const std::string& instrument,
                                          const std::string& channel);

// Cuts text at every ',' and trims white space off each part, so there is always one item more
// than there are commas ("a,,b" gives "a", "", "b"; "" gives one empty item). An absent text gives
// no items.
std::vector<std::string> splitCommaSeparatedList(const char* text);

}  // namespace cxp

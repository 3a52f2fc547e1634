// The session's fully qualified channel names ("instrument/channel", instrument by instrument in
// resource-list order), answering GetChannelName and GetChannelNameFromString. Failures are thrown
// as zuerr::Exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cxp {

class ChannelNameGetterInterface {
 public:
  virtual ~ChannelNameGetterInterface() = default;
  virtual size_t size() const = 0;
  // index is 1-based.
  virtual std::string getChannelName(int32_t index) const = 0;
  // A list of 0-based indices and ranges ("0-2,5"); the names joined by "," in that order.
  virtual std::string getChannelNameFromString(const char* indices) const = 0;
};

}  // namespace cxp

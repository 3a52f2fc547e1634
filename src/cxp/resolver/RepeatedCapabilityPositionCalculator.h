// The position of a name in an ordered list of names (exact comparison); a name that is not in
// the list throws ivierrors::ERR_UNKNOWN_CHANNEL_NAME with kUsageTypeString = the name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cxp {

class RepeatedCapabilityPositionCalculator {
 public:
  explicit RepeatedCapabilityPositionCalculator(std::vector<std::string> names)
      : names_(std::move(names)) {}
  int32_t getPosition(const char* name) const;

 private:
  std::vector<std::string> names_;
};

}  // namespace cxp

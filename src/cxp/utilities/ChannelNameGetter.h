// The channel-name getter: a fixed list filled once by the session factory, then only read.
//   getChannelName: index <= 0 throws ivierrors::ERR_INDEX_IS_ONE_BASED, index > size
//     ivierrors::ERR_INDEX_IS_TOO_HIGH, both with the usage items MinValue 1, MaxValue size,
//     SpecifiedValue index.
//   getChannelNameFromString: the index parser's refusal as it is (0xBFFA003D for an empty list);
//     the first index not below size throws ivierrors::ERR_INDEX_IS_TOO_HIGH with MinValue 0,
//     MaxValue size - 1, SpecifiedValue index. Ranges are bounded by size, so a huge range costs
//     no more than the list itself.
#pragma once

#include <string>
#include <vector>

#include "cxp/utilities/ChannelNameGetterInterface.h"
#include "foundation/zuhtl/NonCopyable.h"

namespace cxp {

class ChannelNameGetter : public ChannelNameGetterInterface,
                          private zuhtl::NonCopyableT<ChannelNameGetter> {
 public:
  explicit ChannelNameGetter(std::vector<std::string> names) : names_(std::move(names)) {}

  size_t size() const override { return names_.size(); }
  std::string getChannelName(int32_t index) const override;
  std::string getChannelNameFromString(const char* indices) const override;

 private:
  std::vector<std::string> names_;
};

}  // namespace cxp

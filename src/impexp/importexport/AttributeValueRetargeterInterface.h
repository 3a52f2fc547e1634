// Rewrites an imported value for the importing session: the i-th name of [fromFirst, fromLast)
// becomes the i-th name from toFirst (which holds at least as many). channel is the importing
// session's name of the channel the value belongs to.
#pragma once

#include <string>
#include <vector>

namespace impexp {

template <class T>
class AttributeValueRetargeterInterface;

template <>
class AttributeValueRetargeterInterface<std::string> {
 public:
  using Names = std::vector<std::string>::const_iterator;
  virtual ~AttributeValueRetargeterInterface() = default;
  virtual std::string retarget(Names fromFirst, Names fromLast, Names toFirst,
                               const std::string& channel, const std::string& value) = 0;
};

}  // namespace impexp

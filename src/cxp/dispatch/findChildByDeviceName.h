// The child record whose resource name equals name ignoring case (UTF-8 case folding).
#pragma once

#include <string>

#include "zusstutf8/utf8CaseInsensitiveCompare.h"

namespace cxp {

// The first child in [first, last) whose resourceName matches name, or last.
template <class Iterator>
Iterator findChildByDeviceName(Iterator first, Iterator last, const std::string& name) {
  const char* nameEnd = name.data() + name.size();
  for (; first != last; ++first) {
    const std::string& resource = first->resourceName;
    if (utf8CaseInsensitiveCompare(resource.data(), resource.data() + resource.size(), name.data(),
                                   nameEnd) == 0)
      return first;
  }
  return last;
}

}  // namespace cxp

// The value retargeter with any value and any names. Input: a first byte whose low bit picks the
// channel-list form, then lines: the value, then pairs of lines (a name to replace, its
// replacement). Names may be any bytes, such as non-ASCII names whose folded forms have other
// lengths than they have; the sanitizers catch any read outside the value or the names.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cxp/impexp/FullyQualifiedAttributeValueRetargeter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool channelLists = (data[0] & 1) != 0;
  std::vector<std::string> lines(1);
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(data[i]);
  }
  const std::string value = lines[0];
  std::vector<std::string> from, to;
  for (size_t i = 1; i + 1 < lines.size(); i += 2) {
    from.push_back(lines[i]);
    to.push_back(lines[i + 1]);
  }
  impexp::FullyQualifiedAttributeValueRetargeter retargeter(channelLists);
  const std::string result = retargeter.retarget(from.begin(), from.end(), to.begin(), "", value);
  // Without names nothing is replaced: the result is the value itself or its items rejoined.
  if (from.empty() && result.size() > value.size()) std::abort();
  return 0;
}

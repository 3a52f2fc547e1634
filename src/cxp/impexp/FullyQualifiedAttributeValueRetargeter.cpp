#include "cxp/impexp/FullyQualifiedAttributeValueRetargeter.h"

#include <map>
#include <vector>

#include "foundation/zucheckname/splitCommaSeparated.h"
#include "impexp/importexport/names.h"
#include "zusstutf8/utf8CaseInsensitiveCompare.h"

namespace impexp {
namespace {

struct IgnoringCase {
  bool operator()(const std::string& a, const std::string& b) const {
    return utf8CaseInsensitiveCompare(a.data(), a.data() + a.size(), b.data(),
                                      b.data() + b.size()) < 0;
  }
};

using NameMap = std::map<std::string, std::string, IgnoringCase>;

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += items[i];
  }
  return out;
}

// The item with its characters [1, 1 + length) replaced by the pair of that text, if it has one.
bool replacedAfterSlash(std::string& item, std::size_t length, const NameMap& names) {
  const auto found = names.find(item.substr(1, length));
  if (found == names.end()) return false;
  item.replace(1, length, found->second);
  return true;
}

void retargetTerminal(std::string& item, const NameMap& names) {
  const int kind = classifyTerminalName(item);
  if (kind == 0) return;
  // Items come trimmed from the split; the classification saw the same text.
  const std::size_t first = item.find('/', 1);
  if (kind == 2) {
    const std::size_t second = item.find('/', first + 1);
    if (replacedAfterSlash(item, second - 1, names)) return;
  }
  replacedAfterSlash(item, first - 1, names);
}

}  // namespace

std::string FullyQualifiedAttributeValueRetargeter::retarget(Names fromFirst, Names fromLast,
                                                             Names toFirst,
                                                             const std::string& /*channel*/,
                                                             const std::string& value) {
  NameMap names;
  for (; fromFirst != fromLast; ++fromFirst, ++toFirst) names.emplace(*fromFirst, *toFirst);
  std::vector<std::string> items = splitCommaSeparated(value.c_str(), false);
  if (retargetChannelLists && isSingleInstrumentChannelList(value)) {
    const auto found = names.find(instrumentPart(items.front()));
    if (found == names.end()) return value;
    for (std::string& item : items) item.replace(0, item.find('/'), found->second);
    return joined(items);
  }
  for (std::string& item : items) retargetTerminal(item, names);
  return joined(items);
}

}  // namespace impexp

#include "cxp/impexp/FullyQualifiedAttributeValueRetargeter.h"

#include <string_view>
#include <vector>

#include "foundation/zucheckname/splitCommaSeparated.h"
#include "impexp/importexport/names.h"

namespace impexp {
namespace {

using Names = AttributeValueRetargeterInterface<std::string>::Names;

// The pairs of one call: the first name equal to a text ignoring case gives its pair. The names
// are compared where they lie, one after the other; a document pairs a few dozen of them.
class NamePairs {
 public:
  NamePairs(Names fromFirst, Names fromLast, Names toFirst)
      : fromFirst(fromFirst), fromLast(fromLast), toFirst(toFirst) {}

  const std::string* find(std::string_view text) const {
    Names to = toFirst;
    for (Names from = fromFirst; from != fromLast; ++from, ++to)
      if (equalIgnoringCase(*from, text)) return &*to;
    return nullptr;
  }

 private:
  Names fromFirst;
  Names fromLast;
  Names toFirst;
};

std::string joined(const std::vector<std::string>& items) {
  std::size_t length = items.empty() ? 0 : items.size() - 1;
  for (const std::string& item : items) length += item.size();
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += items[i];
  }
  return out;
}

// The item with its characters [1, 1 + length) replaced by the pair of that text, if it has one.
bool replacedAfterSlash(std::string& item, std::size_t length, const NamePairs& names) {
  const std::string* found = names.find(std::string_view(item).substr(1, length));
  if (found == nullptr) return false;
  item.replace(1, length, *found);
  return true;
}

void retargetTerminal(std::string& item, const NamePairs& names) {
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
  const NamePairs names(fromFirst, fromLast, toFirst);
  std::vector<std::string> items = splitCommaSeparated(value.c_str(), false);
  if (retargetChannelLists && isSingleInstrumentChannelList(value)) {
    const std::string* found = names.find(instrumentPart(items.front()));
    if (found == nullptr) return value;
    for (std::string& item : items) item.replace(0, item.find('/'), *found);
    return joined(items);
  }
  for (std::string& item : items) retargetTerminal(item, names);
  return joined(items);
}

}  // namespace impexp

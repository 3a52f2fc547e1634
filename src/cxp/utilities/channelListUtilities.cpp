#include "cxp/utilities/channelListUtilities.h"

#include <cctype>
#include <cstring>

namespace cxp {
namespace {

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string makeFullyQualifiedChannelName(const std::string& instrument,
                                          const std::string& channel) {
  std::string name;
  name.reserve(instrument.size() + 1 + channel.size());
  name += instrument;
  name += '/';
  name += channel;
  return name;
}

std::vector<std::string> splitCommaSeparatedList(const char* text) {
  std::vector<std::string> items;
  if (!text) return items;
  const char* start = text;
  for (;;) {
    const char* end = std::strchr(start, ',');
    const char* stop = end ? end : start + std::strlen(start);
    const char* first = start;
    const char* last = stop;
    while (first < last && isBlank(*first)) ++first;
    while (last > first && isBlank(last[-1])) --last;
    items.emplace_back(first, last);
    if (!end) return items;
    start = end + 1;
  }
}

}  // namespace cxp

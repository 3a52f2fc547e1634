/*
 * Builds "instrument/channel" names, splits comma lists into trimmed items, and refuses a list
 * that is not empty and yet names no channel. The refusal is ERR_UNKNOWN_CHANNEL_NAME, with the
 * list as the usage item.
 */
#include "cxp/utilities/channelListUtilities.h"

#include <cstring>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "zuslid/characterClasses.h"

namespace cxp {

std::string makeFullyQualifiedChannelName(const std::string& instrument,
                                          const std::string& channel) {
  std::string name;
  // The exact length is reserved, so the three appends never reallocate.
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
    // An item ends at the next comma or, for the last item, at the terminating NUL.
    const char* stop = end ? end : start + std::strlen(start);
    const char* first = start;
    const char* last = stop;
    while (first < last && zuslid::isWhiteSpace(*first)) ++first;
    while (last > first && zuslid::isWhiteSpace(last[-1])) --last;
    // Trimming works from both ends, so " a , b " gives "a" and "b", and an item of only blanks
    // gives "".
    items.emplace_back(first, last);
    // The text after the last comma is always taken as an item, so "a," gives "a" and "".
    if (!end) return items;
    start = end + 1;
  }
}

bool namesNoChannel(const std::string& list) {
  if (list.empty()) return false;
  for (const char c : list)
    if (!zuslid::isWhiteSpace(c) && !zuslid::isListSeparator(c)) return false;
  return true;
}

void throwNoChannelNamed(const std::string& list, const zuerr::SourceLocation& where) {
  zuerr::throwError(ivierrors::ERR_UNKNOWN_CHANNEL_NAME, where, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeChannelName", list.c_str());
  });
}

void throwIfNamesNoChannel(const std::string& list) {
  static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
      "cxp/utilities/channelListUtilities", 40, ivierrors::ERR_UNKNOWN_CHANNEL_NAME);
  if (namesNoChannel(list)) throwNoChannelNamed(list, kLocation);
}

}  // namespace cxp

/*
 * Picks the children named inside terminal names of the form '/instrument/terminal', one target
 * with an empty channel list per recognized item. An empty string, or one equal to a special
 * terminal value ignoring case, selects nothing. Otherwise the items are split, trimmed and
 * checked, and any malformed item throws, even after earlier items matched.
 */
#include "cxp/dispatch/TerminalDispatchTargetSelector.h"

#include <cstring>

#include "cxp/dispatch/findChildByDeviceName.h"
#include "cxp/session/ChildSessionInfo.h"
#include "cxp/utilities/channelListUtilities.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "zuslid/characterClasses.h"
#include "zusstutf8/utf8CaseInsensitiveCompare.h"

namespace cxp {
namespace {

// Strips leading and trailing white space as zuslid::isWhiteSpace judges it, so an all-blank text
// becomes "".
std::string trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && zuslid::isWhiteSpace(text[begin])) ++begin;
  while (end > begin && zuslid::isWhiteSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

template <class ChildIter, class SpecialIter>
std::vector<DispatchTarget> TerminalDispatchTargetSelector<ChildIter, SpecialIter>::select(
    ChildIter first, ChildIter last, const std::string& channels) {
  static const zuerr::SourceLocation kNoInstrument =
      ZUERR_SOURCE_LOCATION("cxp/dispatch/TerminalDispatchTargetSelector", 78,
                            cxp::errors::kErrorNoInstrumentSpecifiedInTerminalName);
  std::vector<DispatchTarget> targets;
  if (channels.empty()) return targets;
  const char* end = channels.data() + channels.size();
  // The whole string is compared with each special value, not each item.
  for (SpecialIter special = specialFirst_; special != specialLast_; ++special) {
    if (utf8CaseInsensitiveCompare(channels.data(), end, *special,
                                   *special + std::strlen(*special)) == 0)
      return targets;
  }
  for (const std::string& part : splitCommaSeparatedList(channels.c_str())) {
    const std::string item = trimmed(part);
    // An item needs more than three characters, a leading '/' and another '/' after it.
    // '/DuvidB/PFI0' gives second = 7 and instrument substr(1, 6) = 'DuvidB', while 'PFI0' or
    // '/A/' throws.
    const size_t second = item.size() > 3 && item[0] == '/' ? item.find('/', 1) : std::string::npos;
    // The error carries the whole channel string, not the failing item.
    if (second == std::string::npos)
      zuerr::throwError(errors::kErrorNoInstrumentSpecifiedInTerminalName, kNoInstrument,
                        [&](zuerr::Status& s) {
                          zuerr::openOrderedData(zuerr::kTranslatorName, s)
                              .addUsage("kUsageTypeString", channels.c_str());
                        });
    const ChildIter child = findChildByDeviceName(first, last, item.substr(1, second - 1));
    // An instrument that no child has is skipped silently, and a repeated item gives a repeated
    // target.
    if (child != last) targets.push_back({child->vi, child->resourceName, ""});
  }
  return targets;
}

template class TerminalDispatchTargetSelector<ChildIterator, const char* const*>;

}  // namespace cxp

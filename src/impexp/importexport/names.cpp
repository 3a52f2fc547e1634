/*
 * Helpers for channel and terminal names. They trim text, split a name at its first slash, and
 * compare names ignoring case. Comparison walks bytes with ASCII-only folding and hands both whole
 * texts to utf8CaseInsensitiveCompare as soon as either side has a byte at or above 0x80.
 * splitChannelName combines the qualified-name test with the two part extractors, which trim
 * before splitting while the test does not. isSingleInstrumentChannelList and classifyTerminalName
 * use equalIgnoringCase for instrument and "Engine" matching.
 */
#include "impexp/importexport/names.h"

#include <algorithm>
#include <vector>

#include "foundation/zucheckname/splitCommaSeparated.h"
#include "vexa.h"
#include "zusstutf8/utf8CaseInsensitiveCompare.h"

namespace impexp {
namespace {

bool isTrimmed(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string trimmed(const std::string& text) {
  // first moves forward and last moves backward until each meets a non-space byte or the other
  // index, so all-space text gives "". For example, " ab\t" ends with first 1 and last 3, giving
  // "ab".
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isTrimmed(text[first])) ++first;
  while (last > first && isTrimmed(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Takes an unsigned char so that bytes at or above 0x80 come back unchanged and never compare
// below ASCII letters.
unsigned char asciiLower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool isAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) & 0x80u) return false;
  return true;
}

// Passes explicit begin and end pointers, so a string_view needs no terminating NUL and embedded
// NUL bytes are compared too.
int foldedOrder(std::string_view a, std::string_view b) {
  return utf8CaseInsensitiveCompare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
}

bool foldedEqual(std::string_view a, std::string_view b) { return foldedOrder(a, b) == 0; }

}  // namespace

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  // Among ASCII characters only A to Z fold, each to one character; characters outside ASCII
  // may fold to ASCII ones (the Kelvin sign to "k"). So two ASCII prefixes that differ decide,
  // and anything that is not ASCII on both sides goes to the full folding.
  if (a.size() == b.size()) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      const unsigned char x = static_cast<unsigned char>(a[i]);
      const unsigned char y = static_cast<unsigned char>(b[i]);
      // The bytes before i already matched as ASCII, but the full folding is still given both
      // whole texts, so its answer covers every byte.
      if ((x | y) & 0x80u) return foldedEqual(a, b);
      // Lowering runs only when the bytes differ. 'A' (0x41) and 'a' (0x61) both lower to 0x61 and
      // match, while '[' and '{' stay apart.
      if (x != y && asciiLower(x) != asciiLower(y)) return false;
    }
    return true;
  }
  // ASCII folding keeps length, so two ASCII texts of different sizes cannot be equal. "ab" and
  // "ABC" return false here without the full folding.
  if (isAscii(a) && isAscii(b)) return false;
  return foldedEqual(a, b);
}

int compareIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    // Same hand-off as in equalIgnoringCase, so any text with a non-ASCII byte inside the common
    // prefix is ordered only by foldedOrder.
    if ((x | y) & 0x80u) return foldedOrder(a, b);
    const unsigned char lowerX = asciiLower(x);
    const unsigned char lowerY = asciiLower(y);
    // Order is by lowered bytes, not raw ones. "_x" against "Ax" gives -1, since '_' is 0x5F and
    // 'A' lowers to 0x61.
    if (lowerX != lowerY) return lowerX < lowerY ? -1 : 1;
  }
  // One is an ASCII prefix of the other, whose further bytes fold to at least one code point.
  if (a.size() == b.size()) return 0;
  // A shorter ASCII prefix sorts first, so "ab" against "ABc" gives -1.
  return a.size() < b.size() ? -1 : 1;
}

bool isInherentOptionAttribute(std::uint32_t id) {
  switch (id) {
    case VEXA_ATTR_RANGE_CHECK:
    case VEXA_ATTR_QUERY_INSTRUMENT_STATUS:
    case VEXA_ATTR_CACHE:
    case VEXA_ATTR_SIMULATE:
    case VEXA_ATTR_RECORD_COERCIONS:
    case VEXA_ATTR_DRIVER_SETUP:
    case VEXA_ATTR_INTERCHANGE_CHECK: return true;
    default: return false;
  }
}

bool isFullyQualifiedChannelName(const std::string& text) {
  // Counts slashes in the untrimmed text. "a/b", "/b" and " a / b " pass; "ab" and "a/b/c" fail.
  return std::count(text.begin(), text.end(), '/') == 1;
}

std::string instrumentPart(const std::string& text) {
  const std::string name = trimmed(text);
  // Only the first slash splits. "Dev1/ch/x" gives instrument "Dev1" and channel "ch/x".
  const std::size_t slash = name.find('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

std::string channelPart(const std::string& text) {
  const std::string name = trimmed(text);
  const std::size_t slash = name.find('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::pair<std::string, std::string> splitChannelName(const std::string& name,
                                                     const std::vector<std::string>& aliases) {
  // The test runs on the raw text but the parts are trimmed, so " Dev1/ai0 " gives ("Dev1",
  // "ai0").
  if (isFullyQualifiedChannelName(name)) return {instrumentPart(name), channelPart(name)};
  // With exactly one alias, a bare name is taken as that instrument's channel; the name itself is
  // returned untrimmed.
  if (aliases.size() == 1) return {aliases.front(), name};
  // With no aliases or several aliases, a bare name names no instrument.
  return {std::string(), std::string()};
}

bool isSingleInstrumentChannelList(const std::string& text) {
  if (text.empty()) return false;
  const std::vector<std::string> items = splitCommaSeparated(text.c_str(), false);
  std::string first;
  for (const std::string& item : items) {
    if (!isFullyQualifiedChannelName(item)) return false;
    // The slash exists, because the item passed the test above.
    const std::string instrument = item.substr(0, item.find('/'));
    // An empty instrument part (as in "/ch") never sets first and is never compared. So
    // "/a,Dev1/b,dev1/c" is accepted, with "Dev1" fixed by the second item.
    if (first.empty())
      first = instrument;
    else if (!instrument.empty() && !equalIgnoringCase(first, instrument))
      return false;
  }
  // If the split yields no items, the result is false.
  return !items.empty();
}

int classifyTerminalName(const std::string& text) {
  const std::string name = trimmed(text);
  // The shortest accepted form is four bytes, such as "/a/b". "/a/" and any name not starting with
  // "/" give 0.
  if (name.size() <= 3 || name[0] != '/') return 0;
  const std::size_t second = name.find('/', 1);
  if (second == std::string::npos) return 0;
  // Exactly two slashes, as in "/Dev1/PFI0", give 1.
  if (name.find('/', second + 1) == std::string::npos) return 1;
  // Takes up to six bytes after the second slash, so this is a prefix test. "/Dev1/engine2/PFI0"
  // gives 2, and "/Dev1/Eng/x" compares "Eng/x" and gives 1.
  const std::string engine = name.substr(second + 1, 6);
  return equalIgnoringCase(engine, "Engine") ? 2 : 1;
}

}  // namespace impexp

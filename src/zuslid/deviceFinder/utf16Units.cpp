/*
 * Converts UTF-8 text into UTF-16 code units held in wide characters, appending them to an
 * existing wide string. Each code point comes from nextCodePoint and becomes one or two units, and
 * the loop stops at the first allocation failure recorded in status.
 */
#include "zuslid/deviceFinder/utf16Units.h"

#include <cstdint>

#include "zusstutf8/nextCodePoint.h"

namespace zuslid {

void appendUtf16Units(const char* utf8, WideString& target, zuerr::Status& status) noexcept {
  if (status.isError()) return;
  target.reserve(target.size(), status);  // a buffer even for the empty text
  if (!utf8) return;
  const char* cursor = utf8;
  while (*cursor != '\0' && !status.isError()) {
    const std::uint32_t codePoint = zusstutf8::nextCodePoint(cursor);
    wchar_t units[2];
    std::size_t count = 1;
    if (codePoint < 0x10000) {
      units[0] = static_cast<wchar_t>(codePoint);
    } else {
      // This is the high surrogate 0xD800 + ((cp - 0x10000) >> 10) folded into one constant.
      // U+1F600 gives 0xD7C0 + 0x7D = 0xD83D, and its low unit is 0xDC00 + 0x200 = 0xDE00.
      units[0] = static_cast<wchar_t>(0xD7C0 + (codePoint >> 10));
      units[1] = static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF));
      count = 2;
    }
    target.append(units, units + count, status);
  }
}

}  // namespace zuslid

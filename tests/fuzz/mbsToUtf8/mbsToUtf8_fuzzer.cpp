// Feeds arbitrary bytes to the conversions between the locale's multibyte encoding and UTF-8,
// in the "C.UTF-8" and the "C" locale:
//  - mbsToUtf8: the result is negative with the output untouched, or 0 with valid UTF-8 output;
//  - utf8ToMbs: invalid UTF-8 gives -52027 with the output untouched; valid text converts and
//    comes back unchanged through mbsToUtf8 (in "C" only ASCII has a form, the rest gives -52027);
//  - decodeCodePoint, stepping over the bytes with their end: each step advances one to four
//    bytes or fails with the cursor in place, and agrees with a reference check of strict UTF-8.
// The first byte chooses the asciiOnly flag (bit 0) and the locale (bit 1); the rest is the text,
// copied into a buffer of exactly its size (plus the NUL for the conversions) so that a read past
// the end is caught.
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "zusstutf8/mbsToUtf8.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Length of the strictly valid sequence at s[i], 0 when there is none.
size_t validSequence(const unsigned char* s, size_t size, size_t i) {
  const unsigned char b = s[i];
  size_t n;
  uint32_t c;
  if (b < 0x80) {
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    n = 2;
    c = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3;
    c = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4;
    c = b & 0x07;
  } else {
    return 0;
  }
  if (i + n > size) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char t = s[i + k];
    if ((t & 0xC0) != 0x80) return 0;
    c = (c << 6) | (t & 0x3F);
  }
  const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < minimum[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

// Strict UTF-8: shortest forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const std::string& s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  for (size_t i = 0; i < s.size();) {
    const size_t n = validSequence(p, s.size(), i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool isAscii(const char* s) {
  for (; *s; ++s)
    if (static_cast<unsigned char>(*s) >= 0x80) return false;
  return true;
}

void checkDecoder(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> bytes(new char[size]);
  std::memcpy(bytes.get(), data, size);
  const char* const end = bytes.get() + size;
  const char* cursor = bytes.get();
  while (cursor < end) {
    const char* before = cursor;
    uint32_t codePoint = 0;
    const int32_t result = zusstutf8::decodeCodePoint(cursor, end, codePoint);
    const size_t expected = validSequence(reinterpret_cast<const unsigned char*>(bytes.get()), size,
                                          static_cast<size_t>(before - bytes.get()));
    if (result == 0) {
      check(expected == static_cast<size_t>(cursor - before));
      check(codePoint <= 0x10FFFF);
      continue;
    }
    check(result >= 1 && result <= 5);
    check(cursor == before && expected == 0);
    ++cursor;  // step over the bad byte and go on
  }
  uint32_t codePoint = 0;
  check(zusstutf8::decodeCodePoint(cursor, end, codePoint) == 1 && cursor == end);
}

const bool kUtf8Available = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check(kUtf8Available);
  if (size == 0) return 0;
  const int32_t asciiOnly = data[0] & 1;
  const bool utf8Locale = (data[0] & 2) == 0;
  check(std::setlocale(LC_ALL, utf8Locale ? "C.UTF-8" : "C") != nullptr);
  std::unique_ptr<char[]> name(new char[size]);
  std::memcpy(name.get(), data + 1, size - 1);
  name[size - 1] = '\0';
  checkDecoder(data + 1, size - 1);

  std::string out = "untouched";
  int32_t result = zusstutf8::mbsToUtf8(name.get(), asciiOnly, out);
  if (result < 0) {
    check(result == -52002 || result == -52027 || result == -52000);
    check(out == "untouched");
  } else {
    check(result == 0);
    check(isValidUtf8(out));
    if (name[0] == '\0') check(out == "untouched");
    // In the UTF-8 locale a valid UTF-8 name comes back as it was.
    if (utf8Locale && name[0] != '\0' && isValidUtf8(name.get())) check(out == name.get());
  }

  out = "untouched";
  result = zusstutf8::utf8ToMbs(name.get(), asciiOnly, out);
  const bool valid = isValidUtf8(name.get());
  if (name[0] == '\0') {
    check(result == 0 && out == "untouched");
  } else if (!valid) {
    check(result == -52027 && out == "untouched");
  } else if (isAscii(name.get())) {
    check(result == 0 && out == name.get());
  } else if (asciiOnly) {
    check(result == -52002 && out == "untouched");
  } else if (!utf8Locale) {
    check(result == -52027 && out == "untouched");
  } else {
    check(result == 0);
    std::string back;
    check(zusstutf8::mbsToUtf8(out.c_str(), 0, back) == 0 && back == name.get());
  }
  std::setlocale(LC_ALL, "C.UTF-8");
  return 0;
}

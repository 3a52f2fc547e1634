// Feeds arbitrary bytes, as resource names in a UTF-8 locale, to the multibyte-to-UTF-8
// conversion: the result is negative with the output untouched, or 0 with valid UTF-8 output.
// The first byte chooses the asciiOnly flag; the rest is the name, copied into a buffer of exactly
// its size plus the NUL so that a read past the end is caught.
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

// Strict UTF-8: shortest forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    size_t n;
    uint32_t c;
    if (b < 0x80) {
      n = 1;
      c = b;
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
      return false;
    }
    if (i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < minimum[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

const bool kLocaleSet = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check(kLocaleSet);
  if (size == 0) return 0;
  const int32_t asciiOnly = data[0] & 1;
  std::unique_ptr<char[]> name(new char[size]);
  std::memcpy(name.get(), data + 1, size - 1);
  name[size - 1] = '\0';

  std::string out = "untouched";
  const int32_t result = zusstutf8::mbsToUtf8(name.get(), asciiOnly, out);
  if (result < 0) {
    check(result == -52002 || result == -52027 || result == -52000);
    check(out == "untouched");
  } else {
    check(result == 0);
    check(isValidUtf8(out));
    if (name[0] == '\0') check(out == "untouched");
    // A valid UTF-8 name comes back as it was.
    if (name[0] != '\0' && isValidUtf8(name.get())) check(out == name.get());
  }
  return 0;
}

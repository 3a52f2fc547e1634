#include "zusstutf8/mbsToUtf8.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/StatusCodes.h"

namespace zusstutf8 {
namespace {

constexpr std::int32_t kNotAscii = -52002;
constexpr std::int32_t kNotConvertible = -52027;

bool isScalarValue(std::uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// The bits of a wide character as an unsigned value (a negative wchar_t lands above U+10FFFF).
static_assert(sizeof(wchar_t) == sizeof(std::uint32_t), "wide characters hold 32 bits");
std::uint32_t bitsOf(const wchar_t& w) {
  std::uint32_t c;
  std::memcpy(&c, &w, sizeof c);
  return c;
}

std::size_t utf8Length(std::uint32_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000) return 3;
  return 4;
}

char* encode(std::uint32_t c, char* out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

std::int32_t mbsToUtf8(const char* input, std::int32_t asciiOnly, std::string& output) {
  if (input == nullptr || *input == '\0') return 0;
  const std::size_t length = std::strlen(input);
  bool ascii = true;
  for (std::size_t i = 0; i < length && ascii; ++i)
    ascii = static_cast<unsigned char>(input[i]) < 0x80;
  if (ascii) {
    output.assign(input, length);
    return 0;
  }
  if (asciiOnly != 0) return kNotAscii;

  const std::size_t wideLength = std::mbstowcs(nullptr, input, 0);
  if (wideLength == static_cast<std::size_t>(-1)) return kNotConvertible;
  std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[wideLength + 1]);
  if (!wide) return zuapalerr_memoryFull;
  if (std::mbstowcs(wide.get(), input, wideLength + 1) != wideLength) return kNotConvertible;

  std::size_t utf8Size = 0;
  for (std::size_t i = 0; i < wideLength; ++i) {
    const std::uint32_t c = bitsOf(wide[i]);
    // A locale may hand out values that UTF-8 cannot carry; they would make the output invalid.
    if (!isScalarValue(c)) return kNotConvertible;
    utf8Size += utf8Length(c);
  }
  std::string converted(utf8Size, '\0');
  char* out = &converted[0];
  for (std::size_t i = 0; i < wideLength; ++i) out = encode(bitsOf(wide[i]), out);
  output.swap(converted);
  return 0;
}

}  // namespace zusstutf8

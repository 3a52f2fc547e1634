/*
 * Converts text between the locale's multibyte encoding and UTF-8 through a wide-character copy.
 * Pure ASCII input is copied directly. Otherwise mbstowcs and wcstombs handle the locale side,
 * while encode and decodeCodePoint handle UTF-8 by hand. Both directions measure first, validate
 * all input and write output only after every step succeeded, and the OrThrow variants turn a
 * negative result into a zuerr::Exception.
 */
#include "zusstutf8/mbsToUtf8.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

#include "foundation/Exception.h"
#include "foundation/StatusCodes.h"
#include "zusstutf8/nextCodePoint.h"

namespace zusstutf8 {
namespace {

constexpr std::int32_t kNotAscii = -52002;
constexpr std::int32_t kNotConvertible = -52027;

// A Unicode scalar value is at most U+10FFFF and excludes the surrogates U+D800..U+DFFF.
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

// Writes 1 to 4 bytes; U+00E9 gives 0xC3 0xA9 (0xC0 | 0x03, 0x80 | 0x29). c must already have
// passed isScalarValue, and out must have room for utf8Length(c) bytes.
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

// Pure ASCII reads the same in every encoding: copied as it is.
bool copiedAsAscii(const char* input, std::size_t length, std::string& output) {
  for (std::size_t i = 0; i < length; ++i)
    if (static_cast<unsigned char>(input[i]) >= 0x80) return false;
  // output is written only when every byte is ASCII.
  output.assign(input, length);
  return true;
}

}  // namespace

std::int32_t mbsToUtf8(const char* input, std::int32_t asciiOnly, std::string& output) {
  // Returns before any work, so output keeps its earlier content.
  if (input == nullptr || *input == '\0') return 0;
  const std::size_t length = std::strlen(input);
  if (copiedAsAscii(input, length, output)) return 0;
  if (asciiOnly != 0) return kNotAscii;

  // The first pass only counts wide characters, without the terminator; the second fills a buffer
  // of that count plus one.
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
  // Sized exactly from the first pass and then swapped in, so output changes only after the whole
  // text is encoded.
  std::string converted(utf8Size, '\0');
  char* out = &converted[0];
  for (std::size_t i = 0; i < wideLength; ++i) out = encode(bitsOf(wide[i]), out);
  output.swap(converted);
  return 0;
}

std::int32_t decodeCodePoint(const char*& cursor, const char* end, std::uint32_t& codePoint) {
  // Return codes follow the order of the checks, so a sequence cut off by end reports 1 before a
  // bad continuation byte could report 3.
  if (cursor >= end) return 1;
  const unsigned char lead = static_cast<unsigned char>(*cursor);
  if (lead < 0x80) {
    codePoint = lead;
    ++cursor;
    return 0;
  }
  std::size_t length = 0;
  std::uint32_t value = 0;
  std::uint32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
    minimum = 0x10000;
  } else {
    // Covers the continuation bytes 0x80..0xBF and the bytes 0xF8..0xFF.
    return 2;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (cursor + i >= end) return 1;
    const unsigned char next = static_cast<unsigned char>(cursor[i]);
    if ((next & 0xC0) != 0x80) return 3;
    value = (value << 6) | (next & 0x3F);
  }
  // C0 80 decodes to 0, below the minimum 0x80, and gives 4. ED A0 80 decodes to 0xD800 and F4 90
  // 80 80 to 0x110000, and both give 5.
  if (value < minimum) return 4;
  if (!isScalarValue(value)) return 5;
  codePoint = value;
  cursor += length;
  return 0;
}

std::int32_t utf8ToMbs(const char* input, std::int32_t asciiOnly, std::string& output) {
  if (input == nullptr || *input == '\0') return 0;
  const std::size_t length = std::strlen(input);
  if (copiedAsAscii(input, length, output)) return 0;

  const char* const end = input + length;
  std::size_t count = 0;
  // Validates the whole text and counts code points before asciiOnly is checked, so invalid UTF-8
  // reports -52027 even when asciiOnly is set.
  for (const char* cursor = input; cursor < end; ++count) {
    std::uint32_t ignored = 0;
    if (decodeCodePoint(cursor, end, ignored) != 0) return kNotConvertible;
  }
  if (asciiOnly != 0) return kNotAscii;

  std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[count + 1]);
  if (!wide) return zuapalerr_memoryFull;
  const char* cursor = input;
  for (std::size_t i = 0; i < count; ++i)
    wide[i] = static_cast<wchar_t>(nextCodePoint(cursor, end));
  wide[count] = L'\0';

  // This is the measuring pass; a character the locale cannot represent makes it return -1.
  const std::size_t size = std::wcstombs(nullptr, wide.get(), 0);
  if (size == static_cast<std::size_t>(-1)) return kNotConvertible;
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[size + 1]);
  if (!bytes) return zuapalerr_memoryFull;
  std::wcstombs(bytes.get(), wide.get(), size + 1);
  // output is assigned only here, after both conversions succeeded.
  output.assign(bytes.get(), size);
  return 0;
}

std::string utf8ToMbsOrThrow(const char* input, std::int32_t asciiOnly) {
  std::string output;
  const std::int32_t err = utf8ToMbs(input, asciiOnly, output);
  if (err < 0) {
    // The static record is built once, on the first failure.
    static const zuerr::SourceLocation kLocation = {"zusstutf8/mbsToUtf8", 99, VEXA_COMPONENT,
                                                    "err"};
    zuerr::throwError(err, kLocation);
  }
  return output;
}

std::string mbsToUtf8OrThrow(const char* input, std::int32_t asciiOnly) {
  std::string output;
  const std::int32_t err = mbsToUtf8(input, asciiOnly, output);
  if (err < 0) {
    static const zuerr::SourceLocation kLocation = {"zusstutf8/mbsToUtf8", 77, VEXA_COMPONENT,
                                                    "err"};
    zuerr::throwError(err, kLocation);
  }
  return output;
}

}  // namespace zusstutf8

/*
 * Checks a decoder that reads one UTF-8 sequence at a cursor, returns its code point and moves the
 * cursor past it, in a bounded form given an end pointer and in a NUL-terminated form. Both forms
 * run over one shared table of cases. On malformed or cut-short input the expected answer is the
 * lead byte as its own value with a one-byte step. A third test walks mixed text and requires the
 * cursor to land exactly on the end.
 */
#include "zusstutf8/nextCodePoint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// A heap copy of exactly the given bytes, so that a read past the end is caught by the
// address sanitizer.
std::unique_ptr<char[]> exactCopy(const std::string& bytes) {
  // No room is made for a terminator, so the last byte of the range is the last byte of the block
  // and any read past the end leaves the allocation.
  std::unique_ptr<char[]> copy(new char[bytes.size()]);
  std::memcpy(copy.get(), bytes.data(), bytes.size());
  return copy;
}

struct Case {
  const char* name;
  std::string bytes;
  std::uint32_t codePoint;
  // The expected cursor movement in bytes; for "\xC3\xA9" it is 2, with (0x03 << 6) | 0x29 = 0xE9
  // as the code point, and for "\xC3\x41" the same arithmetic gives 0xC1.
  std::ptrdiff_t advance;
};

const Case kCases[] = {
    {"ascii", "A", 0x41, 1},
    {"two bytes", "\xC3\xA9", 0xE9, 2},
    {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
    {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
    {"stray continuation byte", "\xA9", 0xA9, 1},
    {"lead 11111xxx", "\xF8\x80\x80\x80\x80", 0xF8, 1},
    {"overlong form decodes", "\xC0\xAF", 0x2F, 2},
    {"continuation not checked", "\xC3\x41", 0xC1, 2},
    {"only the first sequence", "\xC3\xA9\xC3\xA9", 0xE9, 2},
    // The end cuts these short: the lead byte is its own value.
    {"two-byte lead at the end", "\xC3", 0xC3, 1},
    {"three-byte lead, one byte left", "\xE2\x82", 0xE2, 1},
    {"four-byte lead, two bytes left", "\xF0\x9F\x98", 0xF0, 1},
};

TEST(NextCodePoint, DecodesOneSequenceWithinItsRange) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto bytes = exactCopy(c.bytes);
    const char* cursor = bytes.get();
    EXPECT_EQ(zusstutf8::nextCodePoint(cursor, bytes.get() + c.bytes.size()), c.codePoint);
    EXPECT_EQ(cursor - bytes.get(), c.advance);
  }
}

TEST(NextCodePoint, NulTerminatedFormStopsAtTheTerminator) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The appended NUL is the only limit here, so the cut-short cases must stop at the terminator
    // just as the bounded form stops at its end pointer.
    const auto bytes = exactCopy(c.bytes + '\0');
    const char* cursor = bytes.get();
    EXPECT_EQ(zusstutf8::nextCodePoint(cursor), c.codePoint);
    EXPECT_EQ(cursor - bytes.get(), c.advance);
  }
}

TEST(NextCodePoint, WalksMixedTextToItsEnd) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z\xE2";
  const auto bytes = exactCopy(text);
  const char* cursor = bytes.get();
  const char* end = cursor + text.size();
  std::u32string decoded;
  while (cursor != end) decoded += static_cast<char32_t>(zusstutf8::nextCodePoint(cursor, end));
  EXPECT_EQ(decoded, std::u32string({U'a', 0xE9, 0x20AC, 0x1F600, U'z', 0xE2}));
}

}  // namespace

// Conversions between UTF-8 and the locale's multibyte encoding as the plug-in uses them at its
// edges. Own process: the tests set the process locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/Exception.h"
#include "payload.h"
#include "zusstutf8/mbsToUtf8.h"

namespace {

class Utf8Locale : public ::testing::Test {
 protected:
  // The fixture asserts that C.UTF-8 exists, and TearDown puts the process back into the C locale,
  // because the locale is process-wide.
  void SetUp() override { ASSERT_NE(nullptr, std::setlocale(LC_ALL, "C.UTF-8")); }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(Utf8Locale, Utf8ToMbsConvertsValidTextAndRefusesTheRest) {
  const struct {
    const char* input;
    int asciiOnly;
    int result;
    const char* output;  // starting from "previous"
  } cases[] = {
      {nullptr, 0, 0, "previous"},
      {"", 1, 0, "previous"},
      {"PXI1Slot2/0", 1, 0, "PXI1Slot2/0"},
      {"Ger\xC3\xA4t \xE2\x82\xAC \xF0\x9F\x98\x80", 0, 0,
       "Ger\xC3\xA4t \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xC3\xA9", 1, -52002, "previous"},
      // Invalid UTF-8 is refused as such, with asciiOnly or without.
      {"\xC0\x80", 0, -52027, "previous"},  // overlong
      {"\xC0\x80", 1, -52027, "previous"},
      {"\xED\xA0\x80", 0, -52027, "previous"},  // surrogate
      {"\xED\xA0\x80", 1, -52027, "previous"},
      {"\xF4\x90\x80\x80", 0, -52027, "previous"},  // above U+10FFFF
      {"\xF4\x90\x80\x80", 1, -52027, "previous"},
      {"ab\xC3", 0, -52027, "previous"},        // cut short by the end of the text
      {"\x80", 1, -52027, "previous"},          // stray continuation byte
      {"\xE2\x41\x82", 0, -52027, "previous"},  // a following byte that is no continuation
      {"\xF8\x88\x80\x80\x80", 0, -52027, "previous"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input ? c.input : "(null)");
    // Reset for each case, so one case's output cannot leak into the next.
    std::string out = "previous";
    EXPECT_EQ(c.result, zusstutf8::utf8ToMbs(c.input, c.asciiOnly, out));
    EXPECT_EQ(c.output, out);
  }
}

TEST_F(Utf8Locale, TextRoundTripsThroughBothConversions) {
  for (const char* text :
       {"PXI1Slot2", "Ger\xC3\xA4t", "\xE6\xB8\xAC\xE5\xAE\x9A", "\xF0\x9F\x98\x80x"}) {
    // Under the UTF-8 locale, converting to multibyte and back returns the original bytes,
    // including a four-byte sequence followed by ASCII.
    const std::string mbs = zusstutf8::utf8ToMbsOrThrow(text, 0);
    EXPECT_EQ(text, zusstutf8::mbsToUtf8OrThrow(mbs.c_str(), 0));
  }
}

TEST_F(Utf8Locale, ThrowingFormsCarryTheirRecords) {
  // Each throwing form records the source file and line of its throw in the payload: 99 for
  // invalid UTF-8 and 77 for the multibyte-to-UTF-8 failures.
  try {
    zusstutf8::utf8ToMbsOrThrow("bad \xC0\x80", 0);
    FAIL() << "no exception";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(-52027, e.status.code);
    EXPECT_EQ(
        "{\"error_constant\":\"err\",\"file\":\"zusstutf8/mbsToUtf8\",\"line\":99,"
        "\"component\":\"vexacxp\"}",
        payloadOf(e.status));
  }
  try {
    zusstutf8::mbsToUtf8OrThrow("\xC3\xA9", 1);
    FAIL() << "no exception";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(-52002, e.status.code);
    EXPECT_TRUE(payloadHas(e.status, "\"file\":\"zusstutf8/mbsToUtf8\",\"line\":77,"))
        << payloadOf(e.status);
  }
  // A null input gives an empty string instead of throwing.
  EXPECT_EQ("", zusstutf8::utf8ToMbsOrThrow(nullptr, 0));
}

TEST(CLocale, NonAsciiHasNoForm) {
  // In the C locale é has no multibyte form, so it fails as -52027 and leaves out unchanged, while
  // ASCII still converts.
  ASSERT_NE(nullptr, std::setlocale(LC_ALL, "C"));
  std::string out = "previous";
  EXPECT_EQ(-52027, zusstutf8::utf8ToMbs("\xC3\xA9", 0, out));
  EXPECT_EQ("previous", out);
  EXPECT_EQ(0, zusstutf8::utf8ToMbs("plain", 0, out));
  EXPECT_EQ("plain", out);
  try {
    zusstutf8::mbsToUtf8OrThrow("Ger\xE4t", 0);
    FAIL() << "no exception";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(-52027, e.status.code);
    EXPECT_TRUE(payloadHas(e.status, "\"line\":77,\"component\":\"vexacxp\""))
        << payloadOf(e.status);
  }
}

TEST(DecodeCodePoint, ReadsOneSequenceWithinItsEnd) {
  const struct {
    const char* bytes;
    size_t length;  // the end: bytes + length
    int result;
    uint32_t codePoint;
    size_t advance;
  } cases[] = {
      {"A", 1, 0, 0x41, 1},
      {"\x7F", 1, 0, 0x7F, 1},
      {"\xC2\x80", 2, 0, 0x80, 2},
      {"\xDF\xBF", 2, 0, 0x7FF, 2},
      {"\xE0\xA0\x80", 3, 0, 0x800, 3},
      {"\xEF\xBF\xBF", 3, 0, 0xFFFF, 3},
      {"\xF0\x90\x80\x80", 4, 0, 0x10000, 4},
      {"\xF4\x8F\xBF\xBF", 4, 0, 0x10FFFF, 4},
      {"\xC3\xA9xyz", 5, 0, 0xE9, 2},
      {"", 0, 1, 0, 0},
      {"\xE2\x82\xAC", 2, 1, 0, 0},  // the end cuts the sequence
      {"\xF0\x9F\x98", 3, 1, 0, 0},
      {"\x80", 1, 2, 0, 0},
      {"\xBF\x80", 2, 2, 0, 0},
      {"\xF8\x88\x80\x80", 4, 2, 0, 0},
      {"\xFF", 1, 2, 0, 0},
      {"\xC3\x41", 2, 3, 0, 0},
      {"\xE2\x82\x41", 3, 3, 0, 0},
      {"\xC0\x80", 2, 4, 0, 0},
      {"\xC1\xBF", 2, 4, 0, 0},
      {"\xE0\x9F\xBF", 3, 4, 0, 0},
      {"\xF0\x8F\xBF\xBF", 4, 4, 0, 0},
      {"\xED\xA0\x80", 3, 5, 0, 0},
      {"\xED\xBF\xBF", 3, 5, 0, 0},
      {"\xF4\x90\x80\x80", 4, 5, 0, 0},
      {"\xF7\xBF\xBF\xBF", 4, 5, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "case with result " << c.result << ", length " << c.length);
    // A buffer of exactly the given length, so that a read past the end is caught.
    std::unique_ptr<char[]> buffer(new char[c.length]);
    std::memcpy(buffer.get(), c.bytes, c.length);
    const char* cursor = buffer.get();
    uint32_t codePoint = 0xDEADBEEF;
    EXPECT_EQ(c.result, zusstutf8::decodeCodePoint(cursor, buffer.get() + c.length, codePoint));
    // The cursor advances only on success, by the sequence length, and stays put on any failure.
    EXPECT_EQ(c.advance, static_cast<size_t>(cursor - buffer.get()));
    // 0xDEADBEEF is a sentinel: a failing decode must not write codePoint.
    EXPECT_EQ(c.result == 0 ? c.codePoint : 0xDEADBEEF, codePoint);
  }
}

}  // namespace

// Conversion of resource names from the locale's encoding to UTF-8. Runs in its own process: it
// changes the process locale.
#include "zusstutf8/mbsToUtf8.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

class MbsToUtf8 : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(nullptr, std::setlocale(LC_ALL, "C.UTF-8")); }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(MbsToUtf8, ConvertsOrLeavesTheOutputAlone) {
  struct Case {
    const char* input;
    int asciiOnly;
    int result;
    const char* output;  // expected output, starting from "previous"
  };
  const Case cases[] = {
      {nullptr, 0, 0, "previous"},
      {"", 0, 0, "previous"},
      {"PXI1Slot2", 0, 0, "PXI1Slot2"},
      {"PXI1Slot2", 1, 0, "PXI1Slot2"},
      {"Ger\xC3\xA4t", 0, 0, "Ger\xC3\xA4t"},  // two-byte sequence
      {"\xE2\x82\xAC"
       "5",
       0, 0,
       "\xE2\x82\xAC"
       "5"},                                           // three bytes
      {"\xF0\x9F\x98\x80", 0, 0, "\xF0\x9F\x98\x80"},  // four bytes
      {"Ger\xC3\xA4t", 1, -52002, "previous"},         // ascii only
      {"Dev\xFF", 0, -52027, "previous"},              // not decodable
      {"Dev\xC3", 0, -52027, "previous"},              // cut short
      {"\xED\xA0\x80", 0, -52027, "previous"},         // surrogate
      {"\xF4\x90\x80\x80", 0, -52027, "previous"},     // above U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input ? c.input : "(null)");
    std::string out = "previous";
    EXPECT_EQ(c.result, zusstutf8::mbsToUtf8(c.input, c.asciiOnly, out));
    EXPECT_EQ(c.output, out);
  }
}

TEST_F(MbsToUtf8, ReplacesRatherThanAppends) {
  std::string out = "a much longer previous text";
  EXPECT_EQ(0, zusstutf8::mbsToUtf8("\xC3\xA9", 0, out));
  EXPECT_EQ("\xC3\xA9", out);
}

TEST(MbsToUtf8InCLocale, NonAsciiIsNotDecodable) {
  std::setlocale(LC_ALL, "C");
  std::string out;
  EXPECT_EQ(-52027, zusstutf8::mbsToUtf8("Ger\xE4t", 0, out));
  EXPECT_EQ("", out);
}

}  // namespace

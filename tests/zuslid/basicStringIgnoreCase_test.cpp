/*
 * Tests the case-insensitive comparison and search of zuhtl::String against plain C strings.
 * Comparison results are reduced to -1, 0 or 1, and searches return an offset from the string's
 * start or npos.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/zuhtl/BasicString.h"

namespace {

struct IgnoreCaseText {
  explicit IgnoreCaseText(const std::string& text) {
    zuerr::Status status;
    s.assign(text.data(), text.size(), status);
  }
  zuhtl::String s;
};

// Only the sign is returned, and a string that is a prefix of the other compares smaller, as with
// "true" against "TRUEx".
TEST(BasicStringIgnoreCase, CompareLowerCasesEachByte) {
  const struct {
    const char* own;
    const char* text;
    int expected;
  } cases[] = {
      {"VI_TRUE", "vi_true", 0},
      {"", "", 0},
      {"", "a", -1},
      {"a", "", 1},
      {"true", "TRUEx", -1},
      {"truex", "TRUE", 1},
      {"abc", "ABD", -1},
      {"abd", "ABC", 1},
      {"[", "a", -1},  // '[' lies between the upper
                       // and the lower case letters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.own) + " | " + c.text);
    EXPECT_EQ(IgnoreCaseText(c.own).s.compareIgnoreCase(c.text), c.expected);
  }
  zuhtl::String never;  // a string that never had a buffer
  // A string that never had a buffer compares as empty: equal to "" and smaller than "x".
  EXPECT_EQ(never.compareIgnoreCase(""), 0);
  EXPECT_EQ(never.compareIgnoreCase("x"), -1);
}

// In this 45-character text, "DRIVERSETUP" starts at offset 11 and "driversetup" at 34. A search
// from 12 skips the first, and a search from 35 finds neither. A pattern longer than what remains,
// or a start at or past the end, gives npos.
TEST(BasicStringIgnoreCase, FindByteOrTextFromAStart) {
  const IgnoreCaseText s("Simulate=1,DRIVERSETUP=Model:3410,driversetup");
  EXPECT_EQ(s.s.findIgnoreCase("DriverSetup", 0), 11u);
  EXPECT_EQ(s.s.findIgnoreCase("DriverSetup", 12), 34u);
  EXPECT_EQ(s.s.findIgnoreCase("DriverSetup", 35), zuhtl::String::npos);
  EXPECT_EQ(s.s.findIgnoreCase("driversetupX", 30), zuhtl::String::npos);
  // Byte search also ignores case: 'm' from 0 matches the lower-case m at offset 2, while 'M' from
  // 5 finds the one in "Model" at 23.
  EXPECT_EQ(s.s.findIgnoreCase('m', 0), 2u);
  EXPECT_EQ(s.s.findIgnoreCase('M', 5), 23u);
  EXPECT_EQ(s.s.findIgnoreCase('=', 9), 22u);
  EXPECT_EQ(s.s.findIgnoreCase('s', s.s.length()), zuhtl::String::npos);
  EXPECT_EQ(s.s.findIgnoreCase("p", 1000), zuhtl::String::npos);
  EXPECT_EQ(zuhtl::String().findIgnoreCase('a', 0), zuhtl::String::npos);
  EXPECT_EQ(zuhtl::String::npos, static_cast<std::size_t>(-1));
}

}  // namespace

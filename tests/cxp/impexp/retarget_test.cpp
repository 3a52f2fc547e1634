// The value retargeter in its terminal and channel-list forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cxp/impexp/FullyQualifiedAttributeValueRetargeter.h"

namespace {

// from and to are parallel: the i-th from name is replaced by the i-th to name.
struct Case {
  std::vector<std::string> from, to;
  const char* value;
  const char* expected;
};

// Only the begin of to is passed, so to must hold at least as many names as from. A new retargeter
// is built for each call.
std::string retargeted(bool channelLists, const Case& c) {
  impexp::FullyQualifiedAttributeValueRetargeter retargeter(channelLists);
  return retargeter.retarget(c.from.begin(), c.from.end(), c.to.begin(), "DuvidB/0", c.value);
}

const std::vector<std::string> kA{"duvidA"}, kB{"duvidB"};

// Names at the head of '/'-led terminals are matched ignoring case. The first matching from entry
// wins: duvidA and DUVIDA both match, and "first" is used. Multi-segment entries such as
// "duvidA/Engine0" replace the whole prefix. Items are trimmed and rejoined with a bare ','; other
// values pass through unchanged.
TEST(FullyQualifiedAttributeValueRetargeter, TerminalForm) {
  const Case cases[] = {
      {kA, kB, "/duvidA/PFI0", "/duvidB/PFI0"},
      {kA, kB, "/DUVIDA/PFI0", "/duvidB/PFI0"},
      {kA, kB, "PFI0", "PFI0"},
      {kA, kB, "VAL_IMMEDIATE", "VAL_IMMEDIATE"},
      {kA, kB, " /duvidA/PFI0 , /duvidC/PFI1", "/duvidB/PFI0,/duvidC/PFI1"},
      {{"duvidA/Engine0", "duvidA"},
       {"duvidB/Engine1", "duvidB"},
       "/duvidA/Engine0/StartTrigger",
       "/duvidB/Engine1/StartTrigger"},
      {kA, kB, "/duvidA/Engine0/StartTrigger", "/duvidB/Engine0/StartTrigger"},
      {kA, kB, "/duvidA/sub/x", "/duvidB/sub/x"},
      {{"duvidA", "DUVIDA"}, {"first", "second"}, "/duvidA/PFI0", "/first/PFI0"},
      {kA, kB, "", ""},
      {{}, {}, " /duvidA/PFI0", "/duvidA/PFI0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, retargeted(false, c)) << c.value;
  // Channel lists are terminal values for the terminal form: nothing to replace.
  EXPECT_EQ("duvidA/0,duvidA/1", retargeted(false, {kA, kB, "duvidA/0,duvidA/1", ""}));
}

// A list whose items all name one from instrument gets that name replaced in each item, blanks
// dropped. A list naming no from instrument comes back byte for byte. A list spanning two
// instruments falls back to the terminal form, which leaves channel items alone.
TEST(FullyQualifiedAttributeValueRetargeter, ChannelListForm) {
  const Case cases[] = {
      {kA, kB, "duvidA/0", "duvidB/0"},
      {kA, kB, "duvidA/0,duvidA/1", "duvidB/0,duvidB/1"},
      {kA, kB, " DUVIDA/0 , duvida/1", "duvidB/0,duvidB/1"},
      {kA, kB, "  duvidC/0,duvidC/1", "  duvidC/0,duvidC/1"},  // byte for byte
      {kA, kB, "duvidA/0,duvidC/1", "duvidA/0,duvidC/1"},      // two instruments: terminal form
      {kA, kB, "/duvidA/PFI0", "/duvidB/PFI0"},
      {kA, kB, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, retargeted(true, c)) << c.value;
}

TEST(FullyQualifiedAttributeValueRetargeter, NamesEqualIgnoringCaseButOfOtherLengths) {
  // U+FB00 LATIN SMALL LIGATURE FF folds to "ff": three bytes that match two.
  const std::string ligature = "\xEF\xAC\x80";
  // In both forms and in both directions, names are compared by case folding. The replaced span is
  // the length of the value's own name (three bytes or two), not the length of the from name.
  EXPECT_EQ("/X/PFI0", retargeted(false, {{ligature}, {"X"}, "/FF/PFI0", ""}));
  EXPECT_EQ("/X/PFI0", retargeted(false, {{"ff"}, {"X"}, ("/" + ligature + "/PFI0").c_str(), ""}));
  EXPECT_EQ("/X/Engine0/t", retargeted(false, {{ligature}, {"X"}, "/fF/Engine0/t", ""}));
  EXPECT_EQ("X/0,X/1", retargeted(true, {{"ff"}, {"X"}, (ligature + "/0,FF/1").c_str(), ""}));
  EXPECT_EQ("X/0,X/1",
            retargeted(true, {{ligature}, {"X"}, ("ff/0," + ligature + "/1").c_str(), ""}));
}

}  // namespace

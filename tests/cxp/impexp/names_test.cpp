// The name functions of retargeting.
#include "impexp/importexport/names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Kind 0 unless the text, after trimming blanks, starts with '/', a non-empty instrument and a
// further segment. Kind 2 when that segment is "Engine0" in any case and something follows it.
// Kind 1 otherwise, including "Engin" and a trailing bare "Engine".
TEST(ImpexpNames, ClassifyTerminalName) {
  const struct {
    const char* text;
    int kind;
  } cases[] = {
      {"/AcqA/Trig0", 1},
      {"/AcqA/Engine0/StartTrigger", 2},
      {"/acqa/ENGINE0/x", 2},
      {"/AcqA/foo/bar", 1},
      {"/AcqA/Engin/x", 1},
      {"AcqA/Trig0", 0},
      {"/a/", 0},
      {" /a/b ", 1},
      {"/ab", 0},
      {"", 0},
      {"//x", 0},
      {"\t/AcqA/Engine", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.kind, impexp::classifyTerminalName(c.text)) << c.text;
}

// Every item, trimmed, must be "instrument/channel" with the same instrument ignoring case; a
// range "0:3" counts as a channel. An item with an empty instrument ("/0") is tolerated, but no
// slash, a second slash or an empty list fails.
TEST(ImpexpNames, IsSingleInstrumentChannelList) {
  const struct {
    const char* text;
    bool single;
  } cases[] = {
      {"AcqA/0,acqa/1", true}, {"AcqA/0,AcqB/0", false},    {"AcqA/0,1", false}, {"", false},
      {",, ", false},          {" AcqA/0 , AcqA/1 ", true}, {"AcqA/0/1", false}, {"AcqA/0:3", true},
      {"/0,AcqA/1", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.single, impexp::isSingleInstrumentChannelList(c.text)) << '"' << c.text << '"';
}

// instrumentPart trims blanks and returns the text before the first '/', which is empty when there
// is no '/' or nothing precedes it.
TEST(ImpexpNames, InstrumentPartAndInherentOptions) {
  EXPECT_EQ("", impexp::instrumentPart("Trig0"));
  EXPECT_EQ("AcqA", impexp::instrumentPart("  AcqA/0/x "));
  EXPECT_EQ("", impexp::instrumentPart("/0"));
  // The inherent-option ids form a fixed set, and ids just outside it are rejected.
  for (std::uint32_t id : {1050002u, 1050003u, 1050004u, 1050005u, 1050006u, 1050007u, 1050021u})
    EXPECT_TRUE(impexp::isInherentOptionAttribute(id)) << id;
  for (std::uint32_t id : {1050001u, 1050008u, 1050020u, 1050203u, 0u})
    EXPECT_FALSE(impexp::isInherentOptionAttribute(id)) << id;
}

}  // namespace

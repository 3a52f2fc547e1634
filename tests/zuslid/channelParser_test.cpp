/*
 * Tests the single-instrument layer beneath the qualified parser: character classes, the
 * RepCapInfo channel table, ChannelParser, the numeric index parser parseIndicesString, and
 * COMString's wide-string conversions. ChannelParser turns a list such as "0, 2-4, VAL_EXTERNAL"
 * into positions by looking each name and range end up in the table it is given.
 * parseIndicesString works on numbers alone, within a bound. Failure tests read the status
 * record's code, file and line members, and the allocation hook fails chosen allocations to reach
 * the out-of-memory paths.
 */
#include "zuslid/ChannelParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

#include "AllocationHook.h"
#include "channelTables.h"
#include "foundation/StatusCodes.h"
#include "testPayload.h"
#include "zuslid/COMString.h"
#include "zuslid/RepCapInfo.h"
#include "zuslid/characterClasses.h"
#include "zuslid/indexParser/parseIndicesString.h"

namespace {

using testpayload::expectFailure;
using testpayload::kNoItems;
using testpayload::member;

// Copies a zuhtl::Vector into std::vector so gtest can compare and print it.
std::vector<uint32_t> toStd(const zuhtl::Vector<uint32_t>& v) {
  return std::vector<uint32_t>(v.begin(), v.end());
}

// Only seven-bit bytes can belong to a name, so every byte with the top bit set is refused.
// Separators, blanks, the slash and the terminator are refused as well, so a scan over name
// characters stops on them.
TEST(CharacterClasses, ClassifyOnlySevenBitBytes) {
  EXPECT_TRUE(zuslid::isChannelNameCharacter('a'));
  EXPECT_TRUE(zuslid::isChannelNameCharacter('Z'));
  EXPECT_TRUE(zuslid::isChannelNameCharacter('7'));
  EXPECT_TRUE(zuslid::isChannelNameCharacter('_'));
  EXPECT_TRUE(zuslid::isChannelNameCharacter('!'));
  for (const char c : {'-', ':', ',', ' ', '/', '\0', '\xC3', '\xE9', '\x80', '\xFF'})
    EXPECT_FALSE(zuslid::isChannelNameCharacter(c)) << static_cast<int>(c);
  EXPECT_TRUE(zuslid::isRangeSeparator('-'));
  EXPECT_TRUE(zuslid::isRangeSeparator(':'));
  EXPECT_FALSE(zuslid::isRangeSeparator(','));
  EXPECT_TRUE(zuslid::isListSeparator(','));
  EXPECT_FALSE(zuslid::isListSeparator(';'));

  const char text[] = " \t\n\xA0x";
  EXPECT_EQ(zuslid::skipWhiteSpace(text), text + 3) << "0xA0 is not white space";
  EXPECT_EQ(zuslid::skipWhiteSpace(nullptr), nullptr);
  const char list[] = "ab,c";
  // The separator scan returns a pointer to the comma, or to the terminator when no comma follows:
  // in "ab,c" that is list + 2 from the start and list + 4 from the c.
  EXPECT_EQ(zuslid::skipToListSeparator(list), list + 2);
  EXPECT_EQ(zuslid::skipToListSeparator(list + 3), list + 4);
  EXPECT_EQ(zuslid::skipToListSeparator(nullptr), nullptr);
}

// The shared table holds 66 names, with VAL_EXTERNAL at 64 and TRIG at 65. Look-up ignores case
// but not blanks, so "TRIG " fails, and the text "64" is not a name even though 64 is a position.
// An index outside the table gives an empty name, and names() returns the list as given.
TEST(RepCapInfo, InstrumentTable) {
  zuerr::Status status;
  const std::string list = channeltables::instrumentNames();
  zuslid::RepCapInfo table(list.c_str(), status);
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(table.count(), 66);
  EXPECT_EQ(table.indexOf("val_external"), 64u);
  EXPECT_EQ(table.indexOf("TrIg"), 65u);
  EXPECT_EQ(table.indexOf("0"), 0u);
  EXPECT_EQ(table.indexOf("64"), zuslid::iRepCapInfo::kNotFound);
  EXPECT_EQ(table.indexOf("TRIG "), zuslid::iRepCapInfo::kNotFound);
  EXPECT_EQ(table.indexOf(""), zuslid::iRepCapInfo::kNotFound);
  EXPECT_STREQ(table.nameAt(64), "VAL_EXTERNAL");
  EXPECT_STREQ(table.nameAt(66), "");
  EXPECT_STREQ(table.nameAt(0xFFFFFFFFu), "");
  EXPECT_EQ(table.names(), list);
}

// Only spaces and commas split names, so a tab stays inside "a\tb". Empty items vanish, and
// names() rejoins the kept names with single commas.
TEST(RepCapInfo, SplitsAtBlanksAndCommasOnly) {
  struct Case {
    const char* list;
    std::vector<std::string> names;
    const char* joined;
  };
  const Case cases[] = {
      {" a ,, b ", {"a", "b"}, "a,b"},
      {"0,,1", {"0", "1"}, "0,1"},
      {"a\tb,c", {"a\tb", "c"}, "a\tb,c"},
      {"", {}, ""},
      {" , ", {}, ""},
  };
  for (const Case& c : cases) {
    zuerr::Status status;
    zuslid::RepCapInfo table(c.list, status);
    ASSERT_EQ(status.code, 0) << c.list;
    EXPECT_EQ(table.count(), static_cast<int32_t>(c.names.size())) << c.list;
    for (size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(table.nameAt(static_cast<uint32_t>(i)), c.names[i]) << c.list;
      EXPECT_EQ(table.indexOf(c.names[i].c_str()), i) << c.list;
    }
    EXPECT_STREQ(table.names(), c.joined);
  }
}

// Whichever of the first four allocations fails, the table reports count -1, finds nothing and
// leaves the allocator's record in the status. A table given an already failed status is left
// unbuilt the same way.
TEST(RepCapInfo, FailedConstructionLeavesAnUnbuiltTable) {
  for (int n = 0; n < 4; ++n) {
    zuerr::Status status;
    auto failing = testsupport::AllocationHook::failingOnly(n);
    zuslid::RepCapInfo table("a,b,c,d,e,f,g,h,i", status);
    EXPECT_EQ(status.code, zuapalerr_memoryFull) << n;
    EXPECT_EQ(member(testpayload::of(status).payload, "file"), "zuhtl/err/Allocator");
    EXPECT_EQ(member(testpayload::of(status).payload, "line"), "32");
    EXPECT_EQ(table.count(), -1);
    EXPECT_STREQ(table.names(), "");
    EXPECT_STREQ(table.nameAt(0), "");
    EXPECT_EQ(table.indexOf("a"), zuslid::iRepCapInfo::kNotFound);
  }
  zuerr::Status failed;
  failed.setCode(-1);
  zuslid::RepCapInfo table("a", failed);
  EXPECT_EQ(table.count(), -1);
}

// status, list and table are declared before parser, so the table is built from the list before
// the parser gets it; SetUp stops the test if that build failed.
class ChannelParserTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(status.code, 0); }

  zuerr::Status status;
  const std::string list = channeltables::instrumentNames();
  zuslid::RepCapInfo table{list.c_str(), status};
  zuslid::ChannelParser parser{&table};
};

// Ranges run in either direction with '-' or ':'. A range whose ends are names walks table
// positions, so "63-TRIG" gives 63, 64, 65. Blanks around items and a trailing comma are allowed,
// and an empty, blank or null list yields no positions and no error.
TEST_F(ChannelParserTest, Accepts) {
  struct Case {
    const char* list;
    std::vector<uint32_t> positions;
  };
  const Case cases[] = {
      {"3-1", {3, 2, 1}},
      {"1 : 3", {1, 2, 3}},
      {"2-4", {2, 3, 4}},
      {"4-2", {4, 3, 2}},
      {"0, 2-4, VAL_EXTERNAL", {0, 2, 3, 4, 64}},
      {"63-TRIG", {63, 64, 65}},
      {"TRIG-62", {65, 64, 63, 62}},
      {"trig", {65}},
      {"0,1,", {0, 1}},
      {"  5  ", {5}},
      {"5-5", {5}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    zuerr::Status s;
    parser.parse(c.list, s);
    EXPECT_EQ(s.code, 0) << c.list << " " << (s.json ? s.json : "");
    EXPECT_EQ(toStd(parser.positions()), c.positions) << c.list;
    EXPECT_STREQ(parser.errorText(), "") << c.list;
  }
  zuerr::Status s;
  parser.parse(nullptr, s);
  EXPECT_EQ(s.code, 0);
  EXPECT_TRUE(parser.positions().empty());
}

// Each refusal records a code and a site, and errorText holds the offending text. That text is the
// item from its first non-blank up to the comma ("3 - " keeps its trailing blank), only the
// unknown end "Dev2" of a range, the repeated "2" already covered by "0-3", or nothing for an
// empty item.
TEST_F(ChannelParserTest, RefusesWithRecordAndErrorText) {
  struct Case {
    const char* list;
    int32_t code;
    const char* constant;
    int line;
    const char* errorText;
  };
  const char* bad = "ivierrors::ERR_BAD_CHANNEL_NAME";
  const char* unknown = "ivierrors::ERR_UNKNOWN_CHANNEL_NAME";
  const char* twice = "ivierrors::ERR_DUPLICATE_CHANNEL_STRING";
  const Case cases[] = {
      {"0,,1", ivierrors::ERR_BAD_CHANNEL_NAME, bad, 122, ""},
      {",0", ivierrors::ERR_BAD_CHANNEL_NAME, bad, 122, ""},
      {"-1", ivierrors::ERR_BAD_CHANNEL_NAME, bad, 122, "-1"},
      {"3-", ivierrors::ERR_BAD_CHANNEL_NAME, bad, 163, "3-"},
      {"1, 3 - ,4", ivierrors::ERR_BAD_CHANNEL_NAME, bad, 163, "3 - "},
      {"0 1", ivierrors::ERR_BAD_CHANNEL_NAME, bad, 70, "0 1"},
      {"0/1,2", ivierrors::ERR_BAD_CHANNEL_NAME, bad, 70, "0/1"},
      {"1-2-3", ivierrors::ERR_BAD_CHANNEL_NAME, bad, 70, "1-2-3"},
      {"\xC3\xA9", ivierrors::ERR_BAD_CHANNEL_NAME, bad, 122, "\xC3\xA9"},
      {"64", ivierrors::ERR_UNKNOWN_CHANNEL_NAME, unknown, 307, "64"},
      {"0x", ivierrors::ERR_UNKNOWN_CHANNEL_NAME, unknown, 307, "0x"},
      {"1-Dev2", ivierrors::ERR_UNKNOWN_CHANNEL_NAME, unknown, 307, "Dev2"},
      {"0,0", ivierrors::ERR_DUPLICATE_CHANNEL_STRING, twice, 241, "0"},
      {"trig,TRIG", ivierrors::ERR_DUPLICATE_CHANNEL_STRING, twice, 241, "TRIG"},
      {"0-3,val_external,2,1", ivierrors::ERR_DUPLICATE_CHANNEL_STRING, twice, 241, "2"},
  };
  for (const Case& c : cases) {
    zuerr::Status s;
    parser.parse(c.list, s);
    SCOPED_TRACE(c.list);
    // Unlike the qualified parser, ChannelParser reports the item through errorText, and the
    // status record carries none.
    expectFailure(testpayload::of(s), c.code, c.constant, "zuslid/ChannelParser", kNoItems);
    EXPECT_EQ(member(testpayload::of(s).payload, "line"), std::to_string(c.line));
    EXPECT_STREQ(parser.errorText(), c.errorText);
    // The parser is ready for the next list.
    zuerr::Status next;
    parser.parse("1", next);
    EXPECT_EQ(next.code, 0);
    EXPECT_EQ(toStd(parser.positions()), std::vector<uint32_t>{1});
    // A successful parse clears the error text left by the refusal.
    EXPECT_STREQ(parser.errorText(), "");
  }
}

// A status that already holds a failure makes parse do nothing: the code is kept, and the
// positions from the earlier parse of "1" stay.
TEST_F(ChannelParserTest, DoesNothingOnAFailedStatus) {
  parser.parse("1", status);
  zuerr::Status failed;
  failed.setCode(-7);
  parser.parse("2", failed);
  EXPECT_EQ(failed.code, -7);
  EXPECT_EQ(toStd(parser.positions()), std::vector<uint32_t>{1});
}

TEST_F(ChannelParserTest, AllocationFailuresBecomeOutOfMemory) {
  // Whichever allocation of the parser fails (the copy of a name, a position, the repetition
  // flags), the status holds the IVI out-of-memory error of that site with no trace of the
  // allocator. (A failed copy inside the table's look-up means "not found".)
  std::vector<int> lines;
  for (int n = 0; n < 60; ++n) {
    // A fresh parser in each round, so every run starts from the same allocations. The first n
    // never reached ends the loop with the twelve positions of "0-9,12,13".
    zuslid::ChannelParser fresh(&table);
    zuerr::Status s;
    bool reached = false;
    {
      auto failing = testsupport::AllocationHook::failingOnly(n);
      fresh.parse("0-9,12,13", s);
      reached = testsupport::AllocationHook::failed();
    }
    if (!reached) {
      EXPECT_EQ(s.code, 0);
      EXPECT_EQ(fresh.positions().size(), 12u);
      break;
    }
    EXPECT_LT(s.code, 0) << n;
    // Other negative codes are skipped; only out-of-memory records are checked and their sites
    // collected.
    if (s.code != ivierrors::ERR_OUT_OF_MEMORY) continue;
    SCOPED_TRACE(n);
    const testpayload::Failure f = testpayload::of(s);
    expectFailure(f, ivierrors::ERR_OUT_OF_MEMORY, "ivierrors::ERR_OUT_OF_MEMORY",
                  "zuslid/ChannelParser", kNoItems);
    EXPECT_EQ(f.payload.find("Allocator"), std::string::npos);
    lines.push_back(std::stoi(member(f.payload, "line")));
  }
  // Each of the three out-of-memory sites must have been reached for some n.
  for (const int line : {216, 261, 292})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

// The second argument bounds ranges only. Duplicates, leading zeros and a blank after the range
// separator are accepted, and the 32-bit maximum parses even behind many zeros.
TEST(ParseIndicesString, Accepts) {
  struct Case {
    const char* text;
    std::vector<uint32_t> indices;
  };
  const Case cases[] = {
      {"0-3,5", {0, 1, 2, 3, 5}},
      {"5:3", {5, 4, 3}},
      {"0, 0", {0, 0}},
      {"1,", {1}},
      {" 2 ,  1 ", {2, 1}},
      {"1- 2", {1, 2}},
      {"007", {7}},
      // The largest number that fits, also behind many zeros.
      {"4294967295", {4294967295u}},
      {"000000000000000000004294967295", {4294967295u}},
  };
  for (const Case& c : cases) {
    zuerr::Status s;
    zuhtl::Vector<uint32_t> indices;
    zuslid::parseIndicesString(c.text, 100, indices, s);
    EXPECT_EQ(s.code, 0) << c.text;
    EXPECT_EQ(toStd(indices), c.indices) << c.text;
  }
}

TEST(ParseIndicesString, Refuses) {
  struct Case {
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"a", 96},
      {",1", 96},
      {"1,,2", 96},
      {"-1", 96},
      {"+1", 96},
      {"1-", 47},
      {"1-,2", 47},
      {"0--1", 47},
      {"0-+1", 47},
      {"0 -3", 156},
      {"1 2", 156},
      {"1-a", 156},
      {"1x", 156},
      // A number that does not fit 32 bits, wherever it stands, instead of the index it wraps to.
      {"4294967296", 36},
      {"4294967297,4294967298", 36},
      {"1,4294967296", 36},
      {"0-4294967297", 36},
      {"4294967297-0", 36},
      {"000000000004294967296", 36},
      {"99999999999999999999", 36},
      {"0-99999999999999999999", 36},
  };
  for (const Case& c : cases) {
    zuerr::Status s;
    zuhtl::Vector<uint32_t> indices;
    zuslid::parseIndicesString(c.text, 100, indices, s);
    SCOPED_TRACE(c.text);
    expectFailure(testpayload::of(s), ivierrors::ERR_BAD_CHANNEL_NAME,
                  "ivierrors::ERR_BAD_CHANNEL_NAME", "zuslid/indexParser/parseIndicesString",
                  kNoItems);
    // Every refusal carries ERR_BAD_CHANNEL_NAME with no item, so the line member is what tells
    // which check refused.
    EXPECT_EQ(member(testpayload::of(s).payload, "line"), std::to_string(c.line));
  }
  // A null, empty or blank text is not a parse error: it gives kErrorNoIndexGiven with no record,
  // and the pre-stored 9 shows the output is emptied as well.
  for (const char* empty : {static_cast<const char*>(nullptr), "", "  \t "}) {
    zuerr::Status s;
    zuhtl::Vector<uint32_t> indices;
    indices.push_back(9, s);
    zuslid::parseIndicesString(empty, 100, indices, s);
    EXPECT_EQ(s.code, zuslid::kErrorNoIndexGiven);
    EXPECT_EQ(s.json, nullptr) << "no source record";
    EXPECT_TRUE(indices.empty());
  }
}

// A range always emits its start, then stops before its first value above the bound. With bound 8,
// "6-9" gives 6, 7, 8, "12-3" gives only 12, and "7-0" runs to 0 because every value fits. A
// single number is kept whatever the bound.
TEST(ParseIndicesString, RangesStopAtTheFirstIndexOutsideTheBound) {
  struct Case {
    const char* text;
    std::vector<uint32_t> indices;
  };
  const Case cases[] = {
      {"0-4294967295", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"4294967295-0", {4294967295u}},
      {"6-9,1", {6, 7, 8, 1}},
      {"12-3", {12}},
      {"20", {20}},
      {"7-0", {7, 6, 5, 4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    zuerr::Status s;
    zuhtl::Vector<uint32_t> indices;
    zuslid::parseIndicesString(c.text, 8, indices, s);
    EXPECT_EQ(s.code, 0) << c.text;
    EXPECT_EQ(toStd(indices), c.indices) << c.text;
  }
}

// A failed growth of the output vector passes the allocator's memoryFull record through, while a
// failed copy inside the parser is reported as its own out-of-memory. The loop must meet both
// before a run completes.
TEST(ParseIndicesString, AllocationFailures) {
  bool sawVectorFailure = false;
  bool sawCopyFailure = false;
  for (int n = 0; n < 10; ++n) {
    zuerr::Status s;
    zuhtl::Vector<uint32_t> indices;
    bool reached = false;
    {
      auto failing = testsupport::AllocationHook::failingOnly(n);
      zuslid::parseIndicesString("0-20", 100, indices, s);
      reached = testsupport::AllocationHook::failed();
    }
    if (!reached) {
      EXPECT_EQ(s.code, 0);
      break;
    }
    const testpayload::Failure f = testpayload::of(s);
    if (s.code == zuapalerr_memoryFull) {
      sawVectorFailure = true;
      EXPECT_EQ(member(f.payload, "file"), "zuhtl/err/Allocator");
    } else {
      sawCopyFailure = true;
      expectFailure(f, ivierrors::ERR_OUT_OF_MEMORY, "ivierrors::ERR_OUT_OF_MEMORY",
                    "zuslid/indexParser/parseIndicesString", kNoItems);
      EXPECT_EQ(member(f.payload, "line"), "28");
    }
  }
  EXPECT_TRUE(sawVectorFailure);
  EXPECT_TRUE(sawCopyFailure);
}

// A string as the system configuration library hands it over.
void fill(zuslid::COMString& s, const wchar_t* text) {
  // Releasing first empties the slot, so the string written through get() does not replace one
  // still held.
  s.release();
  *s.get() = zuslid::COMString::allocate(text);
}

// length() counts wide characters, and release() returns the object to its empty state with a null
// slot.
TEST(COMString, LengthAndRelease) {
  zuslid::COMString s;
  EXPECT_EQ(s.length(), 0u);
  fill(s, L"1A2B");
  EXPECT_EQ(s.length(), 4u);
  s.release();
  EXPECT_EQ(s.length(), 0u);
  EXPECT_EQ(*s.get(), nullptr);
}

// Text is read as hexadecimal, with or without a 0x prefix and after leading blanks. Text with no
// hex digits, or empty text, fails with a software-fault record carrying its own elaboration.
TEST(COMString, HexInteger) {
  struct Case {
    const wchar_t* text;
    bool found;
    uint32_t value;
  };
  const Case cases[] = {
      {L"1A2B", true, 0x1A2B}, {L"0x10", true, 0x10}, {L" ff", true, 0xFF},
      {L"xyz", false, 0},      {L"", false, 0},
  };
  for (const Case& c : cases) {
    zuslid::COMString s;
    fill(s, c.text);
    zuerr::Status status;
    uint32_t value = 0;
    s.toHexInteger(&value, status);
    if (c.found) {
      EXPECT_EQ(status.code, 0);
      EXPECT_EQ(value, c.value);
    } else {
      expectFailure(testpayload::of(status), zuapalerr_softwareFaultAPALInternalUseOnly,
                    "zuapalerr_softwareFaultAPALInternalUseOnly", "zuslid/COMString",
                    testpayload::elaboration("Integer not found in string!"));
      EXPECT_EQ(member(testpayload::of(status).payload, "line"), "135");
    }
  }
}

// Failing the first allocation of the conversion is reported as a software fault with a "Memory
// full" elaboration, not as the allocator's memoryFull code.
TEST(COMString, NarrowBufferNotAllocated) {
  zuslid::COMString s;
  fill(s, L"abc");
  zuhtl::String target;
  zuerr::Status status;
  {
    auto failing = testsupport::AllocationHook::failingOnly(0);
    s.toNarrow(target, status);
  }
  expectFailure(testpayload::of(status), zuapalerr_softwareFaultAPALInternalUseOnly,
                "zuapalerr_softwareFaultAPALInternalUseOnly", "zuslid/COMString",
                testpayload::elaboration("Memory full"));
  EXPECT_EQ(member(testpayload::of(status).payload, "line"), "31");
}

TEST(COMString, NarrowFormInTheLocale) {
  // A process that never set a locale converts ASCII only: the text ends before the first
  // character that has no form. In a UTF-8 locale nothing is cut, however long the bytes.
  zuslid::COMString s;
  fill(s, L"ab\u00E9cd");
  zuhtl::String target;
  zuerr::Status status;
  target.assign("previous", status);
  s.toNarrow(target, status);
  EXPECT_EQ(status.code, 0);
  EXPECT_STREQ(target.c_str(), "ab");
  // The target grows to at least 127 bytes, even for two characters.
  EXPECT_GE(target.capacity(), 127u);

  fill(s, L"\u00E9");
  s.toNarrow(target, status);
  EXPECT_STREQ(target.c_str(), "") << "an empty narrow text empties the target";

  // The locale name is copied before switching, because the pointer setlocale returns may be
  // overwritten by the next call. The old locale is restored before any check below can end the
  // test.
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = previous ? previous : "C";
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  fill(s, L"\u00E9\u00E9\u00E9x");
  s.toNarrow(target, status);
  std::setlocale(LC_CTYPE, saved.c_str());
  EXPECT_EQ(status.code, 0);
  // In the UTF-8 locale all four wide characters convert, so nothing is cut.
  EXPECT_STREQ(target.c_str(), "\xC3\xA9\xC3\xA9\xC3\xA9x");
}

}  // namespace

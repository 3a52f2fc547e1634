/*
 * Tests the parser that turns lists of instrument-qualified channels such as "DuvidB/0-2,DuvidA/5"
 * into (instrument index, channel position) pairs, along with the views derived from those pairs.
 * Instruments builds one channel table per instrument name, all from the same channel-name list,
 * and hands the parser a begin/end range of name-to-table entries. The instrument index in each
 * pair is the entry's place in that range. Each fixture test parses a list and then reads pairs,
 * device names or per-instrument channel lists from the same parser, so every parse replaces what
 * an earlier parse left. Failure cases check the status record and that the next parse still
 * starts clean.
 */
#include "zuslid/FullyQualifiedChannelParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AllocationHook.h"
#include "channelTables.h"
#include "foundation/StatusCodes.h"
#include "testPayload.h"
#include "zuslid/RepCapInfo.h"

namespace {

using testpayload::expectFailure;
using testpayload::kNoItems;
using testpayload::member;
using testpayload::usage;
using Pairs = std::vector<std::pair<uint64_t, uint32_t> >;

// Flattens the parser's current result into (instrument, position) pairs in result order, so a
// whole parse can be compared with a single EXPECT_EQ.
Pairs pairsOf(const zuslid::FullyQualifiedChannelParser& parser) {
  Pairs pairs;
  for (const auto& p : parser.result()) pairs.emplace_back(p.instrument, p.position);
  return pairs;
}

// Copies the library's string vector into std::string form, keeping order, so gtest can compare
// and print it.
std::vector<std::string> toStd(const zuhtl::Vector<zuhtl::String>& names) {
  std::vector<std::string> result;
  for (const auto& n : names) result.emplace_back(n.c_str());
  return result;
}

// Owns the per-instrument channel tables and the entry array the parser reads through begin() and
// end(). entries_ keeps raw pointers into names_ and tables_, so an Instruments object has to
// outlive any parser built from it.
class Instruments {
 public:
  explicit Instruments(std::vector<const char*> names) : names_(std::move(names)) {
    for (size_t i = 0; i < names_.size(); ++i) {
      // Every instrument gets its own table, and each table is built from the same list_, so all
      // instruments share the same channel names and positions. status_ is not checked here; the
      // fixture's SetUp checks the parser's status instead.
      tables_.push_back(std::make_unique<zuslid::RepCapInfo>(list_.c_str(), status_));
      entries_.push_back({names_[i], tables_.back().get()});
    }
  }
  const zuslid::FullyQualifiedChannelParser::InstrumentTable* begin() const {
    return entries_.data();
  }
  const zuslid::FullyQualifiedChannelParser::InstrumentTable* end() const {
    return entries_.data() + entries_.size();
  }

 private:
  std::vector<const char*> names_;
  std::string list_ = channeltables::instrumentNames();
  zuerr::Status status_;
  // unique_ptr keeps each RepCapInfo at a fixed address while tables_ grows, so the table pointers
  // already stored in entries_ stay valid.
  std::vector<std::unique_ptr<zuslid::RepCapInfo> > tables_;
  std::vector<zuslid::FullyQualifiedChannelParser::InstrumentTable> entries_;
};

// Members are built in declaration order: instruments first, then status, then the parser, which
// reads both. Moving parser above them would hand it an unbuilt range.
class TwoInstruments : public ::testing::Test {
 protected:
  // A nonzero code here means the parser's construction failed, so no test body runs on a
  // half-built parser.
  void SetUp() override { ASSERT_EQ(status.code, 0); }

  // DuvidA is instrument 0 and DuvidB is instrument 1 in every pair below.
  Instruments instruments{{"DuvidA", "DuvidB"}};
  zuerr::Status status;
  zuslid::FullyQualifiedChannelParser parser{instruments.begin(), instruments.end(), status};
};

// Each case gives the list, the pairs in list order, the device names in order of first
// appearance, and the fully qualified list. That list spells names as the tables do: duvidb
// becomes DuvidB, and trig becomes TRIG at position 65. Blanks around '/' and ':' are allowed, as
// is a trailing comma, and the same position on two instruments is not a duplicate.
TEST_F(TwoInstruments, Results) {
  struct Case {
    const char* list;
    Pairs pairs;
    std::vector<std::string> devices;
    const char* qualified;
  };
  const Case cases[] = {
      {"DuvidB/0-2,DuvidA/5",
       {{1, 0}, {1, 1}, {1, 2}, {0, 5}},
       {"DuvidB", "DuvidA"},
       "DuvidB/0,DuvidB/1,DuvidB/2,DuvidA/5"},
      {"DuvidA/trig", {{0, 65}}, {"DuvidA"}, "DuvidA/TRIG"},
      {"DuvidA/0, duvidb/1", {{0, 0}, {1, 1}}, {"DuvidA", "DuvidB"}, "DuvidA/0,DuvidB/1"},
      {" DuvidA / 3 : 1 ,", {{0, 3}, {0, 2}, {0, 1}}, {"DuvidA"}, "DuvidA/3,DuvidA/2,DuvidA/1"},
      {"DuvidA/0,DuvidB/0", {{0, 0}, {1, 0}}, {"DuvidA", "DuvidB"}, "DuvidA/0,DuvidB/0"},
      {"   ", {}, {}, ""},
  };
  for (const Case& c : cases) {
    zuerr::Status s;
    // With true, an empty list would select every channel; the blank-only case shows that only a
    // truly empty or null list does so (see EmptyListNamesEverythingOrNothing).
    parser.parse(c.list, true, s);
    ASSERT_EQ(s.code, 0) << c.list << " " << (s.json ? s.json : "");
    EXPECT_EQ(pairsOf(parser), c.pairs) << c.list;
    zuhtl::Vector<zuhtl::String> devices;
    // getDeviceNames and getFullyQualifiedList reuse s, so a failure in either shows up in the
    // final check of s.code.
    parser.getDeviceNames(devices, s);
    EXPECT_EQ(toStd(devices), c.devices) << c.list;
    zuhtl::String qualified;
    parser.getFullyQualifiedList(qualified, s);
    EXPECT_STREQ(qualified.c_str(), c.qualified);
    EXPECT_EQ(s.code, 0);
  }
}

// The per-instrument views filter the last parse by instrument name, matched without regard to
// case, and keep list order. For DuvidB, "5,1,0" comes from "DuvidB/5" followed by the descending
// range "1-0".
TEST_F(TwoInstruments, ViewsOfOneInstrument) {
  parser.parse("DuvidB/5, DuvidA/trig, duvidb/1-0", true, status);
  ASSERT_EQ(status.code, 0);
  zuhtl::String list;
  parser.getChannelList("DuvidA", list, status);
  EXPECT_STREQ(list.c_str(), "TRIG");
  parser.getChannelList("DUVIDB", list, status);
  EXPECT_STREQ(list.c_str(), "5,1,0");
  zuhtl::Vector<zuhtl::String> names;
  parser.getChannelNames("duvidb", names, status);
  EXPECT_EQ(toStd(names), (std::vector<std::string>{"5", "1", "0"}));
  zuhtl::Vector<uint32_t> positions;
  parser.getChannelIndices("DuvidB", positions, status);
  EXPECT_EQ(std::vector<uint32_t>(positions.begin(), positions.end()),
            (std::vector<uint32_t>{5, 1, 0}));
  zuhtl::Vector<zuhtl::String> qualified;
  parser.getFullyQualifiedNames(qualified, status);
  EXPECT_EQ(toStd(qualified),
            (std::vector<std::string>{"DuvidB/5", "DuvidA/TRIG", "DuvidB/1", "DuvidB/0"}));
  EXPECT_EQ(status.code, 0);

  // The new parse replaces the old result, so DuvidB, present before, now yields an empty list
  // rather than stale channels.
  parser.parse("DuvidA/0", true, status);
  parser.getChannelList("DuvidB", list, status);
  EXPECT_STREQ(list.c_str(), "") << "no channel of that instrument";

  // An absent name leaves the output alone; an unknown one is refused.
  list.assign("kept", status);
  parser.getChannelList(nullptr, list, status);
  EXPECT_STREQ(list.c_str(), "kept");
  EXPECT_EQ(status.code, 0);
  parser.getChannelIndices("DuvidC", positions, status);
  expectFailure(testpayload::of(status), zumxl::kErrorDeviceEntryNotFound,
                "zumxl::kErrorDeviceEntryNotFound", "zuslid/FullyQualifiedChannelParser",
                usage("kUsageTypeDevice", "DuvidC"));
  // The record's line member pins the reporting site; an unknown instrument is reported from the
  // same site here and in UnknownInstrument.
  EXPECT_EQ(member(testpayload::of(status).payload, "line"), "525");
}

// With the flag true, an empty or null list selects all 132 pairs, instrument by instrument: entry
// i is (i / 66, i % 66), so entry 67 is (1, 1), DuvidB's channel 1. With the flag false, the same
// empty list selects nothing.
TEST_F(TwoInstruments, EmptyListNamesEverythingOrNothing) {
  parser.parse("", true, status);
  const Pairs all = pairsOf(parser);
  ASSERT_EQ(all.size(), 132u);
  for (uint32_t i = 0; i < 132; ++i) EXPECT_EQ(all[i], std::make_pair(uint64_t{i / 66}, i % 66));
  parser.parse(nullptr, true, status);
  EXPECT_EQ(pairsOf(parser).size(), 132u);
  zuhtl::String qualified;
  parser.getFullyQualifiedList(qualified, status);
  // The first 18 characters are the first two items, since "DuvidA/0," is 9 characters long.
  EXPECT_EQ(std::string(qualified.c_str()).substr(0, 18), "DuvidA/0,DuvidA/1,");
  parser.parse("", false, status);
  EXPECT_TRUE(pairsOf(parser).empty());
  EXPECT_EQ(status.code, 0);
}

// With two instruments, a bare channel such as "0" is unknown because it names no instrument. The
// reported item is the qualified form of the offending piece: the end "65" of a range, the table's
// "TRIG" reached through a second range, or "DuvidA/DuvidB" when a range's end is read as a
// channel of the first instrument. A channel covered twice in one list, whether written out or
// through a range, is a duplicate.
TEST_F(TwoInstruments, Refusals) {
  struct Case {
    const char* list;
    int32_t code;
    const char* constant;
    const char* text;  // "" means line 27 and no item
  };
  const Case cases[] = {
      {"0", ivierrors::ERR_UNKNOWN_CHANNEL_NAME, "statusCode", "0"},
      {"DuvidA/0,DuvidA/0", ivierrors::ERR_DUPLICATE_CHANNEL_STRING, "statusCode", "DuvidA/0"},
      {"DuvidA/0-3,DuvidA/2", ivierrors::ERR_DUPLICATE_CHANNEL_STRING, "statusCode", "DuvidA/2"},
      {"duvida/trig,DuvidA/63-65", ivierrors::ERR_UNKNOWN_CHANNEL_NAME, "statusCode", "DuvidA/65"},
      {"duvida/trig,DuvidA/val_external-trig", ivierrors::ERR_DUPLICATE_CHANNEL_STRING,
       "statusCode", "DuvidA/TRIG"},
      {"DuvidA/64", ivierrors::ERR_UNKNOWN_CHANNEL_NAME, "statusCode", "DuvidA/64"},
      {"DuvidA/", ivierrors::ERR_BAD_CHANNEL_NAME, "statusCode", "DuvidA/"},
      {"DuvidA/  ,DuvidB/0", ivierrors::ERR_BAD_CHANNEL_NAME, "statusCode", "DuvidA/  "},
      {"/0", ivierrors::ERR_BAD_CHANNEL_NAME, "statusCode", "/0"},
      {"DuvidA/0-DuvidB/1", ivierrors::ERR_UNKNOWN_CHANNEL_NAME, "statusCode", "DuvidA/DuvidB"},
      {"DuvidA/0/1", ivierrors::ERR_BAD_CHANNEL_NAME, "statusCode", "DuvidA/0/1"},
      {"DuvidA /0 1", ivierrors::ERR_BAD_CHANNEL_NAME, "statusCode", "DuvidA/0 1"},
      {"DuvidA/0,,DuvidB/0", ivierrors::ERR_UNKNOWN_CHANNEL_NAME, "statusCode", ""},
      {"DuvidA/,", ivierrors::ERR_BAD_CHANNEL_NAME, "statusCode", "DuvidA/"},
  };
  for (const Case& c : cases) {
    zuerr::Status s;
    parser.parse(c.list, true, s);
    SCOPED_TRACE(c.list);
    const bool hasText = *c.text != '\0';
    expectFailure(testpayload::of(s), c.code, c.constant, "zuslid/FullyQualifiedChannelParser",
                  hasText ? usage("kUsageTypeChannelName", c.text) : std::string(kNoItems));
    EXPECT_EQ(member(testpayload::of(s).payload, "line"), hasText ? "32" : "27");
    // Ready for the next list.
    zuerr::Status next;
    parser.parse("DuvidB/1", true, next);
    EXPECT_EQ(next.code, 0);
    // Only (1, 1) remains: whatever the refused list produced before its failure is gone once a
    // new parse starts.
    EXPECT_EQ(pairsOf(parser), (Pairs{{1, 1}}));
  }
}

// A failed instrument look-up stops the parse but keeps the pairs already produced, here DuvidA/1,
// until the next parse replaces them.
TEST_F(TwoInstruments, UnknownInstrument) {
  parser.parse("DuvidA/1,DuvidZ/0", true, status);
  expectFailure(testpayload::of(status), zumxl::kErrorDeviceEntryNotFound,
                "zumxl::kErrorDeviceEntryNotFound", "zuslid/FullyQualifiedChannelParser",
                usage("kUsageTypeDevice", "DuvidZ"));
  EXPECT_EQ(member(testpayload::of(status).payload, "line"), "525");
  EXPECT_EQ(pairsOf(parser), (Pairs{{0, 1}})) << "pairs before the failure stay";
}

// Fails allocation number n for n = 0, 1, 2, … until a run never reaches the armed failure. That
// run must produce the full qualified list, and every earlier run must end in one of the accepted
// negative codes.
TEST_F(TwoInstruments, AllocationFailuresLeaveANegativeStatus) {
  int failures = 0;
  for (int n = 0; n < 400; ++n) {
    zuerr::Status s;
    zuhtl::String list;
    bool reached = false;
    {
      auto failing = testsupport::AllocationHook::failingOnly(n);
      parser.parse("DuvidB/0-20,DuvidA/5,DuvidA/7-9", true, s);
      parser.getFullyQualifiedList(list, s);
      reached = testsupport::AllocationHook::failed();
    }
    if (!reached) {
      EXPECT_EQ(s.code, 0);
      EXPECT_STREQ(list.c_str(),
                   "DuvidB/0,DuvidB/1,DuvidB/2,DuvidB/3,DuvidB/4,DuvidB/5,DuvidB/6,DuvidB/7,"
                   "DuvidB/8,DuvidB/9,DuvidB/10,DuvidB/11,DuvidB/12,DuvidB/13,DuvidB/14,"
                   "DuvidB/15,DuvidB/16,DuvidB/17,DuvidB/18,DuvidB/19,DuvidB/20,DuvidA/5,"
                   "DuvidA/7,DuvidA/8,DuvidA/9");
      break;
    }
    ++failures;
    // A failed allocation inside a table look-up reads as an unknown name, so that code is
    // accepted alongside the two out-of-memory codes.
    EXPECT_TRUE(s.code == zuapalerr_memoryFull || s.code == ivierrors::ERR_OUT_OF_MEMORY ||
                s.code == ivierrors::ERR_UNKNOWN_CHANNEL_NAME)
        << n << " " << s.code;
  }
  // More than five failing runs means many allocation sites were exercised; the final parse shows
  // the parser still works after all of them.
  EXPECT_GT(failures, 5);
  zuerr::Status s;
  parser.parse("DuvidA/1", true, s);
  EXPECT_EQ(s.code, 0);
}

// With a single instrument, a bare channel belongs to it, and bare and qualified items may be
// mixed. A duplicate is reported as its second occurrence was written, "DuvidA/5" or "5". Here an
// empty item is a bad channel name, while with two instruments the same empty item is an unknown
// channel name.
TEST(FullyQualifiedChannelParser, OneInstrumentTakesBareNames) {
  Instruments instruments({"DuvidA"});
  zuerr::Status status;
  zuslid::FullyQualifiedChannelParser parser(instruments.begin(), instruments.end(), status);
  parser.parse("0", true, status);
  EXPECT_EQ(pairsOf(parser), (Pairs{{0, 0}}));
  parser.parse("1-2, DuvidA/5", true, status);
  EXPECT_EQ(pairsOf(parser), (Pairs{{0, 1}, {0, 2}, {0, 5}}));
  EXPECT_EQ(status.code, 0);
  parser.parse("5,DuvidA/5", true, status);
  expectFailure(testpayload::of(status), ivierrors::ERR_DUPLICATE_CHANNEL_STRING, "statusCode",
                "zuslid/FullyQualifiedChannelParser", usage("kUsageTypeChannelName", "DuvidA/5"));
  // A fresh status is used because status now holds the duplicate failure.
  zuerr::Status s;
  parser.parse("5,5", true, s);
  expectFailure(testpayload::of(s), ivierrors::ERR_DUPLICATE_CHANNEL_STRING, "statusCode",
                "zuslid/FullyQualifiedChannelParser", usage("kUsageTypeChannelName", "5"));
  zuerr::Status empty;
  parser.parse("0,,1", true, empty);
  expectFailure(testpayload::of(empty), ivierrors::ERR_BAD_CHANNEL_NAME, "statusCode",
                "zuslid/FullyQualifiedChannelParser", kNoItems);
  EXPECT_EQ(member(testpayload::of(empty).payload, "line"), "27");
}

// Fails each early allocation of construction in turn. A failed build reports memoryFull and holds
// fewer than all three entries, and the first run that reaches no failure must hold all three.
TEST(FullyQualifiedChannelParser, ConstructionFailureKeepsTheEntriesMadeSoFar) {
  Instruments instruments({"A", "B", "C"});
  for (int n = 0; n < 30; ++n) {
    zuerr::Status status;
    auto failing = testsupport::AllocationHook::failingOnly(n);
    zuslid::FullyQualifiedChannelParser parser(instruments.begin(), instruments.end(), status);
    if (!testsupport::AllocationHook::failed()) {
      EXPECT_EQ(status.code, 0);
      EXPECT_EQ(parser.instrumentCount(), 3u);
      break;
    }
    EXPECT_EQ(status.code, zuapalerr_memoryFull);
    EXPECT_LT(parser.instrumentCount(), 3u);
  }
}

}  // namespace

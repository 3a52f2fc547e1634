/*
 * Checks FullyQualifiedChannelResolver over two instruments, DuvidA and DuvidB, that share one
 * channel table, together with the position calculator and the channel-list helpers. parse turns a
 * list into devices and device/channel names, and every view reads the result of the last
 * successful parse. The resolver remembers the last list text byte for byte, skips parsing an
 * identical list, and forgets the text when a parse fails. parsesAgain makes every allocation fail
 * so that a parser run can be told from a skipped one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationHook.h"
#include "cxp/resolver/FullyQualifiedChannelResolver.h"
#include "cxp/resolver/RepeatedCapabilityPositionCalculator.h"
#include "cxp/utilities/channelListUtilities.h"
#include "foundation/StatusCodes.h"
#include "zuslid/RepCapInfo.h"
#include "zuslid/channelTables.h"
#include "zuslid/testPayload.h"

namespace {

using testpayload::expectFailure;
using testpayload::member;
using testpayload::thrownBy;
using testpayload::usage;
using Names = std::vector<std::string>;

// Members are initialised in declaration order, which this code relies on. The list must exist
// before the tables that read it, the tables before the instrument array that points at them, and
// the array before the resolver built over it.
class Resolver : public ::testing::Test {
 protected:
  // Both tables share status, which must still be 0 after construction.
  void SetUp() override { ASSERT_EQ(status.code, 0); }

  zuerr::Status status;
  const std::string list = channeltables::instrumentNames();
  zuslid::RepCapInfo tableA{list.c_str(), status};
  zuslid::RepCapInfo tableB{list.c_str(), status};
  const zuslid::FullyQualifiedChannelParser::InstrumentTable instruments[2] = {{"DuvidA", &tableA},
                                                                               {"DuvidB", &tableB}};
  cxp::FullyQualifiedChannelResolver resolver{instruments, instruments + 2};
};

// Whether parse(list) ran the parser: a parser run of a non-empty list allocates, so with every
// allocation failing a run is refused and a skipped parse is not.
bool parsesAgain(cxp::FullyQualifiedChannelResolver& resolver, const char* list) {
  bool ran = false;
  try {
    // While the hook is held, a parse that allocates either throws or leaves the hook marked
    // failed. Either outcome counts as a run.
    auto failing = testsupport::AllocationHook::failingOnly(0);
    resolver.parse(list);
    ran = testsupport::AllocationHook::failed();
  } catch (const zuerr::ExceptionBase& e) {
    EXPECT_LT(e.status.code, 0);
    ran = true;
  }
  return ran;
}

// Devices are listed in the order they appear. Ranges are expanded, and "duvida" resolves to
// DuvidA while parsing. getChildChannelNames also accepts "duvidA", but containsDevice compares
// exactly.
TEST_F(Resolver, ViewsOfTheParsedList) {
  resolver.parse("DuvidB/0-2,duvida/5");
  EXPECT_EQ(resolver.getDeviceNames(), (Names{"DuvidB", "DuvidA"}));
  EXPECT_EQ(resolver.getFullyQualifiedChannelList(), "DuvidB/0,DuvidB/1,DuvidB/2,DuvidA/5");
  EXPECT_EQ(resolver.getFullyQualifiedChannelNames(),
            (Names{"DuvidB/0", "DuvidB/1", "DuvidB/2", "DuvidA/5"}));
  EXPECT_EQ(resolver.getChildChannelList("DuvidB"), "0,1,2");
  EXPECT_EQ(resolver.getChildChannelNames("duvidA"), (Names{"5"}));
  EXPECT_TRUE(resolver.containsDevice("DuvidA"));
  EXPECT_FALSE(resolver.containsDevice("duvida")) << "byte for byte";
  EXPECT_FALSE(resolver.passesChannelListUnchanged());
  expectFailure(thrownBy([&] { resolver.getChildChannelList("DuvidZ"); }),
                zumxl::kErrorDeviceEntryNotFound, "zumxl::kErrorDeviceEntryNotFound",
                "zuslid/FullyQualifiedChannelParser", usage("kUsageTypeDevice", "DuvidZ"));

  // A null list selects every channel of both instruments, 132 names ending with DuvidB's last
  // two.
  resolver.parse(nullptr);
  const std::string all = resolver.getFullyQualifiedChannelList();
  EXPECT_EQ(cxp::splitCommaSeparatedList(all.c_str()).size(), 132u);
  EXPECT_EQ(all.substr(all.size() - 31), "DuvidB/VAL_EXTERNAL,DuvidB/TRIG");
}

// Only identical bytes skip the parse. A leading space or a change of case parses again.
TEST_F(Resolver, RemembersTheLastListByteForByte) {
  resolver.parse("DuvidA/0");
  EXPECT_FALSE(parsesAgain(resolver, "DuvidA/0"));
  EXPECT_TRUE(parsesAgain(resolver, " DuvidA/0"));
  resolver.parse("DuvidA/0");
  EXPECT_TRUE(parsesAgain(resolver, "duvidA/0")) << "case matters";

  // After a null parse, an empty list counts as the same list.
  resolver.parse(nullptr);
  EXPECT_FALSE(parsesAgain(resolver, "")) << "an absent list is remembered as \"\"";
}

// "DuvidA/0-3" already contains DuvidA/2, so the explicit DuvidA/2 is refused as a duplicate.
TEST_F(Resolver, AFailedParseForgetsAndThrows) {
  resolver.parse("DuvidA/1");
  expectFailure(thrownBy([&] { resolver.parse("DuvidA/0-3,DuvidA/2"); }),
                ivierrors::ERR_DUPLICATE_CHANNEL_STRING, "statusCode",
                "zuslid/FullyQualifiedChannelParser", usage("kUsageTypeChannelName", "DuvidA/2"));
  // The same failing list fails again; the list remembered before is parsed again.
  EXPECT_TRUE(parsesAgain(resolver, "DuvidA/0-3,DuvidA/2"));
  // The failure dropped the remembered text, so even the list parsed successfully before runs
  // again.
  EXPECT_TRUE(parsesAgain(resolver, "DuvidA/1"));
  resolver.parse("DuvidA/1");
  EXPECT_EQ(resolver.getFullyQualifiedChannelList(), "DuvidA/1");

  // A channel without a device prefix is refused as an unknown channel name.
  const testpayload::Failure unknown = thrownBy([&] { resolver.parse("0"); });
  expectFailure(unknown, ivierrors::ERR_UNKNOWN_CHANNEL_NAME, "statusCode",
                "zuslid/FullyQualifiedChannelParser", usage("kUsageTypeChannelName", "0"));
  EXPECT_EQ(member(unknown.payload, "line"), "32");
  expectFailure(thrownBy([&] { resolver.parse("DuvidZ/0"); }), zumxl::kErrorDeviceEntryNotFound,
                "zumxl::kErrorDeviceEntryNotFound", "zuslid/FullyQualifiedChannelParser",
                usage("kUsageTypeDevice", "DuvidZ"));
}

// parse is called in a destructor while another exception unwinds. The duplicate failure is not
// thrown, the first exception arrives intact, and the failed list is not kept.
TEST_F(Resolver, NoThrowWhileAnotherExceptionLeaves) {
  // A failure met while the stack unwinds is dropped instead of ending the process.
  struct ParsesOnUnwind {
    cxp::FullyQualifiedChannelResolver& resolver;
    ~ParsesOnUnwind() { resolver.parse("DuvidA/0,DuvidA/0"); }
  };
  try {
    ParsesOnUnwind guard{resolver};
    throw std::runtime_error("first");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first");
  }
  EXPECT_TRUE(parsesAgain(resolver, "DuvidA/0,DuvidA/0")) << "the failed list is not remembered";
}

// getPosition gives the zero-based place of a name in the list. Matching is byte for byte, so the
// lower-case name is refused.
TEST(PositionCalculator, ExactPositionsOrUnknownName) {
  const cxp::RepeatedCapabilityPositionCalculator calculator(
      cxp::splitCommaSeparatedList("DuvidA/0,DuvidA/1,DuvidB/0"));
  EXPECT_EQ(calculator.getPosition("DuvidA/0"), 0);
  EXPECT_EQ(calculator.getPosition("DuvidB/0"), 2);
  const testpayload::Failure f = thrownBy([&] { calculator.getPosition("duvidb/0"); });
  expectFailure(f, ivierrors::ERR_UNKNOWN_CHANNEL_NAME, "ivierrors::ERR_UNKNOWN_CHANNEL_NAME",
                "cxp/resolver/RepeatedCapabilityPositionCalculator",
                usage("kUsageTypeString", "duvidb/0"));
  EXPECT_EQ(member(f.payload, "line"), "32");
}

// Items are trimmed of surrounding white space, inner spaces are kept, and empty items stay. For
// example, "" yields one empty item, while null yields none.
TEST(ChannelListUtilities, SplitAndQualify) {
  struct Case {
    const char* text;
    Names items;
  };
  const Case cases[] = {
      {"", {""}},        {"a, b", {"a", "b"}}, {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}}, {" ", {""}},          {" x y \t,\n", {"x y", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(cxp::splitCommaSeparatedList(c.text), c.items) << c.text;
  EXPECT_TRUE(cxp::splitCommaSeparatedList(nullptr).empty());
  // The device and channel are always joined with '/', even when both are empty.
  EXPECT_EQ(cxp::makeFullyQualifiedChannelName("DuvidA", "TRIG"), "DuvidA/TRIG");
  EXPECT_EQ(cxp::makeFullyQualifiedChannelName("", ""), "/");
}

// The one test of a list that names no channel: not empty, and nothing but white space (space,
// 0x09-0x0D) and commas.
TEST(ChannelListUtilities, NamesNoChannel) {
  for (const char* list : {" ", "\t", "\n", "\v", "\f", "\r", "\r\n", " \n\t ", ",", " , ", ",,"}) {
    EXPECT_TRUE(cxp::namesNoChannel(list)) << testing::PrintToString(list);
  }
  // An empty list, other control bytes and non-ASCII bytes, even a lone 0xA0 or 0x85, all count as
  // naming a channel.
  for (const char* list : {"", "0", " 0", "DuvidA/0,", ",a", "\x01", "\x0e", "\x1f", "\xa0", "\x85",
                           "\xc2\xa0", "/", "-"}) {
    EXPECT_FALSE(cxp::namesNoChannel(list)) << testing::PrintToString(list);
  }
  // The same white space is trimmed off the items of a list, and nothing else.
  EXPECT_EQ(cxp::splitCommaSeparatedList("\v\fa\r\n,\xa0"
                                         "b\x1f"),
            (Names{"a",
                   "\xa0"
                   "b\x1f"}));
}

}  // namespace

// The eight dispatch target selectors over two children, DuvidA and DuvidB (the trigger master is
// DuvidA unless a test moves it), with the session's real channel resolver.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cxp/dispatch/AllDispatchTargetSelector.h"
#include "cxp/dispatch/DeviceDispatchTargetSelector.h"
#include "cxp/dispatch/DiscreteChannelDispatchTargetSelector.h"
#include "cxp/dispatch/FirstDispatchTargetSelector.h"
#include "cxp/dispatch/MasterDispatchTargetSelector.h"
#include "cxp/dispatch/PinOrChannelDispatchTargetSelector.h"
#include "cxp/dispatch/SingleChannelDispatchTargetSelector.h"
#include "cxp/dispatch/TerminalDispatchTargetSelector.h"
#include "cxp/dispatch/findChildByDeviceName.h"
#include "cxp/resolver/FullyQualifiedChannelResolver.h"
#include "foundation/StatusCodes.h"
#include "source/vexaCXP/startup/StartupObjects.h"
#include "zuslid/RepCapInfo.h"
#include "zuslid/channelTables.h"
#include "zuslid/testPayload.h"

namespace {

using testpayload::expectFailure;
using testpayload::thrownBy;
using Selector = cxp::DispatchTargetSelectorInterface<cxp::ChildIterator>;

// Tests the eight dispatch target selectors against a fixed pair of children, DuvidA (session kA)
// and DuvidB (session kB). Each selector gets the child range and a channel list and returns
// DispatchTargets, which texts() turns into short strings so that a whole answer compares in one
// expectation. The fixture builds a real fully qualified channel resolver over two RepCapInfo
// tables made from the same instrument names, and a StubMaster that the master selector reads.
// Table-driven tests check the targets each selector picks; the others check refusals through
// expectFailure (code, constant, raising file and usage items) and the helpers
// findChildByDeviceName and addDeviceAndChannel.
constexpr ViSession kA = 0x1001;
constexpr ViSession kB = 0x1002;

// Targets as "vi:device:channels" texts, so that a whole answer compares in one line.
std::vector<std::string> texts(const std::vector<cxp::DispatchTarget>& targets) {
  std::vector<std::string> out;
  for (const cxp::DispatchTarget& t : targets)
    out.push_back(std::to_string(t.vi - 0x1000) + ":" + t.deviceName + ":" + t.channelList);
  return out;
}

// Builds one usage item as a failure payload lists it, for composing the expected items arrays.
std::string usageItem(const std::string& key, const std::string& value) {
  return "{\"type\":\"usage\",\"usage\":\"" + key + "\",\"value\":\"" + value +
         "\",\"value_type\":\"string\"}";
}

// The empty item that sits between the device or channel items and the specified-value item in
// several payloads.
const std::string kEmpty = "{\"type\":\"empty\"}";

// The master selector asks this stub for the trigger master; tests change the field directly
// instead of calling setMaster.
class StubMaster : public cxp::MigratableTriggerMasterInterface {
 public:
  ViSession getMaster() const override { return master; }
  void setMaster(ViSession next) override { master = next; }
  ViSession master = kA;
};

class Selectors : public ::testing::Test {
 protected:
  std::vector<std::string> select(Selector& selector, const std::string& channels) {
    // Every selector is given both children, in order A then B.
    return texts(selector.select(children.cbegin(), children.cend(), channels));
  }

  // Members are initialized in declaration order: status and names come before the tables that use
  // them, the tables before instruments, and instruments before resolver, so reordering them would
  // read members that are not yet built.
  zuerr::Status status;
  const std::string names = channeltables::instrumentNames();
  zuslid::RepCapInfo tableA{names.c_str(), status};
  zuslid::RepCapInfo tableB{names.c_str(), status};
  const zuslid::FullyQualifiedChannelParser::InstrumentTable instruments[2] = {{"DuvidA", &tableA},
                                                                               {"DuvidB", &tableB}};
  cxp::FullyQualifiedChannelResolver resolver{instruments, instruments + 2};
  StubMaster master;
  const std::vector<cxp::ChildSessionInfo> children = {{kA, "DuvidA", "", "opts A"},
                                                       {kB, "DuvidB", "", "opts B"}};

  cxp::AllDispatchTargetSelector<cxp::ChildIterator> all;
  cxp::DeviceDispatchTargetSelector<cxp::ChildIterator, false> device{resolver};
  cxp::DiscreteChannelDispatchTargetSelector<cxp::ChildIterator> discrete{resolver};
  cxp::FirstDispatchTargetSelector<cxp::ChildIterator> first;
  cxp::MasterDispatchTargetSelector<cxp::ChildIterator> masterSelector{master};
  cxp::PinOrChannelDispatchTargetSelector<cxp::ChildIterator> pinOrChannel{resolver};
  cxp::SingleChannelDispatchTargetSelector<cxp::ChildIterator> single{resolver};
  // The special terminal values come from the startup list; lists made only of these values
  // dispatch to no child.
  cxp::TerminalDispatchTargetSelector<cxp::ChildIterator, const char* const*> terminal{
      vexacxp::startup::specialTerminalValuesBegin(), vexacxp::startup::specialTerminalValuesEnd()};
};

using Names = std::vector<std::string>;

TEST_F(Selectors, ChooseTheirTargets) {
  struct Case {
    Selector* selector;
    const char* channels;
    Names targets;
  };
  // The device selector keeps the caller's order and duplicates, and blanks alone name every
  // device. The discrete selector answers in child order but keeps the caller's order within a
  // child (B/1 before B/0). The first selector hands the list unchanged to the first child. The
  // pin-or-channel selector groups per child, drops the device prefix and joins with commas. The
  // terminal selector matches the instrument case-insensitively, and an unknown instrument gives
  // no target.
  const Case cases[] = {
      {&all, "", {"1:DuvidA:", "2:DuvidB:"}},
      {&device, "", {"1:DuvidA:", "2:DuvidB:"}},
      {&device, "duvidb, DUVIDA", {"2:DuvidB:", "1:DuvidA:"}},
      {&device, "DuvidA,DuvidA", {"1:DuvidA:", "1:DuvidA:"}},
      {&device, "   ", {"1:DuvidA:", "2:DuvidB:"}},
      {&discrete,
       "DuvidB/1,DuvidA/0,DuvidB/0",
       {"1:DuvidA:DuvidA/0", "2:DuvidB:DuvidB/1", "2:DuvidB:DuvidB/0"}},
      {&first, "anything at all", {"1:DuvidA:anything at all"}},
      {&first, "", {"1:DuvidA:"}},
      {&masterSelector, "", {"1:DuvidA:"}},
      {&pinOrChannel, "DuvidB/1,DuvidA/0,DuvidB/0", {"1:DuvidA:0", "2:DuvidB:1,0"}},
      {&pinOrChannel, "DuvidB/1", {"2:DuvidB:1"}},
      {&pinOrChannel, "", {"1:DuvidA:", "2:DuvidB:"}},
      {&single, "DuvidB/1", {"2:DuvidB:1"}},
      {&single, "duvidb/1", {"2:DuvidB:1"}},
      {&terminal, "", {}},
      {&terminal, "val_immediate", {}},
      {&terminal, "VAL_SW_TRIG_FUNC", {}},
      {&terminal, "/duvidb/PFI0", {"2:DuvidB:"}},
      {&terminal, "/DuvidC/PFI0", {}},
      {&terminal, "/DuvidA/PFI0, /DuvidB/PFI1", {"1:DuvidA:", "2:DuvidB:"}},
      {&terminal, "/DuvidB/PFI0,/DuvidB/PFI1", {"2:DuvidB:", "2:DuvidB:"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(select(*c.selector, c.channels), c.targets) << "channels '" << c.channels << "'";
}

TEST_F(Selectors, MasterFollowsTheTriggerMaster) {
  // The master selector returns the child whose session equals getMaster(); a session that no
  // child has yields an empty answer rather than a failure.
  master.master = kB;
  EXPECT_EQ(select(masterSelector, ""), (Names{"2:DuvidB:"}));
  master.master = 0x1234;  // no child has it
  EXPECT_EQ(select(masterSelector, ""), Names{});
}

TEST_F(Selectors, RefuseWhatTheyCannotDispatch) {
  const std::string dev = "cxp/dispatch/DeviceDispatchTargetSelector";
  struct Case {
    Selector* selector;
    const char* channels;
    std::int32_t code;
    std::string constant;
    std::string file;
    std::string items;
  };
  // For "DuvidA," the device item names the empty trailing entry, while the specified value is the
  // whole list as given.
  const Case cases[] = {
      {&all, " ", static_cast<std::int32_t>(0xBFFA0045u),
       "ivierrors::ERR_REPEATED_CAPABILITY_NAME_NOT_ALLOWED",
       "cxp/dispatch/AllDispatchTargetSelector", "[" + usageItem("kUsageTypeString", " ") + "]"},
      {&device, "DuvidA/0", static_cast<std::int32_t>(0xBFFA8BFCu),
       "cxp::errors::kErrorUseDeviceNameNotChannelName", dev,
       "[" + usageItem("kUsageTypeChannel", "DuvidA/0") + "]"},
      {&device, "DuvidC", static_cast<std::int32_t>(0xBFFA917Fu),
       "zumxl::kErrorDeviceEntryNotFound", dev,
       "[" + usageItem("kUsageTypeDevice", "DuvidC") + "," + kEmpty + "," +
           usageItem("kUsageTypeSpecifiedValue", "DuvidC") + "]"},
      {&device, "DuvidA,", static_cast<std::int32_t>(0xBFFA917Fu),
       "zumxl::kErrorDeviceEntryNotFound", dev,
       "[" + usageItem("kUsageTypeDevice", "") + "," + kEmpty + "," +
           usageItem("kUsageTypeSpecifiedValue", "DuvidA,") + "]"},
      {&masterSelector, "0", static_cast<std::int32_t>(0xBFFA0045u),
       "ivierrors::ERR_CHANNEL_NAME_NOT_ALLOWED", "cxp/dispatch/MasterDispatchTargetSelector",
       "[" + usageItem("kUsageTypeString", "0") + "]"},
      {&single, "DuvidA/0,DuvidA/1", static_cast<std::int32_t>(0xBFFA8BF5u),
       "cxp::errors::kErrorFunctionRequiresSingleChannel",
       "cxp/dispatch/SingleChannelDispatchTargetSelector",
       "[" + usageItem("kUsageTypeChannelNames", "DuvidA/0,DuvidA/1") + "," + kEmpty + "," +
           usageItem("kUsageTypeSpecifiedValue", "DuvidA/0,DuvidA/1") + "]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    expectFailure(thrownBy([&] { select(*c.selector, c.channels); }), c.code, c.constant, c.file,
                  c.items);
  }
  // Line numbers of the raise sites.
  const auto line = [&](Selector& s, const char* channels) {
    // Reads the "line" member of the payload, so each expectation ties a refusal to one raise site
    // inside its selector's file.
    return testpayload::member(thrownBy([&] { select(s, channels); }).payload, "line");
  };
  EXPECT_EQ(line(all, " "), "34");
  EXPECT_EQ(line(device, "DuvidA/0"), "111");
  EXPECT_EQ(line(device, "DuvidC"), "118");
  EXPECT_EQ(line(masterSelector, "0"), "47");
  EXPECT_EQ(line(single, "DuvidA/0,DuvidA/1"), "45");
  EXPECT_EQ(line(terminal, "PFI0"), "78");
}

// A list that names no channel (blanks and commas) is an unknown channel name in every selector
// that takes channels, before the resolver is asked; the selectors of instruments, terminals and
// the whole session keep their own answers.
TEST_F(Selectors, ListsNamingNoChannelAreUnknownChannelNames) {
  const struct {
    const char* list;
    // The failure shows control characters escaped, so named holds the escaped form that is
    // searched for.
    const char* named;  // the list as the failure names it
  } lists[] = {{" ", " "}, {"\t\n", "\\t\\n"}, {"\r\n", "\\r\\n"}, {",", ","}, {" , ", " , "}};
  for (const auto& list : lists) {
    for (Selector* s : std::initializer_list<Selector*>{&discrete, &pinOrChannel, &single}) {
      SCOPED_TRACE(list.named);
      // A list remembered before: the refusal leaves the resolver alone.
      resolver.parse("DuvidB/1");
      const testpayload::Failure f = thrownBy([&] { select(*s, list.list); });
      expectFailure(f, ivierrors::ERR_UNKNOWN_CHANNEL_NAME, "ivierrors::ERR_UNKNOWN_CHANNEL_NAME",
                    "cxp/utilities/channelListUtilities",
                    "[" + usageItem("kUsageTypeChannelName", list.named) + "]");
      EXPECT_EQ(resolver.getFullyQualifiedChannelList(), "DuvidB/1");
    }
    // The whole-session and master selectors refuse with the code they use in
    // RefuseWhatTheyCannotDispatch, and the terminal selector with its no-instrument code.
    EXPECT_EQ(thrownBy([&] { select(all, list.list); }).code,
              static_cast<std::int32_t>(0xBFFA0045u));
    EXPECT_EQ(thrownBy([&] { select(masterSelector, list.list); }).code,
              static_cast<std::int32_t>(0xBFFA0045u));
    EXPECT_EQ(thrownBy([&] { select(terminal, list.list); }).code,
              static_cast<std::int32_t>(0xBFFA8BF6u));
  }
  // Blanks alone name every instrument for the selector of instruments.
  EXPECT_EQ(select(device, "\t\n"), (Names{"1:DuvidA:", "2:DuvidB:"}));
  // "" keeps its meaning of every channel.
  EXPECT_EQ(select(discrete, "").size(), 132u);
}

TEST_F(Selectors, SingleChannelNeedsExactlyOne) {
  // "" selects every channel of both instruments: 132 names, never one.
  const testpayload::Failure f = thrownBy([&] { select(single, ""); });
  EXPECT_EQ(f.code, static_cast<std::int32_t>(0xBFFA8BF5u));
  // The refusal carries the whole expanded list, so a channel late in DuvidB's table appears in
  // the payload.
  EXPECT_NE(f.payload.find("DuvidB/TRIG"), std::string::npos) << f.payload;
}

TEST_F(Selectors, TerminalItemsMustNameTheirInstrument) {
  // Each list has an item without a "/instrument/" prefix, a blank before a special value, or an
  // empty trailing item; the usage value is always the whole list.
  for (const char* bad :
       {"PFI0", "/ab", "/DuvidA", " VAL_IMMEDIATE", "/DuvidA/PFI0,PFI1", "/DuvidA/PFI0,", "//"}) {
    SCOPED_TRACE(bad);
    expectFailure(thrownBy([&] { select(terminal, bad); }), static_cast<std::int32_t>(0xBFFA8BF6u),
                  "cxp::errors::kErrorNoInstrumentSpecifiedInTerminalName",
                  "cxp/dispatch/TerminalDispatchTargetSelector",
                  "[" + usageItem("kUsageTypeString", bad) + "]");
  }
}

TEST_F(Selectors, ResolverFailuresPassUnchanged) {
  // A channel the instrument lacks: the resolver's own refusal, whichever selector parses.
  for (Selector* s : std::initializer_list<Selector*>{&discrete, &pinOrChannel, &single}) {
    // DuvidA/99 reaches the resolver, and its negative code and zuslid file pass through each
    // parsing selector unchanged.
    const testpayload::Failure f = thrownBy([&] { select(*s, "DuvidA/99"); });
    EXPECT_LT(f.code, 0);
    EXPECT_EQ(testpayload::member(f.payload, "file").rfind("zuslid/", 0), 0u) << f.payload;
  }
}

TEST(FindChildByDeviceName, IgnoresCaseAndAnswersLastWhenAbsent) {
  // The search ignores case and returns the first match, so "DUVIDB" finds vi 2 and not 3; an
  // absent or empty name returns the end iterator.
  const std::vector<cxp::ChildSessionInfo> children = {
      {1, "DuvidA", "", ""}, {2, "DuvidB", "", ""}, {3, "duvidb", "", ""}};
  EXPECT_EQ(cxp::findChildByDeviceName(children.cbegin(), children.cend(), "duvida")->vi, 1u);
  EXPECT_EQ(cxp::findChildByDeviceName(children.cbegin(), children.cend(), "DUVIDB")->vi, 2u);
  EXPECT_EQ(cxp::findChildByDeviceName(children.cbegin(), children.cend(), "DuvidC"),
            children.cend());
  EXPECT_EQ(cxp::findChildByDeviceName(children.cbegin(), children.cend(), ""), children.cend());
}

TEST(AddDeviceAndChannel, NamesTheChannelsOnlyWhenThereAreSome) {
  for (const bool withChannels : {false, true}) {
    zuerr::Status s;
    s.setCode(-1);
    zuerr::OrderedDataWriter writer = zuerr::openOrderedData(zuerr::kTranslatorName, s);
    // The session 7 is not written; the device item is always written, the channel item only for a
    // non-empty list, and addEmpty appends the empty item last.
    zuerr::addDeviceAndChannel(writer, {7, "DuvidB", withChannels ? "0,1" : ""}).addEmpty();
    std::string expected = "[" + usageItem("kUsageTypeDevice", "DuvidB") + ",";
    if (withChannels) expected += usageItem("kUsageTypeChannelName", "0,1") + ",";
    EXPECT_EQ(testpayload::orderedData(s.json), expected + kEmpty + "]");
  }
}

}  // namespace

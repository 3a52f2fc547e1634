// The attribute write operations over real children (simulated digitizers DuvidA and DuvidB under
// a parent made in the engine), with a selector that yields fixed targets, and the two steps
// that a write may run first or instead: the trigger master following a source, and the signal
// table of signal export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DigitizerLog.h"
#include "cxp/attribute/attributeOperations.h"
#include "cxp/children/Children.h"
#include "cxp/error/DispatchStatusesHandler.h"
#include "device_standin.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "source/vexaCXP/routing/exportSignal.h"
#include "source/vexaCXP/session/attributeRules.h"
#include "source/vexaCXP/triggers/migrateTriggerMaster.h"
#include "zuslid/testPayload.h"

namespace {

using Library = vexa_wrapper::VexaLibraryInterface;
using cxp::ReadQueue;
using testpayload::expectFailure;
using testpayload::member;
using testpayload::thrownBy;

constexpr int32_t kSetByUserDiffers = static_cast<int32_t>(0xBFFA9193u);
constexpr ViAttr kRangeCheck = 1050002;
constexpr ViAttr kSyncEnabled = 1100145;

// Selector that ignores the child range and channel text it is given and returns targets as set. A
// non-zero failWith makes it throw that code before calls is incremented, so calls counts only
// selections that returned.
class FixedSelector : public cxp::AttributeSelector {
 public:
  std::vector<cxp::DispatchTarget> select(cxp::ChildIterator /*first*/, cxp::ChildIterator /*last*/,
                                          const std::string& /*channels*/) override {
    if (failWith != 0) {
      static const zuerr::SourceLocation kLocation = {"test/selector", 1, VEXA_COMPONENT, "code"};
      zuerr::throwError(failWith, kLocation);
    }
    ++calls;
    return targets;
  }
  std::vector<cxp::DispatchTarget> targets;
  int32_t failWith = 0;
  int calls = 0;
};

using testpayload::deviceItem;
// Builds the usage item the merger reports for one child's flag, with the value as a uint32_t. For
// example, uint32Value(1) is the item with value "1".
std::string uint32Value(unsigned value) {
  return testpayload::usageItem("kUsageTypeValue", std::to_string(value), "uint32_t");
}
// Placeholder item that separates the two devices' entries in the expected merger payload.
const std::string kEmpty = testpayload::kEmptyItem;

// Resets the simulated digitizer before Family::SetUp and again after Family::TearDown.
class WriteOperations : public children::Family {
 protected:
  void SetUp() override {
    digitizer.reset();
    Family::SetUp();
  }
  void TearDown() override {
    Family::TearDown();
    digitizer.reset();
  }
  // Must run before any use of a, b or handler. It opens the two children and points the selector
  // at both, DuvidA first, then builds the statuses handler over the parent.
  void openBoth() {
    a = open("DuvidA");
    b = open("DuvidB");
    selector.targets = {{a, "DuvidA", ""}, {b, "DuvidB", ""}};
    handler = std::make_unique<cxp::StatusesHandler>(children::ivi(), children::vexa(), parent);
  }
  // Keeps the logged calls of one function, in the order the log holds them.
  std::vector<DigitizerCall> callsOf(const std::string& function) const {
    std::vector<DigitizerCall> out;
    for (const DigitizerCall& c : log.calls())
      if (c.function == function) out.push_back(c);
    return out;
  }

  children::Digitizer digitizer;
  DigitizerLog log{digitizer.handle(), "vexaDMF_"};
  FixedSelector selector;
  std::unique_ptr<cxp::StatusesHandler> handler;
  // Stays empty. FixedSelector ignores the iterator range, so every operation here is handed an
  // empty child range.
  std::vector<cxp::ChildSessionInfo> infos;
  ViSession a = 0, b = 0;
};

// Only DuvidA gets the attribute set to true, so the two children answer 1 and 0. The equal-output
// merger then throws, naming each device with its value.
TEST_F(WriteOperations, SetByUserDisagreementNamesBothTargetsAsUnsigned) {
  openBoth();
  ASSERT_EQ(0, children::vexa().vexa_SetAttributeViBoolean(a, "", kRangeCheck, VI_TRUE));
  ViBoolean flag = 7;
  const auto failure = thrownBy([&] {
    cxp::attributeWasSetByUser(children::vexa(), *handler, selector, infos.cbegin(), infos.cend(),
                               "", kRangeCheck, &flag);
  });
  expectFailure(failure, kSetByUserDiffers, "errorCode", "cxp/output/EnsureEqualOutputMerger",
                "[" + deviceItem("DuvidA") + "," + uint32Value(1) + "," + kEmpty + "," +
                    deviceItem("DuvidB") + "," + uint32Value(0) + "]");
  // Pins the source line the merger records. The flag keeps its sentinel 7 because the failing
  // query writes nothing back.
  EXPECT_EQ("68", member(failure.payload, "line"));
  EXPECT_EQ(7, flag);
}

// With the target list cleared, the three operations each make no child call and leave the output
// flag alone. setAttribute also accepts a null channel list here.
TEST_F(WriteOperations, NoTargetCallsNoChildAndKeepsTheFlag) {
  openBoth();
  selector.targets.clear();
  // Snapshot of the log size. An unchanged size afterwards shows that no child function was
  // called.
  const size_t before = log.calls().size();
  ViBoolean flag = 7;
  cxp::attributeWasSetByUser(children::vexa(), *handler, selector, infos.cbegin(), infos.cend(), "",
                             kRangeCheck, &flag);
  cxp::setAttribute<ViBoolean, ReadQueue::Parallel>(
      children::vexa(), *handler, &Library::vexa_SetAttributeViBoolean, selector, infos.cbegin(),
      infos.cend(), nullptr, kSyncEnabled, VI_TRUE);
  cxp::resetAttribute<ReadQueue::Serial>(children::vexa(), *handler, &Library::vexa_ResetAttribute,
                                         selector, infos.cbegin(), infos.cend(), "", kSyncEnabled);
  EXPECT_EQ(7, flag);
  EXPECT_EQ(before, log.calls().size());
}

// The selector throws before any target exists. Its code comes out unchanged, and not a single
// child write is logged.
TEST_F(WriteOperations, ASelectorRefusalWritesNothing) {
  openBoth();
  selector.failWith = static_cast<int32_t>(0xBFFA0045u);
  const size_t before = log.calls().size();
  const auto failure = thrownBy([&] {
    cxp::setAttribute<ViBoolean, ReadQueue::Serial>(
        children::vexa(), *handler, &Library::vexa_SetAttributeViBoolean, selector, infos.cbegin(),
        infos.cend(), "DuvidA/0", kSyncEnabled, VI_TRUE);
  });
  EXPECT_EQ(static_cast<int32_t>(0xBFFA0045u), failure.code);
  EXPECT_EQ(before, log.calls().size());
}

// Targets are given in reverse order, DuvidB before DuvidA, to show that the serial queue follows
// target order and not open order.
TEST_F(WriteOperations, SerialWritesFollowTargetOrderOnTheCallingThreadWithTheValueUnchanged) {
  openBoth();
  selector.targets = {{b, "DuvidB", ""}, {a, "DuvidA", ""}};
  cxp::setAttribute<ViBoolean, ReadQueue::Serial>(
      children::vexa(), *handler, &Library::vexa_SetAttributeViBoolean, selector, infos.cbegin(),
      infos.cend(), "", kSyncEnabled, 2);
  const std::vector<DigitizerCall> sets = callsOf("SetAttributeViBoolean");
  ASSERT_EQ(2u, sets.size());
  EXPECT_EQ("DuvidB", sets[0].resource);
  EXPECT_EQ("DuvidA", sets[1].resource);
  for (const DigitizerCall& c : sets) {
    EXPECT_EQ("2", c.value);
    // Each serial write runs on the test's own thread.
    EXPECT_EQ(static_cast<unsigned long long>(pthread_self()), c.thread);
  }
}

// A third child is added and DuvidB is set to refuse the write with a fixed status.
TEST_F(WriteOperations, AFailingChildIsRaisedWithItsDeviceAfterEveryChildIsWritten) {
  openBoth();
  const ViSession c = open("DuvidC");
  selector.targets.push_back({c, "DuvidC", ""});
  ASSERT_EQ(0,
            digitizer.control<vexa_device_setResourceStatus_fn>("setResourceStatus")(
                "DuvidB", "SetAttributeViBoolean", static_cast<ViStatus>(0xBFFA4100u), "refused"));
  // The parallel queue still writes all three children and then raises DuvidB's status, with
  // DuvidB named in the ordered data.
  const auto failure = thrownBy([&] {
    cxp::setAttribute<ViBoolean, ReadQueue::Parallel>(
        children::vexa(), *handler, &Library::vexa_SetAttributeViBoolean, selector, infos.cbegin(),
        infos.cend(), "", kSyncEnabled, VI_TRUE);
  });
  EXPECT_EQ(static_cast<int32_t>(0xBFFA4100u), failure.code);
  EXPECT_NE(std::string::npos, testpayload::orderedData(failure.payload).find(deviceItem("DuvidB")))
      << failure.payload;
  // Three logged writes, the refused one among them, show that the failure did not stop the other
  // children.
  EXPECT_EQ(3u, callsOf("SetAttributeViBoolean").size());
}

// A trigger master that only records where it was asked to move.
class RecordingMaster : public cxp::MigratableTriggerMasterInterface {
 public:
  // moves records every setMaster call, so an empty vector means the master was never moved. The
  // master starts at session 1.
  ViSession getMaster() const override { return master; }
  void setMaster(ViSession newMaster) override {
    moves.push_back(newMaster);
    master = newMaster;
  }
  ViSession master = 1;
  std::vector<ViSession> moves;
};

// Child manager with an empty range whose open and close do nothing. The selectors ignore the
// range anyway.
class NoChildren : public cxp::ChildSessionManagerInterface {
 public:
  cxp::ChildIterator begin() const override { return infos.cbegin(); }
  cxp::ChildIterator end() const override { return infos.cend(); }
  void openChildSessions(bool) override {}
  void closeChildSessions() override {}
  std::vector<cxp::ChildSessionInfo> infos;
};

// The channel rule is asked first. Exactly one target moves the master there. When the channel
// selector throws the unknown-channel code, the terminal rule is asked once, and again only a
// single target moves. For example, terminals {2, 2} name the same session twice, yet leave the
// master alone, because two targets are counted, not distinct sessions.
TEST(MigrateTriggerMaster, OnlyOneTargetMovesTheMaster) {
  struct Case {
    const char* name;
    int32_t channelFailure;
    std::vector<ViSession> channelTargets;
    std::vector<ViSession> terminalTargets;
    std::vector<ViSession> moves;
  };
  const int32_t kUnknownChannel = static_cast<int32_t>(0xBFFA8BFAu);
  const Case cases[] = {
      {"one instrument's channels", 0, {2}, {}, {2}},
      {"two instruments' channels", 0, {1, 2}, {}, {}},
      {"a terminal of one instrument", kUnknownChannel, {}, {2}, {2}},
      {"two terminals", kUnknownChannel, {}, {2, 2}, {}},
      {"a special value", kUnknownChannel, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoChildren children;
    RecordingMaster master;
    FixedSelector channels, terminals;
    channels.failWith = c.channelFailure;
    for (ViSession vi : c.channelTargets) channels.targets.push_back({vi, "Dev", ""});
    for (ViSession vi : c.terminalTargets) terminals.targets.push_back({vi, "Dev", ""});
    vexacxp::migrateTriggerMaster("src", children, master, channels, terminals);
    EXPECT_EQ(c.moves, master.moves);
    // The terminal selector is consulted exactly when the channel selector failed.
    EXPECT_EQ(c.channelFailure == 0 ? 0 : 1, terminals.calls);
  }
}

// When both rules refuse with their own codes, the source is refused with an invalid-value code
// that carries the source text exactly as given. The master is not moved.
TEST(MigrateTriggerMaster, ASourceWithoutItsInstrumentIsRefusedAsGiven) {
  NoChildren children;
  RecordingMaster master;
  FixedSelector channels, terminals;
  channels.failWith = static_cast<int32_t>(0xBFFA8BFAu);
  terminals.failWith = static_cast<int32_t>(0xBFFA8BF6u);
  const auto failure = thrownBy(
      [&] { vexacxp::migrateTriggerMaster("PFI1", children, master, channels, terminals); });
  expectFailure(
      failure, static_cast<int32_t>(0xBFFA40BBu),
      "((((-2147483647L-1) + 0x3FFA0000L) + 0x4000) + 187L)", "triggers/migrateTriggerMaster",
      R"([{"type":"usage","usage":"kUsageTypeInvalidValue","value":"PFI1","value_type":"string"}])");
  EXPECT_EQ("100", member(failure.payload, "line"));
  EXPECT_TRUE(master.moves.empty());

  // Any other refusal of the terminal rule passes unchanged.
  terminals.failWith = static_cast<int32_t>(0xBFFA0010u);
  EXPECT_EQ(static_cast<int32_t>(0xBFFA0010u), thrownBy([&] {
                                                 vexacxp::migrateTriggerMaster(
                                                     "PFI1", children, master, channels, terminals);
                                               }).code);
}

// Each known signal code maps to one terminal attribute id, and code 0 maps to 0. Every other code
// throws invalid-value with the signal reported as an int32_t. That includes gaps inside the
// table, such as 8, 9, 11 and 12, codes past either end, and negative codes.
TEST(ExportSignal, EachCodeNamesItsTerminalAttribute) {
  const std::pair<int32_t, ViAttr> known[] = {
      {0, 0},       {1, 1150098}, {2, 1150097},  {3, 1150101},  {4, 1150099},   {5, 1150109},
      {6, 1150112}, {7, 1150110}, {10, 1150111}, {13, 1150129}, {100, 1150003}, {101, 1150091}};
  for (const auto& [signal, id] : known) EXPECT_EQ(id, vexacxp::exportSignalAttribute(signal));
  for (int32_t signal : {8, 9, 11, 12, 14, 99, 102, -1}) {
    SCOPED_TRACE(signal);
    const auto failure = thrownBy([&] { vexacxp::exportSignalAttribute(signal); });
    expectFailure(failure, static_cast<int32_t>(0xBFFA0010u), "ivierrors::ERR_INVALID_VALUE",
                  "routing/exportSignal",
                  R"([{"type":"usage","usage":"kUsageTypeValidValues","value":)" +
                      std::to_string(signal) + R"(,"value_type":"int32_t"}])");
  }
}

// The code and the form of the id in a refusal depend on the table and on what find returns for
// that id. Some ids are reported as quoted int64_t text, others as a plain uint32_t or int32_t
// number. For example, 0xFFFFFFFF appears as 4294967295 of type uint32_t.
TEST(WriteRules, RefusalsCarryTheIdInTheFormOfTheirKind) {
  namespace rules = vexacxp::attributerules;
  struct Case {
    const rules::Table* table;
    uint32_t id;
    uint32_t code;
    const char* usage;
  };
  const Case cases[] = {
      {&rules::kResetAttribute, 1150446, 0xBFFA0012u,
       R"("value":"1150446","value_type":"int64_t")"},
      {&rules::kResetAttribute, 0xFFFFFFFFu, 0xBFFA000Cu,
       R"("value":4294967295,"value_type":"uint32_t")"},
      {&rules::kResetAttribute, 1050101, 0xBFFA000Cu, R"("value":1050101,"value_type":"uint32_t")"},
      {&rules::kSetAttributeViInt32, 1250001, 0xBFFA000Cu,
       R"("value":1250001,"value_type":"uint32_t")"},
      {&rules::kSetAttributeViString, 1050007, 0xBFFA000Du,
       R"("value":1050007,"value_type":"int32_t")"},
      {&rules::kSetAttributeViBoolean, 1100146, 0xBFFA0012u,
       R"("value":"1100146","value_type":"int64_t")"},
      {&rules::kAttributeWasSetByUser, 1050203, 0xBFFA000Du,
       R"("value":1050203,"value_type":"int32_t")"},
      {&rules::kAttributeWasSetByUser, 1150106, 0xBFFA0012u,
       R"("value":"1150106","value_type":"int64_t")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const auto failure =
        thrownBy([&] { rules::refuse(*c.table, rules::find(*c.table, c.id), c.id); });
    EXPECT_EQ(static_cast<int32_t>(c.code), failure.code);
    EXPECT_EQ(std::string(R"([{"type":"usage","usage":"kUsageTypeAttributeId",)") + c.usage + "}]",
              testpayload::orderedData(failure.payload));
  }
}

}  // namespace

// Attribute writes of a multi-instrument session through libvexa's public C interface: set,
// reset, the set-by-user query, the trigger master following the trigger source, and signal
// export. What reached the children is read from the simulated digitizer's call log.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SimSessions.h"
#include "simulated_digitizer.h"

namespace {

constexpr ViStatus kInvalidAttribute = static_cast<ViStatus>(0xBFFA000Cu);
constexpr ViStatus kNotWritable = static_cast<ViStatus>(0xBFFA000Du);
constexpr ViStatus kInvalidValue = static_cast<ViStatus>(0xBFFA0010u);
constexpr ViStatus kNotSupported = static_cast<ViStatus>(0xBFFA0012u);
constexpr ViStatus kChannelNameNotAllowed = static_cast<ViStatus>(0xBFFA0045u);
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr ViStatus kNoInstrumentInTerminal = static_cast<ViStatus>(0xBFFA8BF6u);
constexpr ViStatus kSourceNeedsInstrument = static_cast<ViStatus>(0xBFFA40BBu);
constexpr ViStatus kSetByUserDiffers = static_cast<ViStatus>(0xBFFA9193u);
constexpr ViStatus kChildError = static_cast<ViStatus>(0xBFFA4100u);
constexpr ViStatus kChildWarning = static_cast<ViStatus>(0x3FFA4101);

// Attribute ids; the trailing notes name the rule a write follows.
constexpr ViAttr kRangeCheck = 1050002;
constexpr ViAttr kVerticalRange = 1250001;  // PinOrChannel
constexpr ViAttr kTriggerType = 1250012;    // Master
constexpr ViAttr kTriggerSource = 1250013;  // migrates first
constexpr ViAttr kTriggerDelay = 1250015;   // All
constexpr ViAttr kTriggerLevel = 1250017;   // Master
constexpr ViAttr kArmRefTrigSrc = 1150095;  // terminal check, Master

using sim::Sim2;
using sim::Sim3;

// Caller's thread id as the log records it, to check which calls ran on the caller's thread.
unsigned long long self() { return static_cast<unsigned long long>(pthread_self()); }

// The code pending on vi, left on its record.
ViStatus pendingCode(ViSession vi) {
  ViStatus code = 0;
  // A size of 0 and VI_NULL ask for the code alone, without its description.
  vexa_GetError(vi, &code, 0, VI_NULL);
  return code;
}

// The calls of one kind made since `from`, in call order.
std::vector<DigitizerCall> callsSince(const sim::Digitizer& digitizer, std::size_t from,
                                      const std::string& function) {
  std::vector<DigitizerCall> out;
  const std::vector<DigitizerCall> all = digitizer.calls();
  // An empty function matches every call, to follow a whole sequence of gets, resets and sets.
  for (std::size_t i = from; i < all.size(); ++i)
    if (function.empty() || all[i].function == function) out.push_back(all[i]);
  return out;
}

std::vector<std::string> resourcesOf(const std::vector<DigitizerCall>& calls) {
  std::vector<std::string> out;
  for (const DigitizerCall& c : calls) out.push_back(c.resource);
  return out;
}

// The child session of resource, taken from the calls made while the session opened.
ViSession childOf(const sim::Digitizer& digitizer, const std::string& resource) {
  // The first logged call of the resource with a nonzero session gives its child session; 0 if no
  // call carries one.
  for (const DigitizerCall& c : digitizer.calls())
    if (c.resource == resource && c.vi != 0) return c.vi;
  return 0;
}

// The resource that holds the trigger master: the one child a reset of a master attribute reaches.
std::string master(ViSession vi, const sim::Digitizer& digitizer) {
  // As a side effect this resets the trigger level on the master; a count other than one comes
  // back as e.g. "(2)", so a failed comparison shows how many children were reached.
  const std::size_t before = digitizer.callCount();
  EXPECT_EQ(VI_SUCCESS, vexa_ResetAttribute(vi, "", kTriggerLevel));
  const std::vector<DigitizerCall> resets = callsSince(digitizer, before, "ResetAttribute");
  return resets.size() == 1 ? resets.front().resource : "(" + std::to_string(resets.size()) + ")";
}

TEST_F(Sim2, ResetRefusalsCallNoChild) {
  struct Case {
    ViAttr id;
    ViStatus status;
  };
  // Each refused id leaves the call count as it was, whatever the refusal.
  const Case cases[] = {{1050203, kNotWritable},          {1150104, kNotWritable},
                        {1100107, kNotSupported},         {1150446, kNotSupported},
                        {0xFFFFFFFFu, kInvalidAttribute}, {1050101, kInvalidAttribute}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::size_t before = digitizer.callCount();
    EXPECT_EQ(c.status, vexa_ResetAttribute(vi, "", c.id));
    EXPECT_EQ(before, digitizer.callCount());
  }
}

TEST_F(Sim2, ResetFollowsTheSelectorOfItsRule) {
  std::size_t before = digitizer.callCount();
  // A channel list gives one reset per named channel, in list order and on the caller's thread,
  // each carrying its channel.
  EXPECT_EQ(VI_SUCCESS, vexa_ResetAttribute(vi, "DevA/0,DevB/1", kVerticalRange));
  std::vector<DigitizerCall> resets = callsSince(digitizer, before, "ResetAttribute");
  ASSERT_EQ(2u, resets.size());
  EXPECT_EQ("DevA", resets[0].resource);
  EXPECT_EQ("0", resets[0].channel);
  EXPECT_EQ("DevB", resets[1].resource);
  EXPECT_EQ("1", resets[1].channel);
  for (const DigitizerCall& c : resets) {
    EXPECT_EQ(kVerticalRange, c.attributeId);
    EXPECT_EQ(self(), c.thread);
  }

  before = digitizer.callCount();
  // Every child is reset; whether a child resets a channel attribute without a channel is its own
  // answer.
  vexa_ResetAttribute(vi, "", kVerticalRange);
  EXPECT_EQ((std::vector<std::string>{"DevA", "DevB"}),
            resourcesOf(callsSince(digitizer, before, "ResetAttribute")));

  before = digitizer.callCount();
  // A master attribute refuses a channel without calling any child, and the master is still DevA
  // afterwards.
  EXPECT_EQ(kChannelNameNotAllowed, vexa_ResetAttribute(vi, "DevA/0", kTriggerLevel));
  EXPECT_TRUE(callsSince(digitizer, before, "ResetAttribute").empty());
  EXPECT_EQ("DevA", master(vi, digitizer));
}

TEST_F(Sim3, AFailingChildDoesNotStopTheOthersAndNamesItself) {
  // Sim3 has three children; DevB alone is told to fail its real-valued set.
  digitizer.setStatus("DevB", "SetAttributeViReal64", kChildError);
  const std::size_t before = digitizer.callCount();
  // The failing child's status becomes the parent call's result.
  EXPECT_EQ(kChildError, vexa_SetAttributeViReal64(vi, "", kTriggerDelay, 1e-6));
  const std::vector<DigitizerCall> sets = callsSince(digitizer, before, "SetAttributeViReal64");
  // Parallel: the children finish in any order, and every one of them is written.
  std::vector<std::string> written = resourcesOf(sets);
  std::sort(written.begin(), written.end());
  EXPECT_EQ((std::vector<std::string>{"DevA", "DevB", "DevC"}), written);
  // The error moved from DevB's record to the parent's.
  EXPECT_EQ(kChildError, pendingCode(vi));
  EXPECT_EQ(VI_SUCCESS, pendingCode(childOf(digitizer, "DevB")));
}

TEST_F(Sim3, AChildWarningIsTheExportsAndLeavesTheChildClear) {
  digitizer.setStatus("DevB", "SetAttributeViReal64", kChildWarning);
  // The warning comes through as the call's result, while DevB's own record is left at success.
  EXPECT_EQ(kChildWarning, vexa_SetAttributeViReal64(vi, "", kTriggerDelay, 1e-6));
  EXPECT_EQ(VI_SUCCESS, pendingCode(childOf(digitizer, "DevB")));
}

TEST_F(Sim2, SetterRefusalsWriteNothingAndValuesPassUnchanged) {
  const std::size_t before = digitizer.callCount();
  // kVerticalRange is real-valued, so an Int32 set is refused by type; all three refusals leave
  // the call count unchanged.
  EXPECT_EQ(kInvalidAttribute, vexa_SetAttributeViInt32(vi, "", kVerticalRange, 1));
  EXPECT_EQ(kNotWritable, vexa_SetAttributeViString(vi, "", 1050007, "x"));
  EXPECT_EQ(kNotSupported, vexa_SetAttributeViBoolean(vi, "", 1100146, VI_TRUE));
  EXPECT_EQ(before, digitizer.callCount());

  // The boolean 2 reaches both children as 2, not folded to 1.
  EXPECT_EQ(VI_SUCCESS, vexa_SetAttributeViBoolean(vi, "", 1100145, 2));
  const std::vector<DigitizerCall> sets = callsSince(digitizer, before, "SetAttributeViBoolean");
  ASSERT_EQ(2u, sets.size());
  for (const DigitizerCall& c : sets) EXPECT_EQ("2", c.value) << c.resource;
}

TEST_F(Sim2, TerminalValuesMustNameTheirInstrument) {
  struct Case {
    const char* value;
    ViStatus status;
  };
  // A slash-led term needs an instrument and a further slash ("/a/b" passes, "/ab" fails), a
  // trailing comma leaves an empty term that fails, and a bare "PFI0" fails; "val_no_source" and
  // the empty text pass, and a refused value writes nothing.
  const Case cases[] = {
      {"val_no_source", VI_SUCCESS},          {"", VI_SUCCESS},
      {"/DevA/PFI0, /DevB/PFI1", VI_SUCCESS}, {"/a/b", VI_SUCCESS},
      {"PFI0", kNoInstrumentInTerminal},      {"/DevA/PFI0,", kNoInstrumentInTerminal},
      {"/ab", kNoInstrumentInTerminal},       {nullptr, kNullPointer}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(null)");
    const std::size_t before = digitizer.callCount();
    EXPECT_EQ(c.status, vexa_SetAttributeViString(vi, "", kArmRefTrigSrc, c.value));
    const std::vector<DigitizerCall> sets = callsSince(digitizer, before, "SetAttributeViString");
    if (c.status != VI_SUCCESS) {
      EXPECT_TRUE(sets.empty());
      continue;
    }
    ASSERT_EQ(1u, sets.size());
    // The attribute follows the master rule, so only DevA, the master here, is written, with the
    // value as given.
    EXPECT_EQ("DevA", sets[0].resource);
    EXPECT_EQ(c.value, sets[0].value);
  }
}

TEST_F(Sim2, TheTriggerSourceMovesTheMasterWithTheAttributesTheUserSet) {
  // Type and level are set by the user first, so both must move with the master.
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViInt32(vi, "", kTriggerType, VEXA_SIM_TRIGGER_EDGE));
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViReal64(vi, "", kTriggerLevel, 0.25));
  const std::size_t before = digitizer.callCount();
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViString(vi, "", kTriggerSource, "DevB/0"));

  // Each moved attribute: read on the old master, reset on both, written on the new one.
  std::vector<std::string> moves;
  // Kept are the attribute calls on type, level and source, minus set-by-user queries and reads of
  // the source.
  for (const DigitizerCall& c : callsSince(digitizer, before, "")) {
    if (c.function.find("Attribute") == std::string::npos) continue;
    if (c.attributeId != kTriggerType && c.attributeId != kTriggerLevel &&
        c.attributeId != kTriggerSource)
      continue;
    if (c.function == "AttributeWasSetByUser") continue;
    if (c.function.rfind("GetAttribute", 0) == 0 && c.attributeId == kTriggerSource) continue;
    // substr(0, 5) shortens the function to "GetAt", "Reset" or "SetAt".
    moves.push_back(c.function.substr(0, 5) + " " + c.resource + " " +
                    std::to_string(c.attributeId));
  }
  // Each user-set attribute moves in turn: read on DevA, reset on DevA then DevB, written on DevB;
  // the source itself is written last, on DevB.
  const std::vector<std::string> expected = {
      "GetAt DevA 1250012", "Reset DevA 1250012", "Reset DevB 1250012",
      "SetAt DevB 1250012", "GetAt DevA 1250017", "Reset DevA 1250017",
      "Reset DevB 1250017", "SetAt DevB 1250017", "SetAt DevB 1250013"};
  EXPECT_EQ(expected, moves);
  EXPECT_EQ("DevB", master(vi, digitizer));
}

TEST_F(Sim2, TheMasterMovesOnlyToTheOneInstrumentOfTheSource) {
  struct Case {
    const char* source;
    ViStatus status;
    const char* masterAfter;
  };
  // Cases run in one session, so each starts from the master the previous one left: a source over
  // two instruments, a refused bare terminal with no write, and VAL_IMMEDIATE all leave DevA, and
  // only "/DevB/PFI1" moves it to DevB.
  const Case cases[] = {{"DevA/0,DevB/0", VI_SUCCESS, "DevA"},
                        {"PFI1", kSourceNeedsInstrument, "DevA"},
                        {"VAL_IMMEDIATE", VI_SUCCESS, "DevA"},
                        {"/DevB/PFI1", VI_SUCCESS, "DevB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::size_t before = digitizer.callCount();
    EXPECT_EQ(c.status, vexa_SetAttributeViString(vi, "", kTriggerSource, c.source));
    const std::vector<DigitizerCall> sets = callsSince(digitizer, before, "SetAttributeViString");
    if (c.status == VI_SUCCESS) {
      // The source written last, on the master it picked (a source the user set earlier moves
      // with the master first).
      ASSERT_FALSE(sets.empty());
      EXPECT_EQ(c.masterAfter, sets.back().resource);
      EXPECT_EQ(kTriggerSource, sets.back().attributeId);
      EXPECT_EQ(c.source, sets.back().value);
    } else {
      EXPECT_TRUE(sets.empty());
    }
    EXPECT_EQ(c.masterAfter, master(vi, digitizer));
  }
}

TEST_F(Sim2, ANullTriggerSourceIsNoSourceForTheMasterAndReachesItAsNull) {
  const std::size_t before = digitizer.callCount();
  // The status is not checked; the null reaches the current master, DevA, as one write and moves
  // nothing.
  vexa_SetAttributeViString(vi, "", kTriggerSource, nullptr);
  const std::vector<DigitizerCall> sets = callsSince(digitizer, before, "SetAttributeViString");
  ASSERT_EQ(1u, sets.size());
  EXPECT_EQ("DevA", sets[0].resource);
  EXPECT_EQ("DevA", master(vi, digitizer));
}

TEST_F(Sim2, SetByUserNeedsTheChildrenToAgree) {
  // DevA's child session is set directly, so only DevA reports the flag as set by user.
  ASSERT_EQ(VI_SUCCESS,
            vexa_SetAttributeViBoolean(childOf(digitizer, "DevA"), "", kRangeCheck, VI_TRUE));
  ViBoolean flag = 7;
  // The children disagree, so the flag keeps 7.
  EXPECT_EQ(kSetByUserDiffers, vexa_AttributeWasSetByUser(vi, "", kRangeCheck, &flag));
  EXPECT_EQ(7, flag);

  ASSERT_EQ(VI_SUCCESS,
            vexa_SetAttributeViBoolean(childOf(digitizer, "DevB"), "", kRangeCheck, VI_TRUE));
  EXPECT_EQ(VI_SUCCESS, vexa_AttributeWasSetByUser(vi, "", kRangeCheck, &flag));
  EXPECT_EQ(VI_TRUE, flag);
  // A null flag reaches every child, whose answer decides.
  EXPECT_EQ(kNullPointer, vexa_AttributeWasSetByUser(vi, "", kRangeCheck, nullptr));

  const std::size_t before = digitizer.callCount();
  // Refusals for a read-only and an unsupported id reach no child.
  EXPECT_EQ(kNotWritable, vexa_AttributeWasSetByUser(vi, "", 1050203, &flag));
  EXPECT_EQ(kNotSupported, vexa_AttributeWasSetByUser(vi, "", 1150106, &flag));
  EXPECT_EQ(before, digitizer.callCount());
}

TEST_F(Sim2, ExportSignalWritesTheSignalsTerminalThroughItsRule) {
  std::size_t before = digitizer.callCount();
  // Signal 0 succeeds without writing anything; 8 is refused as invalid and 13, 100 and 101 as
  // unsupported, all without a child call.
  EXPECT_EQ(VI_SUCCESS, vexa_ExportSignal(vi, 0, "", "x"));
  EXPECT_EQ(before, digitizer.callCount());
  EXPECT_EQ(kInvalidValue, vexa_ExportSignal(vi, 8, "", "/DevA/PFI0"));
  for (ViInt32 signal : {13, 100, 101}) {
    EXPECT_EQ(kNotSupported, vexa_ExportSignal(vi, signal, "", "/DevA/PFI0")) << signal;
  }
  EXPECT_EQ(before, digitizer.callCount());

  // Moves the master to DevB, which signal 1's write follows while signal 2's goes to DevA.
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViString(vi, "", kTriggerSource, "DevB/0"));
  struct Case {
    ViInt32 signal;
    ViAttr id;
    const char* resource;
  };
  for (const Case& c : {Case{1, 1150098, "DevB"}, Case{2, 1150097, "DevA"}}) {
    before = digitizer.callCount();
    // The channel argument is not passed on: each write carries an empty channel and the terminal
    // unchanged.
    EXPECT_EQ(VI_SUCCESS, vexa_ExportSignal(vi, c.signal, "ignored", "/DevB/PFI1")) << c.signal;
    const std::vector<DigitizerCall> sets = callsSince(digitizer, before, "SetAttributeViString");
    ASSERT_EQ(1u, sets.size());
    EXPECT_EQ(c.resource, sets[0].resource);
    EXPECT_EQ(c.id, sets[0].attributeId);
    EXPECT_EQ("", sets[0].channel);
    EXPECT_EQ("/DevB/PFI1", sets[0].value);
  }
}

}  // namespace

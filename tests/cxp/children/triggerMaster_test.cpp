// The migratable trigger master over real children DuvidA, DuvidB, DuvidC under a parent, with
// the 34 traits of the session.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Switches.h"
#include "cxp/attribute/AttributeAccessor.h"
#include "cxp_trigger/MigratableTriggerTraits.h"

namespace {

using testpayload::thrownBy;
using Names = std::vector<std::string>;

// Tests how the migratable trigger master moves user-set trigger attributes between real child
// sessions that the Family fixture opens, by reading the digitizer's call log. Each test builds a
// master with make(), sets attributes on the current master, takes a mark of the migration calls
// logged so far, calls setMaster, and compares the migration calls that follow the mark. For each
// attribute the expected calls are a reset on every child in list order, then one set on the new
// master through the setter of the attribute's own type. DuvidL opens without the trigger level,
// so that attribute is skipped when DuvidL is the new master. A refused reset throws and leaves
// the old master in place.
constexpr ViAttr kTriggerSource = 1250013;
constexpr ViAttr kTriggerType = 1250012;
constexpr ViAttr kTriggerLevel = 1250017;
constexpr ViAttr kTdcEnable = 1150096;
// The status that DuvidC's ResetAttribute is made to return in the failure test; the thrown
// failure must carry exactly this code.
constexpr ViStatus kResetFailed = static_cast<ViStatus>(0xBFFA4104u);

// Suffixes of the function names that migrationSince counts; every other call in the log is
// ignored, and suffix matching lets prefixed names in the log match.
const Names kMigration = {"ResetAttribute", "SetAttributeViInt32", "SetAttributeViReal64",
                          "SetAttributeViString", "SetAttributeViBoolean"};

class TriggerMaster : public children::Family {
 protected:
  // The digitizer is reset before DuvidL is told to leave out the trigger level and before the
  // four children open, so the switches and the log start from this test alone.
  void SetUp() override {
    Family::SetUp();
    digitizer.reset();
    digitizer.leaveOut("DuvidL", kTriggerLevel);
    a = open("DuvidA");
    b = open("DuvidB");
    c = open("DuvidC");
    lacking = open("DuvidL");
  }
  void TearDown() override {
    // The digitizer is reset before the family tears down, so this test's switches do not reach
    // the next fixture.
    digitizer.reset();
    Family::TearDown();
  }
  // The first child in the list becomes the initial master through children.front(), so the list
  // must not be empty; statuses go to a StatusesHandler bound to the parent session.
  std::unique_ptr<cxp::VexaMigratableTriggerMaster> make(std::vector<ViSession> children) {
    auto accessor = std::make_unique<cxp::AttributeAccessor<vexa_wrapper::VexaLibraryInterface>>(
        children::vexa(),
        std::make_unique<cxp::StatusesHandler>(children::ivi(), children::vexa(), parent));
    return std::make_unique<cxp::VexaMigratableTriggerMaster>(
        std::move(accessor), std::make_unique<vexacxp::IVIAttributeAvailability>(children::ivi()),
        children.front(), children);
  }
  // "<function>:<resource>:<attribute>" of the migration calls since the mark.
  Names migrationSince(size_t mark) const {
    Names out;
    // seen counts every matching call from the start of the log, and only calls whose index is at
    // least mark are kept; with mark 3 and five matches, the last two are returned.
    size_t seen = 0;
    for (const DigitizerCall& call : digitizer.calls("")) {
      for (const std::string& name : kMigration) {
        if (!children::Switches::endsWith(call.function, name)) continue;
        if (seen++ >= mark)
          out.push_back(name + ":" + call.resource + ":" + std::to_string(call.attributeId));
      }
    }
    return out;
  }
  // The number of migration calls logged so far; passing it back to migrationSince returns only
  // the calls made after this point.
  size_t mark() const { return migrationSince(0).size(); }
  // Sets the trigger type and level on vi through the library, so both become user-set attributes
  // there and setMaster has something to move.
  void userSets(ViSession vi) {
    ASSERT_EQ(children::vexa().vexa_SetAttributeViInt32(vi, "", kTriggerType, 1), 0);
    ASSERT_EQ(children::vexa().vexa_SetAttributeViReal64(vi, "", kTriggerLevel, 0.5), 0);
  }

  children::Switches digitizer;
  ViSession a = 0, b = 0, c = 0, lacking = 0;
};

TEST_F(TriggerMaster, TheCurrentMasterCallsNoChild) {
  auto master = make({a, b, c});
  // callCount is read before the move and again after it; an equal count shows that naming the
  // current master reaches no child.
  const int calls = digitizer.control<int (*)()>("callCount")();
  master->setMaster(a);
  EXPECT_EQ(digitizer.control<int (*)()>("callCount")(), calls);
  EXPECT_EQ(master->getMaster(), a);
}

TEST_F(TriggerMaster, UserSetAttributesMoveToTheNewMaster) {
  auto master = make({a, b, c});
  userSets(a);
  const size_t m = mark();
  master->setMaster(b);
  EXPECT_EQ(master->getMaster(), b);
  const std::string type = std::to_string(kTriggerType);
  const std::string level = std::to_string(kTriggerLevel);
  // Each attribute is reset on A, B and C in list order, and only then is it set on B; the type is
  // moved before the level.
  EXPECT_EQ(migrationSince(m),
            (Names{"ResetAttribute:DuvidA:" + type, "ResetAttribute:DuvidB:" + type,
                   "ResetAttribute:DuvidC:" + type, "SetAttributeViInt32:DuvidB:" + type,
                   "ResetAttribute:DuvidA:" + level, "ResetAttribute:DuvidB:" + level,
                   "ResetAttribute:DuvidC:" + level, "SetAttributeViReal64:DuvidB:" + level}));
  ViReal64 value = 0;
  ViBoolean setOnA = VI_TRUE;
  EXPECT_EQ(children::vexa().vexa_GetAttributeViReal64(b, "", kTriggerLevel, &value), 0);
  EXPECT_EQ(value, 0.5);
  // After the move the level no longer counts as user-set on A, because A's reset cleared it.
  EXPECT_EQ(children::vexa().vexa_AttributeWasSetByUser(a, "", kTriggerLevel, &setOnA), 0);
  EXPECT_EQ(setOnA, VI_FALSE);
}

// The string and boolean attributes are moved with ViString and ViBoolean setters rather than the
// numeric ones.
TEST_F(TriggerMaster, TextAndFlagTraitsKeepTheirTypes) {
  auto master = make({a, b});
  ASSERT_EQ(children::vexa().vexa_SetAttributeViString(a, "", kTriggerSource, "1"), 0);
  ASSERT_EQ(children::vexa().vexa_SetAttributeViBoolean(a, "", kTdcEnable, VI_TRUE), 0);
  const size_t m = mark();
  master->setMaster(b);
  const std::string source = std::to_string(kTriggerSource);
  const std::string tdc = std::to_string(kTdcEnable);
  EXPECT_EQ(migrationSince(m),
            (Names{"ResetAttribute:DuvidA:" + source, "ResetAttribute:DuvidB:" + source,
                   "SetAttributeViString:DuvidB:" + source, "ResetAttribute:DuvidA:" + tdc,
                   "ResetAttribute:DuvidB:" + tdc, "SetAttributeViBoolean:DuvidB:" + tdc}));
  char text[16] = {};
  EXPECT_EQ(children::vexa().vexa_GetAttributeViString(b, "", kTriggerSource, 16, text), 0);
  EXPECT_STREQ(text, "1");
}

TEST_F(TriggerMaster, ATraitTheNewMasterLacksIsSkipped) {
  auto master = make({a, lacking, c});
  userSets(a);
  const size_t m = mark();
  master->setMaster(lacking);
  const std::string type = std::to_string(kTriggerType);
  // The level has no reset on any child and no set, not merely a missing set on DuvidL, while the
  // type moves as usual.
  EXPECT_EQ(migrationSince(m),
            (Names{"ResetAttribute:DuvidA:" + type, "ResetAttribute:DuvidL:" + type,
                   "ResetAttribute:DuvidC:" + type, "SetAttributeViInt32:DuvidL:" + type}));
  ViBoolean setOnA = VI_FALSE;
  EXPECT_EQ(children::vexa().vexa_AttributeWasSetByUser(a, "", kTriggerLevel, &setOnA), 0);
  EXPECT_EQ(setOnA, VI_TRUE) << "the level stays set on the old master";
}

TEST_F(TriggerMaster, AFailedResetEndsTheMoveAndKeepsTheMaster) {
  auto master = make({a, b, c});
  userSets(a);
  // Only DuvidC refuses the reset, so A and B are reset before the throw.
  digitizer.setStatus("DuvidC", "ResetAttribute", kResetFailed, "reset refused");
  const size_t m = mark();
  const testpayload::Failure f = thrownBy([&] { master->setMaster(b); });
  EXPECT_EQ(f.code, kResetFailed);
  // The failure payload names the refusing child and carries its message.
  EXPECT_NE(f.payload.find("\"value\":\"DuvidC\""), std::string::npos) << f.payload;
  EXPECT_NE(f.payload.find("reset refused"), std::string::npos) << f.payload;
  EXPECT_EQ(master->getMaster(), a);
  const std::string type = std::to_string(kTriggerType);
  EXPECT_EQ(migrationSince(m),
            (Names{"ResetAttribute:DuvidA:" + type, "ResetAttribute:DuvidB:" + type,
                   "ResetAttribute:DuvidC:" + type}))
      << "B never receives the attribute";
}

}  // namespace

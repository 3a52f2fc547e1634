// The attribute accessor and the attribute availability on a real child, DuvidA, under a parent.
#include "cxp/attribute/AttributeAccessor.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Switches.h"

namespace {

using children::record;
using children::Record;
using testpayload::member;
using testpayload::thrownBy;
using Accessor = cxp::AttributeAccessor<vexa_wrapper::VexaLibraryInterface>;

constexpr ViAttr kTriggerType = 1250012;
constexpr ViAttr kTriggerSource = 1250013;
constexpr ViAttr kTriggerLevel = 1250017;
constexpr ViAttr kAdvanceTerminal = 1150109;
constexpr ViAttr kTdcEnable = 1150096;
constexpr ViAttr kChannelCount = 1050203;

// Each test starts from Family's fresh simulated parent and a single child, DuvidA. The accessor
// reports child statuses through a StatusesHandler bound to that parent. That is why a child's
// warning is expected on the parent's record rather than on DuvidA's.
class AttributeAccessor : public children::Family {
 protected:
  void SetUp() override {
    Family::SetUp();
    // The reset comes before DuvidA is opened, so switches left by an earlier test cannot answer
    // this open.
    digitizer.reset();
    a = open("DuvidA");
    // The accessor is built after the child is open and owns its StatusesHandler. The handler is
    // given parent, the session that receives merged warnings.
    accessor = std::make_unique<Accessor>(
        children::vexa(),
        std::make_unique<cxp::StatusesHandler>(children::ivi(), children::vexa(), parent));
  }
  void TearDown() override {
    // The switches are reset before Family::TearDown, so a status switched on during the test does
    // not answer the closes made there.
    digitizer.reset();
    Family::TearDown();
  }

  // Switches opens the same libvexadmf2u.so that libvexa loaded, so its switches and call log act
  // on the object that serves the child's calls.
  children::Switches digitizer;
  ViSession a = 0;
  std::unique_ptr<Accessor> accessor;
};

// Each operation, the libvexa function it reaches and whether it may fail on the digitizer (no
// attribute of that type).
struct Operation {
  // Matched by suffix against the logged function names, so the digitizer's prefixed export names
  // still match.
  const char* function;
  // The attribute id expected as attributeId in the first matching call that the operation adds to
  // the log.
  ViAttr attribute;
  // Takes the accessor, the child handle and the channel name; the non-UTF-8 test passes "\xff"
  // here in place of "".
  std::function<void(Accessor&, ViSession, const char*)> call;
};

// A fresh list on each call. Every get passes 1 as its options value, which the first test expects
// to be logged as the string "1". The ViInt64 and ViSession gets reuse kTriggerType, so the
// digitizer may refuse them for their type.
std::vector<Operation> operations() {
  return {
      {"GetAttributeWithOptionsViInt32", kTriggerType,
       [](Accessor& x, ViSession vi, const char* ch) {
         ViInt32 v = 0;
         x.getAttributeViInt32(vi, ch, kTriggerType, 1, &v);
       }},
      {"GetAttributeWithOptionsViInt64", kTriggerType,
       [](Accessor& x, ViSession vi, const char* ch) {
         ViInt64 v = 0;
         x.getAttributeViInt64(vi, ch, kTriggerType, 1, &v);
       }},
      {"GetAttributeWithOptionsViReal64", kTriggerLevel,
       [](Accessor& x, ViSession vi, const char* ch) {
         ViReal64 v = 0;
         x.getAttributeViReal64(vi, ch, kTriggerLevel, 1, &v);
       }},
      {"GetAttributeWithOptionsViString", kTriggerSource,
       [](Accessor& x, ViSession vi, const char* ch) {
         std::string v;
         x.getAttributeViString(vi, ch, kTriggerSource, 1, v);
       }},
      {"GetAttributeWithOptionsViSession", kTriggerType,
       [](Accessor& x, ViSession vi, const char* ch) {
         ViSession v = 0;
         x.getAttributeViSession(vi, ch, kTriggerType, 1, &v);
       }},
      {"GetAttributeWithOptionsViBoolean", kTdcEnable,
       [](Accessor& x, ViSession vi, const char* ch) {
         ViBoolean v = 0;
         x.getAttributeViBoolean(vi, ch, kTdcEnable, 1, &v);
       }},
      {"AttributeWasSetByUser", kTriggerLevel,
       [](Accessor& x, ViSession vi, const char* ch) {
         x.attributeWasSetByUser(vi, ch, kTriggerLevel);
       }},
      {"SetAttributeViInt32", kTriggerType,
       [](Accessor& x, ViSession vi, const char* ch) {
         x.setAttributeViInt32(vi, ch, kTriggerType, 1);
       }},
      {"SetAttributeViReal64", kTriggerLevel,
       [](Accessor& x, ViSession vi, const char* ch) {
         x.setAttributeViReal64(vi, ch, kTriggerLevel, 0.5);
       }},
      {"SetAttributeViString", kAdvanceTerminal,
       [](Accessor& x, ViSession vi, const char* ch) {
         x.setAttributeViString(vi, ch, kAdvanceTerminal, "PFI1");
       }},
      {"SetAttributeViBoolean", kTdcEnable,
       [](Accessor& x, ViSession vi, const char* ch) {
         x.setAttributeViBoolean(vi, ch, kTdcEnable, VI_TRUE);
       }},
      {"ResetAttribute", kTriggerLevel,
       [](Accessor& x, ViSession vi, const char* ch) { x.resetAttribute(vi, ch, kTriggerLevel); }},
  };
}

// For each operation the matching entries are counted first, and the entry at index before is the
// first call this operation added. Earlier calls of the same function therefore cannot be mistaken
// for this one.
TEST_F(AttributeAccessor, EachOperationReachesItsOwnFunctionOnTheChild) {
  for (const Operation& op : operations()) {
    SCOPED_TRACE(op.function);
    const size_t before = digitizer.calls(op.function).size();
    // A throw is tolerated here. The ASSERT_GT below still demands that the child was actually
    // called.
    try {
      op.call(*accessor, a, "");
    } catch (const zuerr::ExceptionBase& e) {
      // Types the digitizer does not keep for this attribute fail on the child, not here.
      EXPECT_NE(member(e.status.json ? e.status.json : "", "file"), "zusstutf8/mbsToUtf8");
    }
    const std::vector<DigitizerCall> calls = digitizer.calls(op.function);
    // ASSERT rather than EXPECT, so calls[before] is only read when it exists.
    ASSERT_GT(calls.size(), before);
    const DigitizerCall& call = calls[before];
    EXPECT_EQ(call.vi, a);
    EXPECT_EQ(call.resource, "DuvidA");
    // The empty channel name reaches the child as an empty string.
    EXPECT_EQ(call.channel, "");
    EXPECT_EQ(call.attributeId, op.attribute);
    // rfind with position 0 is a prefix test. Only the GetAttributeWithOptions functions carry an
    // options string.
    if (std::string(op.function).rfind("GetAttributeWithOptions", 0) == 0) {
      EXPECT_EQ(call.options, "1");
    }
  }
}

// Writes four types, reads each back through the accessor, then checks that ResetAttribute clears
// the user-set flag. After the reset, reading the level gives 0.0, where the test sets 0.5 before.
TEST_F(AttributeAccessor, ValuesRoundTripAndResetForgetsTheUser) {
  accessor->setAttributeViInt32(a, "", kTriggerType, 1);
  accessor->setAttributeViReal64(a, "", kTriggerLevel, 0.5);
  accessor->setAttributeViString(a, "", kAdvanceTerminal, "PFI1");
  accessor->setAttributeViBoolean(a, "", kTdcEnable, VI_TRUE);
  ViInt32 type = 0;
  ViReal64 level = 0;
  ViBoolean tdc = 0;
  std::string terminal;
  accessor->getAttributeViInt32(a, "", kTriggerType, 1, &type);
  accessor->getAttributeViReal64(a, "", kTriggerLevel, 1, &level);
  accessor->getAttributeViString(a, "", kAdvanceTerminal, 1, terminal);
  accessor->getAttributeViBoolean(a, "", kTdcEnable, 1, &tdc);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(level, 0.5);
  EXPECT_EQ(terminal, "PFI1");
  EXPECT_EQ(tdc, VI_TRUE);
  EXPECT_EQ(accessor->attributeWasSetByUser(a, "", kTriggerLevel), VI_TRUE);
  accessor->resetAttribute(a, "", kTriggerLevel);
  EXPECT_EQ(accessor->attributeWasSetByUser(a, "", kTriggerLevel), VI_FALSE);
  accessor->getAttributeViReal64(a, "", kTriggerLevel, 1, &level);
  EXPECT_EQ(level, 0.0);
}

// The string getter calls the child twice, so the log grows by before + 2. The size the first call
// returns must not reach any record as a warning. The "stale" text is replaced by the child's
// answer, "0".
TEST_F(AttributeAccessor, TheStringSizeIsNoWarning) {
  std::string source = "stale";
  const size_t before = digitizer.calls("GetAttributeWithOptionsViString").size();
  accessor->getAttributeViString(a, "", kTriggerSource, 1, source);
  EXPECT_EQ(source, "0");
  EXPECT_EQ(digitizer.calls("GetAttributeWithOptionsViString").size(), before + 2);
  EXPECT_EQ(record(parent), Record{}) << "the size the child answered is not a warning";
  EXPECT_EQ(record(a), Record{});
}

TEST_F(AttributeAccessor, AChildWarningBecomesTheParentsAndAnErrorIsThrown) {
  // The status is switched on for DuvidA's sessions only and answers SetAttributeViReal64 after
  // its work. The accessor moves it to the parent and leaves the child's record empty.
  digitizer.setStatus("DuvidA", "SetAttributeViReal64", 0x3FFA4102, "coerced");
  accessor->setAttributeViReal64(a, "", kTriggerLevel, 0.5);
  EXPECT_EQ(record(parent).primary, 0x3FFA4102);
  EXPECT_EQ(record(a), Record{});

  // A status that this test treats as an error, switched on for AttributeWasSetByUser, makes the
  // accessor throw with it as the code.
  digitizer.setStatus("DuvidA", "AttributeWasSetByUser", static_cast<ViStatus>(0xBFFA4103u),
                      "refused");
  const testpayload::Failure f =
      thrownBy([&] { accessor->attributeWasSetByUser(a, "", kTriggerLevel); });
  EXPECT_EQ(f.code, static_cast<ViStatus>(0xBFFA4103u));
  EXPECT_EQ(member(f.payload, "file"), "cxp/error/DispatchStatusesHandler");
  // The resource name must appear as a quoted "value" in the payload JSON, so the failure names
  // its child.
  EXPECT_NE(f.payload.find("\"value\":\"DuvidA\""), std::string::npos) << f.payload;
}

// "\xff" is not valid multibyte text, so each operation fails in the conversion with a negative
// code at the same recorded place. The count of log entries ending in "Attribute" must not change.
TEST_F(AttributeAccessor, ANameThatIsNotUtf8FailsBeforeTheChildIsCalled) {
  const size_t before = digitizer.log({"Attribute"}).size();
  for (const Operation& op : operations()) {
    SCOPED_TRACE(op.function);
    const testpayload::Failure f = thrownBy([&] { op.call(*accessor, a, "\xff"); });
    EXPECT_LT(f.code, 0);
    EXPECT_EQ(member(f.payload, "file"), "zusstutf8/mbsToUtf8");
    EXPECT_EQ(member(f.payload, "line"), "99");
  }
  EXPECT_EQ(digitizer.log({"Attribute"}).size(), before);
}

TEST_F(AttributeAccessor, TextValuesTravelInTheLocalesEncoding) {
  const std::string value = "PFI\xC3\xA9";  // "PFIé" in UTF-8
  // The locale name is copied into a std::string because setlocale may overwrite the buffer it
  // returns on the next call.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  // C.UTF-8: the multibyte text is the same bytes, handed to the child as they are.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  accessor->setAttributeViString(a, "", kAdvanceTerminal, value);
  std::string back;
  accessor->getAttributeViString(a, "", kAdvanceTerminal, 1, back);
  EXPECT_EQ(back, value);
  // back() is the latest SetAttributeViString call, showing the bytes reached the child unchanged.
  EXPECT_EQ(digitizer.calls("SetAttributeViString").back().value, value);
  // C cannot represent it: the conversion fails and the child is not called.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  // Counted under the C locale before the failing call. An equal count afterwards shows the child
  // was not called.
  const size_t calls = digitizer.calls("SetAttributeViString").size();
  const testpayload::Failure f =
      thrownBy([&] { accessor->setAttributeViString(a, "", kAdvanceTerminal, value); });
  EXPECT_EQ(member(f.payload, "file"), "zusstutf8/mbsToUtf8");
  EXPECT_EQ(digitizer.calls("SetAttributeViString").size(), calls);
  // Restores the saved LC_CTYPE so later tests run under the original locale.
  std::setlocale(LC_CTYPE, saved.c_str());
}

// Availability comes from IVIAttributeAvailability over the engine. DuvidL lacks only
// kTriggerLevel, and 1999999 is an id no session here answers to.
TEST_F(AttributeAccessor, AvailabilityIsTheEnginesAnswer) {
  // The switch is per resource and is set before DuvidL's session exists, so that session opens
  // without kTriggerLevel.
  digitizer.leaveOut("DuvidL", kTriggerLevel);
  const ViSession lacking = open("DuvidL");
  vexacxp::IVIAttributeAvailability availability(children::ivi());
  EXPECT_EQ(availability.isAttributeAvailable(a, kTriggerLevel), VI_TRUE);
  EXPECT_EQ(availability.isAttributeAvailable(a, kChannelCount), VI_TRUE);
  EXPECT_EQ(availability.isAttributeAvailable(lacking, kTriggerLevel), VI_FALSE);
  EXPECT_EQ(availability.isAttributeAvailable(lacking, kTriggerType), VI_TRUE);
  EXPECT_EQ(availability.isAttributeAvailable(a, 1999999), VI_FALSE);
}

}  // namespace

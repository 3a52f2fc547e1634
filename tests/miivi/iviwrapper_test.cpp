// The generated engine wrapper: every slot against a forced engine result, and the rules on a real
// session of the stand-in engine.
#include "miivi/iviwrapper/IviWrapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "ivi_standin_control.h"
#include "miivi/iviwrapper/IviWrapperFactory.h"
#include "miivi/iviwrapper/IviWrapperSlots.inc"

namespace {

// Checked slots raise on errors and record warnings. String slots raise on errors but record no
// warning. Forwarders return any result untouched.
enum class Rule { checked, forwarder, string };

// One row per wrapper method: its position, the engine function to force, the method name, its
// rule, the line its exceptions report, and a call that takes noThrow.
struct Slot {
  int index;
  const char* engine;
  const char* method;
  Rule rule;
  int line;
  std::function<long long(miivi::IviWrapperInterface&, ViInt32)> call;
};

// Turns each slot's result into a long long, so one std::function type fits every row. A pointer
// result becomes 1 if non-null and 0 if null.
template <class R>
long long asValue(R result) {
  return static_cast<long long>(result);
}
long long asValue(const ViReal64* result) { return result ? 1 : 0; }

// Expands each WRAPPER_SLOTS entry into a Slot. The call text uses the names w and noThrow, and
// the void cast covers slots that do not use noThrow.
#define SLOT_ROW(i, engine, method, rule, line, call)                    \
  Slot{i,                                                                \
       engine,                                                           \
       method,                                                           \
       Rule::rule,                                                       \
       line,                                                             \
       [](miivi::IviWrapperInterface& w, ViInt32 noThrow) -> long long { \
         (void)noThrow;                                                  \
         return asValue(call);                                           \
       }},
const std::vector<Slot> kSlots = {WRAPPER_SLOTS(SLOT_ROW)};

constexpr ViStatus kError = -1074135024;  // 0xBFFA0010
// A positive status, which these tests treat as a warning.
constexpr ViStatus kWarning = 0x3FFA0005;

struct Record {
  ViStatus primary = 0;
  ViStatus secondary = 0;
  std::string elaboration;
};

// Reads and clears the engine's record of vi.
Record takeRecord(ViSession vi) {
  Record r;
  char text[1024] = {};
  EXPECT_EQ(0, Ivi_GetErrorInfo(vi, &r.primary, &r.secondary, text));
  r.elaboration = text;
  return r;
}

// The exact fragment a raising slot puts in its payload, containing that slot's line.
std::string locationOf(int line) {
  return "\"error_constant\":\"error\",\"file\":\"miivi/iviwrapper/IviWrapper\",\"line\":" +
         std::to_string(line) + ",\"component\":\"vexa\"";
}

class WrapperSlots : public ::testing::Test {
 protected:
  // Resetting control clears forced results and call counts, so each test's counts start at zero.
  void SetUp() override {
    ivistandin_ResetControl();
    Ivi_ClearErrorInfo(VI_NULL);
  }
  void TearDown() override { ivistandin_ResetControl(); }
  miivi::IviWrapper wrapper;  // handle 0: warnings land in this thread's VI_NULL record
};

// There must be 232 rows, indexed 0 to 231 in order, with unique names and strictly rising lines.
// A few methods are also pinned to exact lines.
TEST_F(WrapperSlots, TableHasEverySlotOnceInOrderWithRisingLines) {
  ASSERT_EQ(232u, kSlots.size());
  std::set<std::string> methods;
  for (size_t i = 0; i < kSlots.size(); ++i) {
    EXPECT_EQ(static_cast<int>(i), kSlots[i].index);
    EXPECT_TRUE(methods.insert(kSlots[i].method).second) << kSlots[i].method;
    if (i > 0) {
      EXPECT_LT(kSlots[i - 1].line, kSlots[i].line) << kSlots[i].method;
    }
  }
  const std::pair<const char*, int> fixed[] = {
      {"specificDriverNew", 33},          {"applyDefaultSetup", 51}, {"dispose", 516},
      {"getAttributeViString", 1475},     {"setErrorInfo", 2754},    {"paramPositionError", 3759},
      {"setInterchangeCheckMethod", 3813}};
  for (const auto& f : fixed) {
    bool found = false;
    for (const Slot& s : kSlots) {
      // Method names are unique, as checked above, so at most one row matches.
      if (s.method == std::string(f.first)) found = (s.line == f.second);
    }
    EXPECT_TRUE(found) << f.first;
  }
  EXPECT_EQ(1u, methods.count("lockSession_Class"));
  EXPECT_EQ(1u, methods.count("iviDuvidInterchangeCheck"));
}

// With noThrow 0, a forced error raises with its code, the slot's location and the translator
// name. With noThrow 1, the error is returned and no record is left. Each mode reaches the engine
// exactly once, giving counts of 1 and then 2.
TEST_F(WrapperSlots, ForcedErrorRaisesWithTheMethodsLineOrPassesWithNoThrow) {
  for (const Slot& s : kSlots) {
    if (s.rule == Rule::forwarder) continue;
    SCOPED_TRACE(s.method);
    ivistandin_ResetControl();
    ASSERT_EQ(0, ivistandin_ForceNextResult(s.engine, kError));
    try {
      s.call(wrapper, 0);
      ADD_FAILURE() << "no exception";
    } catch (const zuerr::Exception& e) {
      EXPECT_EQ(kError, e.status.code);
      const std::string payload = e.what();
      EXPECT_NE(std::string::npos, payload.find(locationOf(s.line))) << payload;
      EXPECT_NE(std::string::npos, payload.find("\"translator\":\"mxlator_vexa\"")) << payload;
    }
    EXPECT_EQ(1, ivistandin_CallCount(s.engine));

    ASSERT_EQ(0, ivistandin_ForceNextResult(s.engine, kError));
    EXPECT_EQ(kError, s.call(wrapper, 1));
    EXPECT_EQ(2, ivistandin_CallCount(s.engine));
    EXPECT_EQ(0, takeRecord(VI_NULL).primary);
  }
}

TEST_F(WrapperSlots, ForcedWarningIsRecordedOnceByCheckedMethodsOnly) {
  for (const Slot& s : kSlots) {
    if (s.rule == Rule::forwarder) continue;
    SCOPED_TRACE(s.method);
    ivistandin_ResetControl();
    // For the setErrorInfo slot, recording the warning calls Ivi_SetErrorInfo a second time, so
    // its count is 2.
    const bool self = std::strcmp(s.engine, "Ivi_SetErrorInfo") == 0;
    ASSERT_EQ(0, ivistandin_ForceNextResult(s.engine, kWarning));
    EXPECT_EQ(kWarning, s.call(wrapper, 0));
    EXPECT_EQ(self ? 2 : 1, ivistandin_CallCount(s.engine));
    const Record r = takeRecord(VI_NULL);
    if (s.rule == Rule::checked) {
      EXPECT_EQ(kWarning, r.primary);
      EXPECT_EQ(0, r.secondary);
      EXPECT_EQ("", r.elaboration);
      EXPECT_EQ(self ? 2 : 1, ivistandin_CallCount("Ivi_SetErrorInfo"));
    } else {
      EXPECT_EQ(0, r.primary);
      EXPECT_EQ(0, ivistandin_CallCount("Ivi_SetErrorInfo"));
    }

    // Under noThrow the warning is still returned, but nothing is recorded.
    ASSERT_EQ(0, ivistandin_ForceNextResult(s.engine, kWarning));
    EXPECT_EQ(kWarning, s.call(wrapper, 1));
    EXPECT_EQ(0, takeRecord(VI_NULL).primary);
  }
}

// A forced error and a forced 1 both come back without a raise or a record. Under forcing, the
// pointer getter returns null, so its result is 0.
TEST_F(WrapperSlots, ForwardersPassAnyResultOnWithoutRaisingOrRecording) {
  for (const Slot& s : kSlots) {
    if (s.rule != Rule::forwarder) continue;
    SCOPED_TRACE(s.method);
    ivistandin_ResetControl();
    for (ViStatus forced : {kError, 1}) {
      ASSERT_EQ(0, ivistandin_ForceNextResult(s.engine, forced));
      long long got = 0;
      EXPECT_NO_THROW(got = s.call(wrapper, 0));
      if (std::strcmp(s.engine, "Ivi_GetPtrToSpecialViReal64Value") == 0) {
        EXPECT_EQ(0, got);  // a forced pointer result is null
      } else if (forced == 1) {
        EXPECT_EQ(1, got);
      }
    }
    EXPECT_EQ(2, ivistandin_CallCount(s.engine));
    EXPECT_EQ(0, ivistandin_CallCount("Ivi_SetErrorInfo"));
    EXPECT_EQ(0, takeRecord(VI_NULL).primary);
  }
}

// On a real engine session.
class WrapperOnSession : public ::testing::Test {
 protected:
  // Simulate=1 creates a session without hardware. Attribute 1150001 is added so the set call
  // below has something to set.
  void SetUp() override {
    ivistandin_ResetControl();
    ASSERT_EQ(0, Ivi_SpecificDriverNew("vexa", "Simulate=1", &vi));
    Ivi_AddAttributeViInt32(vi, 1150001, "VEXA_ATTR_TEST", 5, 0, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    Ivi_Dispose(vi);
    ivistandin_ResetControl();
  }
  ViSession vi = 0;
};

// On a real session, the warning goes into that session's record rather than VI_NULL's.
TEST_F(WrapperOnSession, WarningOfASetIsReturnedAndRecordedOnceUnlessNoThrow) {
  miivi::IviWrapper w(vi);
  ASSERT_EQ(0, ivistandin_ForceNextResult("Ivi_SetAttributeViInt32", kWarning));
  EXPECT_EQ(kWarning, w.setAttributeViInt32("", 1150001, 0, 7, 0));
  EXPECT_EQ(1, ivistandin_CallCount("Ivi_SetErrorInfo"));
  const Record r = takeRecord(vi);
  EXPECT_EQ(kWarning, r.primary);
  EXPECT_EQ(0, r.secondary);
  EXPECT_EQ("", r.elaboration);

  ASSERT_EQ(0, ivistandin_ForceNextResult("Ivi_SetAttributeViInt32", kWarning));
  EXPECT_EQ(kWarning, w.setAttributeViInt32("", 1150001, 0, 7, 1));
  EXPECT_EQ(0, takeRecord(vi).primary);
}

// With size 0 and a null buffer, the string getter returns the needed size. That positive value is
// not recorded as a warning.
TEST_F(WrapperOnSession, StringGetterRaisesErrorsWithItsLineAndReturnsTheNeededSize) {
  miivi::IviWrapper w(vi);
  ASSERT_EQ(0, ivistandin_ForceNextResult("Ivi_GetAttributeViString", kError));
  try {
    w.getAttributeViString("", 1050007, 0, 0, nullptr, 0);
    FAIL() << "no exception";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(kError, e.status.code);
    EXPECT_NE(nullptr, std::strstr(e.what(), "\"line\":1475,"));
  }
  // A needed size is positive and not a warning.
  const ViStatus needed = w.getAttributeViString("", 1050103, 0, 0, nullptr, 0);
  EXPECT_GE(needed, 1);
  EXPECT_EQ(0, takeRecord(vi).primary);
}

// The forwarder returns the engine's answer, which is VI_TRUE because SetUp passed Simulate=1.
TEST_F(WrapperOnSession, ForwarderReportsTheSessionsOwnAnswer) {
  EXPECT_EQ(VI_TRUE, miivi::IviWrapper(vi).simulating());
}

// Both the default wrapper and factory handle 0 reach the engine as VI_NULL, so a forced warning
// shows up in VI_NULL's record.
TEST(WrapperHandles, DefaultWrapperUsesHandleZeroAndFactoryUsesTheGivenOne) {
  EXPECT_EQ(0u, miivi::IviWrapper().getViSession());
  miivi::IviWrapperFactory factory;
  EXPECT_EQ(0u, factory.create(0)->getViSession());
  EXPECT_EQ(42u, factory.create(42)->getViSession());
  // Handle 0 reaches the engine as VI_NULL: an engine warning lands in the thread's VI_NULL record.
  ivistandin_ResetControl();
  Ivi_ClearErrorInfo(VI_NULL);
  ASSERT_EQ(0, ivistandin_ForceNextResult("Ivi_ValidateSession", kWarning));
  miivi::IviWrapper().validateSession(0);
  EXPECT_EQ(kWarning, takeRecord(VI_NULL).primary);
}

}  // namespace

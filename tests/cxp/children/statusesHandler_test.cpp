// The merge of child statuses over real children DuvidA, DuvidB, DuvidC and a parent session.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Children.h"
#include "cxp/error/DispatchStatusesHandler.h"
#include "zuslid/testPayload.h"

namespace {

using children::record;
using children::Record;
using children::setRecord;
using testpayload::member;
using testpayload::orderedData;
using testpayload::thrownBy;

// Statuses used as given. The kE values, cast from unsigned, are negative as ViStatus.
constexpr ViStatus kW1 = 0x3FFA0101;
constexpr ViStatus kW2 = 0x3FFA0102;
constexpr ViStatus kE1 = static_cast<ViStatus>(0xBFFA0101u);
constexpr ViStatus kE2 = static_cast<ViStatus>(0xBFFA0102u);
constexpr ViStatus kE3 = static_cast<ViStatus>(0xBFFA0103u);

const std::string kEmpty = testpayload::kEmptyItem;
using testpayload::deviceItem;
using testpayload::elaborationItem;

// Three children, each target holding its handle, resource name and an empty channel. The handler
// merges into the parent.
class StatusesHandler : public children::Family {
 protected:
  void SetUp() override {
    Family::SetUp();
    a = open("DuvidA");
    b = open("DuvidB");
    c = open("DuvidC");
    targets = {{a, "DuvidA", ""}, {b, "DuvidB", ""}, {c, "DuvidC", ""}};
    handler = std::make_unique<cxp::StatusesHandler>(children::ivi(), children::vexa(), parent);
  }
  // Statuses of the first statuses.size() targets.
  void merge(const std::vector<ViStatus>& statuses, bool keepWarnings, bool append = false) {
    // Status i pairs with target i. Only as many targets as statuses are passed, and append is
    // passed through.
    if (keepWarnings)
      handler->handleErrorsAndWarnings(statuses.cbegin(), statuses.cend(), targets.cbegin(),
                                       targets.cbegin() + statuses.size(), append);
    else
      handler->handleErrors(statuses.cbegin(), statuses.cend(), targets.cbegin(),
                            targets.cbegin() + statuses.size(), append);
  }

  ViSession a = 0, b = 0, c = 0;
  std::vector<cxp::DispatchTarget> targets;
  std::unique_ptr<cxp::StatusesHandler> handler;
};

// Children with a nonzero status are cleared, while the child with 0 keeps its record. Only
// handleErrorsAndWarnings puts the first warning, kW1, on the parent.
TEST_F(StatusesHandler, WarningsMoveToTheParentOnlyWhenKept) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "handleErrorsAndWarnings" : "handleErrors");
    // The parent is cleared each round, since the first round leaves kW1 on it.
    ivi_wrapper::getIVILibrary().Ivi_ClearErrorInfo(parent);
    setRecord(a, kW1, "w1");
    setRecord(b, kW2, "w2");
    setRecord(c, kW2, "untouched");
    merge({kW1, kW2, 0}, keep);
    EXPECT_EQ(record(a), Record{});
    EXPECT_EQ(record(b), Record{});
    EXPECT_EQ(record(c), (Record{kW2, "untouched"}))
        << "a child whose status is 0 keeps its record";
    EXPECT_EQ(record(parent).primary, keep ? kW1 : 0);
  }
}

TEST_F(StatusesHandler, SuccessTouchesNothing) {
  setRecord(a, kW1, "stale");
  EXPECT_NO_THROW(merge({0, 0}, true));
  EXPECT_EQ(record(a), (Record{kW1, "stale"}));
  EXPECT_EQ(record(parent), Record{});
}

// The thrown code is the first error found in a child record: B's kE3, not the dispatched kE1. A
// keeps its warning, and B and C are cleared.
TEST_F(StatusesHandler, TheFirstChildRecordWithAnErrorIsThrown) {
  setRecord(a, kW1, "a warns");
  setRecord(b, kE3, "b failed");
  setRecord(c, kE2, "c failed");
  // The dispatch said E1 for B; the code thrown is the one B's record holds.
  const testpayload::Failure f = thrownBy([&] { merge({kW1, kE1, kE2}, true); });
  EXPECT_EQ(f.code, kE3);
  EXPECT_EQ(member(f.payload, "file"), "cxp/error/DispatchStatusesHandler");
  EXPECT_EQ(member(f.payload, "error_constant"), "errorCode");
  EXPECT_EQ(record(a), (Record{kW1, "a warns"})) << "children before the failing one keep theirs";
  EXPECT_EQ(record(b), Record{});
  EXPECT_EQ(record(c), Record{}) << "children after the failing one are cleared";
  EXPECT_EQ(record(parent), Record{});
}

// A's record holds only a warning, so A is skipped. B's kE2 is thrown and A's record stays as it
// was.
TEST_F(StatusesHandler, ChildrenWithoutAnErrorRecordArePassedOver) {
  setRecord(a, kW1, "only a warning");
  setRecord(b, kE2, "b failed");
  EXPECT_EQ(thrownBy([&] { merge({kE1, kE2}, false); }).code, kE2);
  EXPECT_EQ(record(a), (Record{kW1, "only a warning"}));
}

// A's status is 0, yet its leftover kE3 is what is thrown, with its elaboration. B is still
// cleared.
TEST_F(StatusesHandler, AStaleErrorOnAnEarlierChildIsWhatIsReported) {
  // A's record still holds an error of an earlier call; this call failed on B only.
  setRecord(a, kE3, "left over");
  setRecord(b, kE2, "b failed now");
  const testpayload::Failure f = thrownBy([&] { merge({0, kE2}, true); });
  EXPECT_EQ(f.code, kE3);
  EXPECT_NE(orderedData(f.payload).find("left over"), std::string::npos) << f.payload;
  EXPECT_EQ(record(b), Record{});
}

// No child record holds an error, so the merged kE1 is thrown with no items. The error_constant
// and translator members also differ from a child failure.
TEST_F(StatusesHandler, NoChildRecordWithAnErrorThrowsTheMergedStatus) {
  const testpayload::Failure f = thrownBy([&] { merge({kE1, 0}, true); });
  EXPECT_EQ(f.code, kE1);
  EXPECT_EQ(member(f.payload, "line"), "498");
  EXPECT_EQ(member(f.payload, "error_constant"), "mergedErrorCode");
  EXPECT_EQ(member(f.payload, "translator"), "mxlator_vexa");
  EXPECT_EQ(orderedData(f.payload), "[]");
}

TEST_F(StatusesHandler, AnUnreadableRecordThrowsTheMergedStatus) {
  // A handle the engine does not know: its primary error cannot be read.
  setRecord(b, kE2, "not reached");
  // The single-handle overload: status, handle, append.
  const testpayload::Failure f = thrownBy([&] { handler->handleErrors(kE1, 0x7FFFFFF0u, false); });
  EXPECT_EQ(f.code, kE1);
  EXPECT_EQ(member(f.payload, "line"), "420");
  EXPECT_EQ(orderedData(f.payload), "[]");
}

// An elaboration that already names its child becomes the only item, with no device or separator
// item.
TEST_F(StatusesHandler, AnElaborationThatNamesItsChildStandsAlone) {
  setRecord(b, kE2, "DuvidB: the trigger did not arrive");
  const testpayload::Failure f = thrownBy([&] { handler->handleErrorsAndWarnings(kE1, b, false); });
  EXPECT_EQ(f.code, kE2);
  EXPECT_EQ(member(f.payload, "line"), "491");
  EXPECT_EQ(orderedData(f.payload),
            "[" + elaborationItem("DuvidB: the trigger did not arrive") + "]");
}

// Otherwise the device item and the empty separator come first. With append, the device entry
// reads "DuvidB/0".
TEST_F(StatusesHandler, AnElaborationThatDoesNotNameItsChildGetsItsDevice) {
  struct Case {
    bool append;
    const char* device;
  };
  for (const Case& k : {Case{false, "DuvidB"}, Case{true, "DuvidB/0"}}) {
    SCOPED_TRACE(k.device);
    setRecord(b, kE2, "the trigger did not arrive");
    const testpayload::Failure f = thrownBy([&] { merge({0, kE1}, true, k.append); });
    EXPECT_EQ(f.code, kE2);
    EXPECT_EQ(member(f.payload, "line"), "483");
    EXPECT_EQ(orderedData(f.payload), "[" + deviceItem(k.device) + "," + kEmpty + "," +
                                          elaborationItem("the trigger did not arrive") + "]");
  }
}

// The data holds only the elaboration item, with no device item.
TEST_F(StatusesHandler, TheSessionlessRecordHasNoDevice) {
  // A child handle of 0 reads VI_NULL's record and names no instrument.
  const std::vector<ViSession> none = {0};
  setRecord(VI_NULL, kE2, "no session");
  const testpayload::Failure f =
      thrownBy([&] { handler->handleErrors(kE1, none.cbegin(), none.cend(), true); });
  EXPECT_EQ(f.code, kE2);
  EXPECT_EQ(member(f.payload, "line"), "491");
  EXPECT_EQ(orderedData(f.payload), "[" + elaborationItem("no session") + "]");
}

// A 3000-character elaboration arrives cut to exactly 1023 characters, as the closing quote in the
// item shows.
TEST_F(StatusesHandler, ALongElaborationIsReadWithinItsBuffer) {
  const std::string text(3000, 'x');
  setRecord(a, kE2, text.c_str());
  const testpayload::Failure f = thrownBy([&] { handler->handleErrors(kE1, a, false); });
  EXPECT_EQ(f.code, kE2);
  EXPECT_NE(orderedData(f.payload).find(elaborationItem(std::string(1023, 'x'))),
            std::string::npos);
}

// The 300-character resource name appears as its first 255 characters in the device item.
TEST_F(StatusesHandler, ALongResourceNameIsReadWithinItsBuffer) {
  const std::string name(300, 'L');
  const ViSession longName = open(name.c_str());
  setRecord(longName, kE2, "failed");
  const testpayload::Failure f = thrownBy([&] { handler->handleErrors(kE1, longName, false); });
  EXPECT_EQ(orderedData(f.payload), "[" + deviceItem(name.substr(0, 255)) + "," + kEmpty + "," +
                                        elaborationItem("failed") + "]");
}

// One status covers every child of the range. A warning clears both records and goes to the
// parent. An error throws B's kE3 while A keeps its warning.
TEST_F(StatusesHandler, ARangeStatusConcernsEveryChildOfTheRange) {
  const std::vector<ViSession> vis = {a, b};
  setRecord(a, kW1, "a");
  setRecord(b, kW2, "b");
  handler->handleErrorsAndWarnings(kW2, vis.cbegin(), vis.cend(), false);
  EXPECT_EQ(record(a), Record{});
  EXPECT_EQ(record(b), Record{});
  EXPECT_EQ(record(parent).primary, kW2);

  setRecord(a, kW1, "a");
  setRecord(b, kE3, "b failed");
  EXPECT_EQ(thrownBy([&] { handler->handleErrors(kE1, vis.cbegin(), vis.cend(), false); }).code,
            kE3);
  EXPECT_EQ(record(a), (Record{kW1, "a"}));
}

}  // namespace

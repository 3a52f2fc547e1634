// The child-session manager over 'DuvidA,DuvidB,DuvidC' on the simulated digitizer.
#include "cxp/session/ChildSessionManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Switches.h"
#include "zuslid/testPayload.h"

namespace {

using children::record;
using children::Record;
using testpayload::member;
using testpayload::orderedData;
using testpayload::thrownBy;
using Names = std::vector<std::string>;

// Switched on for failing opens and closes. Each test only needs this exact value back as the
// thrown code.
constexpr ViStatus kNoSuchDevice = static_cast<ViStatus>(0xBFFA4100u);
// Suffixes for Switches::log. The comparison is case-sensitive, so "close" does not also match
// DisableParentSessionAutoClose.
const Names kOpenAndClose = {"InitWithOptions", "DisableParentSessionAutoClose", "close"};

// The first two entries of a child failure: the child's resource name, then the separator.
std::string deviceEntries(const std::string& device) {
  // The fixed start of a child failure's data. It serves as a prefix when the elaboration varies
  // between cases.
  return "[" + testpayload::deviceItem(device) + "," + testpayload::kEmptyItem + ",";
}

// A child failure's full data: the device item, the empty separator item, then the elaboration
// item.
std::string failureItems(const std::string& device, const std::string& elaboration) {
  return deviceEntries(device) + "{\"type\":\"elaboration\",\"usage\":\"" + elaboration + "\"}]";
}

// Uses no parent session. SetUp records how many sessions the digitizer holds, and TearDown
// demands the same count. A test that leaves a session behind must raise before itself.
class ChildSessionManager : public ::testing::Test {
 protected:
  void SetUp() override {
    digitizer.reset();
    children::ivi().Ivi_ClearErrorInfo(VI_NULL);
    before = digitizer.openSessions();
  }
  void TearDown() override {
    // The manager is destroyed first, so its destructor's closes run before the digitizer is reset
    // and the count is checked.
    manager.reset();
    digitizer.reset();
    EXPECT_EQ(digitizer.openSessions(), before) << "every child is closed in the end";
  }
  // Plans three children, each with handle 0, its name, an empty third field and kOptions. Nothing
  // opens until openChildSessions.
  void make() {
    std::vector<cxp::ChildSessionInfo> planned;
    for (const char* name : {"DuvidA", "DuvidB", "DuvidC"})
      planned.push_back({0, name, "", children::kOptions});
    manager = std::make_unique<cxp::VexaChildSessionManager>(children::vexa(), children::ivi(),
                                                             cxp::InitWithOptionsOpener{}, planned);
  }
  // Walks the manager's range, which holds only opened children. Each child must have a nonzero
  // handle and carry kOptions.
  Names opened() const {
    Names out;
    for (auto it = manager->begin(); it != manager->end(); ++it) {
      EXPECT_NE(it->vi, 0u);
      EXPECT_EQ(it->childOptionString, children::kOptions);
      out.push_back(it->resourceName);
    }
    return out;
  }

  children::Switches digitizer;
  std::unique_ptr<cxp::VexaChildSessionManager> manager;
  int before = 0;
};

// Opens follow the list order. closeChildSessions walks back from DuvidC, calling
// DisableParentSessionAutoClose before each close.
TEST_F(ChildSessionManager, OpensInListOrderAndClosesInReverse) {
  make();
  EXPECT_EQ(opened(), Names{});
  manager->openChildSessions(false);
  EXPECT_EQ(opened(), (Names{"DuvidA", "DuvidB", "DuvidC"}));
  EXPECT_EQ(digitizer.openSessions(), before + 3);
  manager->closeChildSessions();
  EXPECT_EQ(opened(), Names{});
  EXPECT_EQ(digitizer.log(kOpenAndClose),
            (Names{"InitWithOptions:DuvidA", "InitWithOptions:DuvidB", "InitWithOptions:DuvidC",
                   "DisableParentSessionAutoClose:DuvidC", "close:DuvidC",
                   "DisableParentSessionAutoClose:DuvidB", "close:DuvidB",
                   "DisableParentSessionAutoClose:DuvidA", "close:DuvidA"}));
  // A second close calls nothing; nor does the destruction.
  const size_t calls = digitizer.log(kOpenAndClose).size();
  manager->closeChildSessions();
  manager.reset();
  EXPECT_EQ(digitizer.log(kOpenAndClose).size(), calls);
}

// DuvidB's open fails, so DuvidC is never tried. The failure names DuvidB with its elaboration and
// leaves the session-less record empty. DuvidA stays open until the destructor closes it.
TEST_F(ChildSessionManager, AFailedOpenNamesItsChildAndLeavesTheOthersToTheDestructor) {
  digitizer.setStatus("DuvidB", "InitWithOptions", kNoSuchDevice, "no such device");
  make();
  const testpayload::Failure f = thrownBy([&] { manager->openChildSessions(false); });
  EXPECT_EQ(f.code, kNoSuchDevice);
  EXPECT_EQ(member(f.payload, "file"), "cxp/session/AutoSession");
  EXPECT_EQ(member(f.payload, "line"), "159");
  EXPECT_EQ(member(f.payload, "error_constant"), "errorCode");
  EXPECT_EQ(orderedData(f.payload), failureItems("DuvidB", "no such device"));
  EXPECT_EQ(record(VI_NULL), Record{});
  EXPECT_EQ(opened(), (Names{"DuvidA"}));
  EXPECT_EQ(digitizer.openSessions(), before + 1);
  manager.reset();  // closes DuvidA
  EXPECT_EQ(digitizer.log(kOpenAndClose),
            (Names{"InitWithOptions:DuvidA", "InitWithOptions:DuvidB",
                   "DisableParentSessionAutoClose:DuvidA", "close:DuvidA"}));
}

TEST_F(ChildSessionManager, AWarningFromAnOpenFailsItAndItsHandleIsClosed) {
  digitizer.setStatus("DuvidB", "InitWithOptions", 0x3FFA4101, "opened with a warning");
  make();
  // Passing true makes a warning from an open count as a failure.
  const testpayload::Failure f = thrownBy([&] { manager->openChildSessions(true); });
  EXPECT_EQ(f.code, 0x3FFA4101);
  // The warning stands on the new session's own record, not on the session-less one that the
  // manager reads, and that session is gone.
  EXPECT_EQ(orderedData(f.payload), failureItems("DuvidB", ""));
  EXPECT_EQ(opened(), (Names{"DuvidA"}));
  EXPECT_EQ(digitizer.openSessions(), before + 1) << "the warned session is not left open";
  // The handle the warned open returned is closed at once, before the throw. Only DuvidA remains
  // for the destructor.
  EXPECT_EQ(digitizer.log(kOpenAndClose),
            (Names{"InitWithOptions:DuvidA", "InitWithOptions:DuvidB",
                   "DisableParentSessionAutoClose:DuvidB", "close:DuvidB"}));
}

// Whichever step is refused on DuvidB, closeChildSessions still walks all three children in
// reverse before throwing. A refused close leaves one session on the digitizer.
TEST_F(ChildSessionManager, AFailedCloseStillClosesEveryChild) {
  struct Case {
    const char* name;
    Names log;
    int refusedToClose;  // the digitizer keeps a session whose close it was told to refuse
  };
  const Case cases[] = {
      {"close",
       {"DisableParentSessionAutoClose:DuvidC", "close:DuvidC",
        "DisableParentSessionAutoClose:DuvidB", "close:DuvidB",
        "DisableParentSessionAutoClose:DuvidA", "close:DuvidA"},
       1},
      {"DisableParentSessionAutoClose",
       {"DisableParentSessionAutoClose:DuvidC", "close:DuvidC",
        "DisableParentSessionAutoClose:DuvidB", "close:DuvidB",
        "DisableParentSessionAutoClose:DuvidA", "close:DuvidA"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset per case, so the previous case's switch is cleared; make() then replaces the manager.
    digitizer.reset();
    make();
    manager->openChildSessions(false);
    digitizer.setStatus("DuvidB", c.name, kNoSuchDevice, "would not let go");
    const testpayload::Failure f = thrownBy([&] { manager->closeChildSessions(); });
    EXPECT_EQ(f.code, kNoSuchDevice);
    EXPECT_EQ(member(f.payload, "line"), "159");
    // The elaboration is whatever the session-less record held.
    EXPECT_EQ(orderedData(f.payload).rfind(deviceEntries("DuvidB"), 0), 0u) << f.payload;
    EXPECT_EQ(opened(), Names{});
    // Accounts for the session the digitizer kept, so the balance check in TearDown holds.
    before += c.refusedToClose;
    Names closing = digitizer.log(kOpenAndClose);
    // Drops the three opens, leaving only the closing calls.
    closing.erase(closing.begin(), closing.begin() + 3);
    EXPECT_EQ(closing, c.log);
    const size_t calls = digitizer.log(kOpenAndClose).size();
    manager->closeChildSessions();
    EXPECT_EQ(digitizer.log(kOpenAndClose).size(), calls) << "a second close calls nothing";
    // A null elaboration with status 0 turns DuvidB's switch off before the manager is destroyed.
    digitizer.setStatus("DuvidB", c.name, 0, nullptr);
    manager.reset();
  }
}

// The destructor closes in opening order, the reverse of what closeChildSessions does.
TEST_F(ChildSessionManager, TheDestructorClosesWhatIsOpenInOpeningOrder) {
  make();
  manager->openChildSessions(false);
  manager.reset();
  Names closing = digitizer.log(kOpenAndClose);
  closing.erase(closing.begin(), closing.begin() + 3);
  EXPECT_EQ(closing, (Names{"DisableParentSessionAutoClose:DuvidA", "close:DuvidA",
                            "DisableParentSessionAutoClose:DuvidB", "close:DuvidB",
                            "DisableParentSessionAutoClose:DuvidC", "close:DuvidC"}));
}

// The option string cannot be converted, so the open fails in mbsToUtf8. The digitizer logs no
// open or close.
TEST_F(ChildSessionManager, AnOptionStringThatCannotBeConvertedOpensNothing) {
  std::vector<cxp::ChildSessionInfo> planned = {{0, "DuvidA", "", "Simulate=1,\xff"}};
  manager = std::make_unique<cxp::VexaChildSessionManager>(children::vexa(), children::ivi(),
                                                           cxp::InitWithOptionsOpener{}, planned);
  const testpayload::Failure f = thrownBy([&] { manager->openChildSessions(false); });
  EXPECT_LT(f.code, 0);
  EXPECT_EQ(member(f.payload, "file"), "zusstutf8/mbsToUtf8");
  EXPECT_EQ(member(f.payload, "line"), "99");
  EXPECT_EQ(digitizer.log(kOpenAndClose), Names{});
}

}  // namespace

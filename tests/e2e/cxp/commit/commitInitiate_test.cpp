// Commit, initiate, abort and uncommit of a multi-instrument session through libvexa's public C
// interface, and the session state they leave. The simulated digitizer's call log shows what the
// children were asked; the synchronisation-library stand-in's log shows what it was asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MeldStandin.h"
#include "SimSessions.h"
#include "simulated_digitizer.h"

namespace {

// The statuses these tests expect back: from vexa_Commit when the children's timebase rates
// differ, and from vexa_InitiateAcquisition when a running acquisition has not completed.
constexpr ViStatus kTimebaseRatesDiffer = static_cast<ViStatus>(0xBFFA4028u);
constexpr ViStatus kDeviceIsRunning = static_cast<ViStatus>(0xBFFA905Cu);

// Attribute ids compared with the attributeId of logged child calls, or preset on a child before
// it opens.
constexpr ViAttr kSynchronizationRequired = 1100146;
constexpr ViAttr kSynchronizationEnabled = 1100145;
constexpr ViAttr kTimebaseRate = 1150088;
constexpr ViAttr kAbsoluteSampleClockOffset = 1150374;
constexpr ViAttr kPhaseDacValue = 1150105;

constexpr const char* kConfigure = "zuMeld_ConfigureForHomogeneousTriggers";
constexpr const char* kSynchronize = "zuMeld_Synchronize";
constexpr const char* kInitiate = "zuMeld_Initiate";

using commite2e::meld;

ViInt32 meldCount(const char* function) {
  return meld<ViInt32 (*)(ViConstString)>("zumeldstandin_CallCount")(function);
}

std::vector<ViSession> meldHandles(const char* function) {
  std::vector<ViSession> handles(8);
  const ViInt32 n =
      meld<ViInt32 (*)(ViConstString, ViSession[], ViInt32, ViReal64*, unsigned long*)>(
          "zumeldstandin_LastCall")(function, handles.data(), 8, nullptr, nullptr);
  handles.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return handles;
}

// A two-instrument session whose children open as the test's presets say, and whose
// synchronisation-library log starts empty.
class Commit : public sim::SessionTest<> {
 protected:
  // The library stays loaded between tests (meld never closes it), so its counts and scripted
  // errors must be reset here or earlier tests would leak into this one.
  void SetUp() override {
    SessionTest::SetUp();
    meld<void (*)()>("zumeldstandin_Reset")();
  }
  void TearDown() override {
    SessionTest::TearDown();
    meld<void (*)()>("zumeldstandin_Reset")();
  }

  // A value the child takes when it opens, so tests call this before open(); the null channel
  // applies it to the whole resource. ASSERT_EQ inside a void helper returns only from the helper,
  // not from the test.
  void preset(const char* resource, ViAttr id, const char* value) {
    using Fn = ViStatus (*)(const char*, const char*, ViAttr, const char*);
    ASSERT_EQ(0, digitizer.control<Fn>("setResourcePreset")(resource, nullptr, id, value));
  }
  // The state a child reports; each test sets it before open().
  void state(const char* resource, ViInt32 value) {
    using Fn = ViStatus (*)(const char*, ViInt32);
    ASSERT_EQ(0, digitizer.control<Fn>("setResourceState")(resource, value));
  }
  // Makes the child's acquisitions never report complete, so a running session counts as not done.
  void neverCompletes(const char* resource) {
    using Fn = ViStatus (*)(const char*, ViBoolean);
    ASSERT_EQ(0, digitizer.control<Fn>("setResourceAcquisitionsComplete")(resource, VI_FALSE));
  }

  // The mark taken after opening makes since() skip every call the open itself made.
  void open() {
    ASSERT_EQ(VI_SUCCESS, vexa_InitWithOptions(sim::kSim2, VI_FALSE, VI_FALSE, sim::kOptions, &vi));
    opened = digitizer.callCount();
    for (const DigitizerCall& c : digitizer.calls()) {
      // The first logged call of each resource gives that child's handle; the == 0 checks keep
      // later calls from replacing it.
      if (c.resource == "DevA" && devA == 0) devA = c.vi;
      if (c.resource == "DevB" && devB == 0) devB = c.vi;
    }
  }

  // The calls since the session opened, of one function ("" for all).
  std::vector<DigitizerCall> since(const std::string& function = "") const {
    std::vector<DigitizerCall> out;
    const std::vector<DigitizerCall> all = digitizer.calls();
    for (std::size_t i = opened; i < all.size(); ++i)
      if (function.empty() || all[i].function == function) out.push_back(all[i]);
    return out;
  }
  std::vector<std::string> resourcesOf(const std::string& function) const {
    std::vector<std::string> out;
    for (const DigitizerCall& c : since(function)) out.push_back(c.resource);
    return out;
  }
  std::vector<std::string> writesOf(ViAttr id) const {
    std::vector<std::string> out;
    for (const DigitizerCall& c : since())
      if (c.function.rfind("SetAttribute", 0) == 0 && c.attributeId == id)
        out.push_back(c.resource);
    return out;
  }
  // An empty channel string asks the whole session; a resource name asks that child alone.
  ViInt32 sessionState(const char* channels = "") {
    ViInt32 s = -1;
    EXPECT_EQ(VI_SUCCESS, vexa_GetSessionState(vi, channels, &s));
    return s;
  }

  ViSession devA = 0;
  ViSession devB = 0;
  std::size_t opened = 0;
};

using Strings = std::vector<std::string>;

TEST_F(Commit, InitiateFromFreshCommitsTwiceAndStartsThroughTheSynchronisationLibrary) {
  open();
  EXPECT_EQ(1, sessionState());
  // Re-marking after the state query keeps that query's own child calls out of the counts below.
  opened = digitizer.callCount();

  ASSERT_EQ(VI_SUCCESS, vexa_InitiateAcquisition(vi));

  for (const char* child : {"DevA", "DevB"}) {
    SCOPED_TRACE(child);
    std::size_t commits = 0;
    std::size_t starts = 0;
    for (const DigitizerCall& c : since()) {
      if (c.resource != child) continue;
      commits += c.function == "Commit" ? 1 : 0;
      starts += c.function == "InitiateAcquisition" ? 1 : 0;
    }
    // From state 1 each child is committed twice but started once, and the synchronisation library
    // is configured twice, handles in order DevA, DevB.
    EXPECT_EQ(2u, commits);
    EXPECT_EQ(1u, starts);
  }
  EXPECT_EQ(2, meldCount(kConfigure));
  EXPECT_EQ(1, meldCount(kInitiate));
  EXPECT_EQ(0, meldCount(kSynchronize));
  EXPECT_EQ((std::vector<ViSession>{devA, devB}), meldHandles(kInitiate));
  EXPECT_EQ((std::vector<ViSession>{devA, devB}), meldHandles(kConfigure));
  // Each start came from the synchronisation library, after the last commit.
  const std::vector<DigitizerCall> calls = since();
  std::size_t lastCommit = 0;
  // calls.size() means no start has been seen yet, so only the first start's index is kept.
  std::size_t firstStart = calls.size();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].function == "Commit") lastCommit = i;
    if (calls[i].function == "InitiateAcquisition" && firstStart == calls.size()) firstStart = i;
  }
  EXPECT_LT(lastCommit, firstStart);
  EXPECT_EQ(8, sessionState());
}

TEST_F(Commit, CommitOnACommittedSessionAndSessionStates) {
  state("DevA", 8);
  state("DevB", 4);
  open();
  // With DevA at 8 and DevB at 4, the whole session reports 4, DevB's state.
  EXPECT_EQ(4, sessionState());
  EXPECT_EQ(8, sessionState("DevA"));
  // Marking here drops the two queries above, so the check below sees only the DevB query, which
  // reaches DevB alone.
  opened = digitizer.callCount();
  EXPECT_EQ(4, sessionState("DevB"));
  EXPECT_EQ((Strings{"DevB"}), resourcesOf("GetSessionState"));

  opened = digitizer.callCount();
  // A session already in state 4 commits without a Commit reaching either child and without
  // configuring the synchronisation library.
  ASSERT_EQ(VI_SUCCESS, vexa_Commit(vi));
  EXPECT_TRUE(resourcesOf("Commit").empty());
  EXPECT_EQ(0, meldCount(kConfigure));
}

TEST_F(Commit, DifferentTimebaseRatesCommitNothing) {
  preset("DevA", kTimebaseRate, "1e7");
  preset("DevB", kTimebaseRate, "2e7");
  open();
  // With timebase rates 1e7 and 2e7 the commit fails before any child Commit, yet both children
  // still get Uncommit; sorting drops their order from the check.
  EXPECT_EQ(kTimebaseRatesDiffer, vexa_Commit(vi));
  EXPECT_TRUE(resourcesOf("Commit").empty());
  EXPECT_EQ(0, meldCount(kConfigure));
  // The failed commit was undone on both children.
  Strings uncommitted = resourcesOf("Uncommit");
  std::sort(uncommitted.begin(), uncommitted.end());
  EXPECT_EQ((Strings{"DevA", "DevB"}), uncommitted);
}

TEST_F(Commit, NoChildRequiresSynchronisation) {
  open();
  ASSERT_EQ(VI_SUCCESS, vexa_Commit(vi));
  EXPECT_EQ(4, sessionState());
  EXPECT_EQ(0, meldCount(kSynchronize));
  // Without a preset no child is told to enable synchronisation, but each is still asked whether
  // it requires it, DevA first.
  EXPECT_TRUE(writesOf(kSynchronizationEnabled).empty());
  Strings asked;
  for (const DigitizerCall& c : since("GetAttributeViBoolean"))
    if (c.attributeId == kSynchronizationRequired) asked.push_back(c.resource);
  EXPECT_EQ((Strings{"DevA", "DevB"}), asked);
}

TEST_F(Commit, SecondChildRequiringSynchronisationSynchronisesAll) {
  // Only DevB requires synchronisation, yet both children are enabled and both handles, DevA
  // first, go to a single zuMeld_Synchronize call.
  preset("DevB", kSynchronizationRequired, "1");
  open();
  ASSERT_EQ(VI_SUCCESS, vexa_Commit(vi));

  Strings asked;
  for (const DigitizerCall& c : since("GetAttributeViBoolean"))
    if (c.attributeId == kSynchronizationRequired) asked.push_back(c.resource);
  EXPECT_EQ((Strings{"DevA", "DevB"}), asked);
  // A simulated session leaves the clocks alone.
  EXPECT_TRUE(writesOf(kAbsoluteSampleClockOffset).empty());
  EXPECT_TRUE(writesOf(kPhaseDacValue).empty());
  EXPECT_EQ((Strings{"DevA", "DevB"}), [&] {
    Strings w = writesOf(kSynchronizationEnabled);
    std::sort(w.begin(), w.end());
    return w;
  }());
  EXPECT_EQ(1, meldCount(kSynchronize));
  ViReal64 minTime = -1.0;
  std::vector<ViSession> handles(4);
  const ViInt32 n =
      meld<ViInt32 (*)(ViConstString, ViSession[], ViInt32, ViReal64*, unsigned long*)>(
          "zumeldstandin_LastCall")(kSynchronize, handles.data(), 4, &minTime, nullptr);
  EXPECT_EQ(2, n);
  EXPECT_EQ(devA, handles[0]);
  EXPECT_EQ(devB, handles[1]);
  EXPECT_EQ(0.0, minTime);
}

TEST_F(Commit, SynchronisationFailureUncommitsTheChildren) {
  preset("DevB", kSynchronizationRequired, "1");
  open();
  using Script = ViStatus (*)(ViConstString, ViStatus, ViConstString, ViInt32);
  // Scripts zuMeld_Synchronize to fail with -5 and the text "sync failed".
  ASSERT_EQ(0, meld<Script>("zumeldstandin_ScriptError")(kSynchronize, -5, "sync failed", 1));

  // The library's status comes back unchanged, both children are uncommitted, and the session
  // returns to state 1.
  EXPECT_EQ(-5, vexa_Commit(vi));
  Strings uncommitted = resourcesOf("Uncommit");
  std::sort(uncommitted.begin(), uncommitted.end());
  EXPECT_EQ((Strings{"DevA", "DevB"}), uncommitted);
  EXPECT_EQ(1, sessionState());

  // The library's own text is the error's elaboration: the last paragraph of the description.
  ViStatus code = 0;
  // A first call with size 0 and a null buffer returns the size needed; the second fills a buffer
  // of that size, which is then cut at its first NUL.
  const ViInt32 size = vexa_GetError(vi, &code, 0, VI_NULL);
  ASSERT_GT(size, 0);
  std::string text(static_cast<std::size_t>(size), '\0');
  ASSERT_EQ(VI_SUCCESS, vexa_GetError(vi, &code, size, &text[0]));
  text.resize(text.find('\0'));
  EXPECT_EQ(-5, code);
  const std::size_t paragraph = text.rfind("\n\n");
  ASSERT_NE(std::string::npos, paragraph) << text;
  EXPECT_EQ("sync failed", text.substr(paragraph + 2)) << text;
}

TEST_F(Commit, RunningAndNotDoneRefusesANewStart) {
  // Both children running with acquisitions that never complete: the start is refused before any
  // child is committed, aborted or started, and the state stays 8.
  state("DevA", 8);
  state("DevB", 8);
  neverCompletes("DevA");
  neverCompletes("DevB");
  open();
  EXPECT_EQ(kDeviceIsRunning, vexa_InitiateAcquisition(vi));
  for (const char* f : {"Commit", "Uncommit", "Abort", "InitiateAcquisition"}) {
    EXPECT_TRUE(resourcesOf(f).empty()) << f;
  }
  EXPECT_EQ(0, meldCount(kConfigure));
  EXPECT_EQ(0, meldCount(kInitiate));
  // Only the master was asked whether its acquisition is done.
  EXPECT_EQ((Strings{"DevA"}), resourcesOf("AcquisitionStatus"));
  EXPECT_EQ(8, sessionState());
}

TEST_F(Commit, RunningAndDoneAbortsThenStartsAgain) {
  // Running but complete (the simulated default): both children are aborted, then the
  // synchronisation library is configured and initiated once each, where a fresh session in state
  // 1 configures twice.
  state("DevA", 8);
  state("DevB", 8);
  open();
  ASSERT_EQ(VI_SUCCESS, vexa_InitiateAcquisition(vi));
  EXPECT_EQ((Strings{"DevA", "DevB"}), [&] {
    Strings r = resourcesOf("Abort");
    std::sort(r.begin(), r.end());
    return r;
  }());
  EXPECT_EQ(1, meldCount(kConfigure));
  EXPECT_EQ(1, meldCount(kInitiate));
  EXPECT_EQ(8, sessionState());
}

TEST_F(Commit, AbortAndUncommitReachEveryChildWithoutTheSynchronisationLibrary) {
  open();
  ASSERT_EQ(VI_SUCCESS, vexa_InitiateAcquisition(vi));
  meld<void (*)()>("zumeldstandin_Reset")();
  opened = digitizer.callCount();

  ASSERT_EQ(VI_SUCCESS, vexa_Abort(vi));
  // Abort takes the session from 8 to 4 and uncommit from 4 to 1.
  EXPECT_EQ(4, sessionState());
  ASSERT_EQ(VI_SUCCESS, vexa_Uncommit(vi));
  EXPECT_EQ(1, sessionState());
  for (const char* f : {"Abort", "Uncommit"}) {
    Strings r = resourcesOf(f);
    std::sort(r.begin(), r.end());
    EXPECT_EQ((Strings{"DevA", "DevB"}), r) << f;
  }
  EXPECT_EQ(0, meld<ViInt32 (*)()>("zumeldstandin_LogSize")());
}

TEST_F(Commit, AChildErrorInCommitIsRaisedAndUndone) {
  open();
  // Only DevB's Commit fails, yet its status is returned as is and DevA, whose commit succeeded,
  // is uncommitted too.
  digitizer.setStatus("DevB", "Commit", static_cast<ViStatus>(0xBFFA4100u), "no commit");
  EXPECT_EQ(static_cast<ViStatus>(0xBFFA4100u), vexa_Commit(vi));
  EXPECT_EQ((Strings{"DevA", "DevB"}), [&] {
    Strings r = resourcesOf("Uncommit");
    std::sort(r.begin(), r.end());
    return r;
  }());
}

TEST_F(Commit, AcquisitionStatusAsksTheMaster) {
  open();
  ViInt32 status = -1;
  ASSERT_EQ(VI_SUCCESS, vexa_AcquisitionStatus(vi, &status));
  // Only DevA is asked, and a null out pointer is accepted with VI_SUCCESS.
  EXPECT_EQ(1, status);
  EXPECT_EQ((Strings{"DevA"}), resourcesOf("AcquisitionStatus"));
  ASSERT_EQ(VI_SUCCESS, vexa_AcquisitionStatus(vi, nullptr));
}

}  // namespace

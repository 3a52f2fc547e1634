// The session object built over recording components: what it takes over, when its creation hook
// runs, the order in which it lets its components go, and the operations it answers itself.
#include "source/vexaCXP/session/Session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Exception.h"
#include "miivi/iviwrapper/IviWrapper.h"

namespace {

using Log = std::vector<std::string>;

// Each component writes its name into the log when it is destroyed.
class Recorded {
 public:
  // Keeps a reference to the shared log, so the log must outlive every recorder; the tests declare
  // it before the parts.
  Recorded(Log& log, std::string name) : log(log), name(std::move(name)) {}
  // Appending on destruction lets the tail of the log show the order in which components were
  // released.
  ~Recorded() { log.push_back(name); }

 protected:
  // Protected so that derived recorders can also append the calls they receive.
  Log& log;

 private:
  std::string name;
};

// Built on engine handle 7, the same handle passed to the session and the remote manager. Lock and
// unlock only log noThrow and set the caller's flag, without touching an engine.
class RecordingWrapper : public miivi::IviWrapper, private Recorded {
 public:
  explicit RecordingWrapper(Log& log) : miivi::IviWrapper(7), Recorded(log, "wrapper") {}
  ViStatus lockSession(ViBoolean* callerHasLock, ViInt32 noThrow) override {
    log.push_back("lockSession noThrow=" + std::to_string(noThrow));
    if (callerHasLock) *callerHasLock = VI_TRUE;
    return 0;
  }
  ViStatus unlockSession(ViBoolean* callerHasLock, ViInt32 noThrow) override {
    log.push_back("unlockSession noThrow=" + std::to_string(noThrow));
    if (callerHasLock) *callerHasLock = VI_FALSE;
    return 0;
  }
};

// RepCapInfo is built from "0,1", and the status its constructor fills is never checked.
class RecordingTable : public zuslid::RepCapInfo, private Recorded {
 public:
  RecordingTable(Log& log, zuerr::Status& status)
      : zuslid::RepCapInfo("0,1", status), Recorded(log, "channelNameTable") {}
};

// begin, end and openChildSessions are gmock methods with no expectations, so any call returns a
// default value. closeChildSessions is logged so its position in the call order can be checked.
class RecordingChildren : public cxp::ChildSessionManagerInterface, private Recorded {
 public:
  explicit RecordingChildren(Log& log) : Recorded(log, "childSessionManager") {}
  MOCK_METHOD(cxp::ChildIterator, begin, (), (const, override));
  MOCK_METHOD(cxp::ChildIterator, end, (), (const, override));
  MOCK_METHOD(void, openChildSessions, (bool), (override));
  void closeChildSessions() override { log.push_back("closeChildSessions"); }
};

class RecordingStatuses : public cxp::StatusesHandlerInterface, private Recorded {
 public:
  explicit RecordingStatuses(Log& log) : Recorded(log, "statusesHandler") {}
  MOCK_METHOD(void, handleErrorsAndWarnings,
              (cxp::StatusIterator, cxp::StatusIterator, cxp::TargetIterator, cxp::TargetIterator,
               bool),
              (override));
  MOCK_METHOD(void, handleErrors,
              (cxp::StatusIterator, cxp::StatusIterator, cxp::TargetIterator, cxp::TargetIterator,
               bool),
              (override));
  MOCK_METHOD(void, handleErrorsAndWarnings, (int32_t, ViSession, bool), (override));
  MOCK_METHOD(void, handleErrors, (int32_t, ViSession, bool), (override));
  MOCK_METHOD(void, handleErrorsAndWarnings, (int32_t, cxp::ViIterator, cxp::ViIterator, bool),
              (override));
  MOCK_METHOD(void, handleErrors, (int32_t, cxp::ViIterator, cxp::ViIterator, bool), (override));
};

// The remote manager also gets handle 7. Its creation hook logs both flags and, when asked,
// throws, to test failure during the session's construction.
class RecordingRemote : public vexacxp::RemoteSessionManager, private Recorded {
 public:
  RecordingRemote(Log& log, bool throwOnCreation)
      : vexacxp::RemoteSessionManager(7, "DevA,DevB", "libvexa.so", "vexa_"),
        Recorded(log, "remoteSessionManager"),
        throwOnCreation(throwOnCreation) {}
  // std::to_string takes each bool as an int, so (true, false) logs "sessionCreated 10".
  void sessionCreated(bool first, bool second) override {
    log.push_back("sessionCreated " + std::to_string(first) + std::to_string(second));
    if (throwOnCreation) throw std::runtime_error("creation hook failed");
  }
  void beforeCall() override { log.push_back("beforeCall"); }
  void beforeClose() override { log.push_back("beforeClose"); }

 private:
  bool throwOnCreation;
};

class RecordingMaster : public cxp::MigratableTriggerMasterInterface, private Recorded {
 public:
  explicit RecordingMaster(Log& log) : Recorded(log, "triggerMaster") {}
  MOCK_METHOD(ViSession, getMaster, (), (const, override));
  MOCK_METHOD(void, setMaster, (ViSession), (override));
};

class RecordingStates : public vexacxp::Session::StateManager, private Recorded {
 public:
  explicit RecordingStates(Log& log) : Recorded(log, "stateManager") {}
  MOCK_METHOD(void, commit, (vexacxp::Session&), (override));
  MOCK_METHOD(void, uncommit, (vexacxp::Session&), (override));
  MOCK_METHOD(void, initiate, (vexacxp::Session&, const Replacement&), (override));
  MOCK_METHOD(void, abort, (vexacxp::Session&), (override));
};

class RecordingMeld : public vexacxp::Session::MeldStatusHandler, private Recorded {
 public:
  explicit RecordingMeld(Log& log) : Recorded(log, "meldStatusHandler") {}
  MOCK_METHOD(void, handle, (int32_t, cxp::ViIterator, cxp::ViIterator), (override));
};

class RecordingAutoSetup : public vexaautosetup::AutoSetupInterface, private Recorded {
 public:
  explicit RecordingAutoSetup(Log& log) : Recorded(log, "autoSetup") {}
  MOCK_METHOD(ViStatus, run, (), (override));
};

class RecordingImpExp : public vexacxp::Session::ImporterExporterFactory, private Recorded {
 public:
  explicit RecordingImpExp(Log& log) : Recorded(log, "importerExporterFactory") {}
  // These tests never create an importer or exporter; a call would show up as a logic_error.
  std::unique_ptr<impexp::ImporterExporterInterface> create(vexacxp::Session&) override {
    throw std::logic_error("not used here");
  }
};

class RecordingResolver : public cxp::RepCapResolverInterface, private Recorded {
 public:
  explicit RecordingResolver(Log& log) : Recorded(log, "channelResolver") {}
  MOCK_METHOD(void, parse, (const char*), (override));
  MOCK_METHOD(std::vector<std::string>, getDeviceNames, (), (override));
  MOCK_METHOD(std::string, getChildChannelList, (const std::string&), (override));
  MOCK_METHOD(std::vector<std::string>, getChildChannelNames, (const std::string&), (override));
  MOCK_METHOD(std::vector<std::string>, getFullyQualifiedChannelNames, (), (override));
  MOCK_METHOD(std::string, getFullyQualifiedChannelList, (), (override));
  MOCK_METHOD(bool, containsDevice, (const std::string&), (override));
  MOCK_METHOD(bool, passesChannelListUnchanged, (), (const, override));
};

// Two instruments with four channels each.
class RecordingNames : public cxp::ChannelNameGetterInterface, private Recorded {
 public:
  explicit RecordingNames(Log& log) : Recorded(log, "channelNameGetter") {}
  size_t size() const override { return 8; }
  // Indices are 1-based: 1 gives "DevA/0", 4 "DevA/3", 5 "DevB/0" and 8 "DevB/3" ((8 - 1) % 4 =
  // 3).
  std::string getChannelName(int32_t index) const override {
    return (index <= 4 ? "DevA/" : "DevB/") + std::to_string((index - 1) % 4);
  }
  // Echoes its input behind a fixed prefix, so a test can see the string reach the getter
  // unchanged.
  std::string getChannelNameFromString(const char* indices) const override {
    return std::string("names of ") + indices;
  }
};

// Each of the eight selectors logs its own name, which is how kDestructionOrder tells them apart.
class RecordingSelector : public vexacxp::DispatchTargetSelector, private Recorded {
 public:
  RecordingSelector(Log& log, const std::string& name) : Recorded(log, "selector " + name) {}
  MOCK_METHOD(std::vector<cxp::DispatchTarget>, select,
              (cxp::ChildIterator, cxp::ChildIterator, const std::string&), (override));
};

// The process-wide bindings, unbound: the session only keeps references to them.
vexa_wrapper::VexaLibrary vexaLibrary;
ivi_wrapper::IVILibrary iviLibrary;
zumeld_wrapper::ZUMeldLibrary meldLibrary;

// The order in which the session lets its components go.
const Log kDestructionOrder = {"selector terminal",       "selector singleChannel",
                               "selector pinOrChannel",   "selector master",
                               "selector first",          "selector discreteChannel",
                               "selector device",         "selector all",
                               "channelNameGetter",       "channelResolver",
                               "importerExporterFactory", "autoSetup",
                               "meldStatusHandler",       "stateManager",
                               "triggerMaster",           "remoteSessionManager",
                               "statusesHandler",         "childSessionManager",
                               "channelNameTable",        "wrapper"};

// The components in the caller's holders, as the session factory has them before construction.
struct Parts {
  // Every component sits in its own unique_ptr, as the factory would hold it, until build moves it
  // into the session.
  Parts(Log& log, bool throwOnCreation)
      : wrapper(new RecordingWrapper(log)),
        children(new RecordingChildren(log)),
        statuses(new RecordingStatuses(log)),
        remote(new RecordingRemote(log, throwOnCreation)),
        master(new RecordingMaster(log)),
        states(new RecordingStates(log)),
        meld(new RecordingMeld(log)),
        autoSetup(new RecordingAutoSetup(log)),
        impexp(new RecordingImpExp(log)),
        resolver(new RecordingResolver(log)),
        names(new RecordingNames(log)) {
    selectors.all.reset(new RecordingSelector(log, "all"));
    selectors.device.reset(new RecordingSelector(log, "device"));
    selectors.discreteChannel.reset(new RecordingSelector(log, "discreteChannel"));
    selectors.first.reset(new RecordingSelector(log, "first"));
    selectors.master.reset(new RecordingSelector(log, "master"));
    selectors.pinOrChannel.reset(new RecordingSelector(log, "pinOrChannel"));
    selectors.singleChannel.reset(new RecordingSelector(log, "singleChannel"));
    selectors.terminal.reset(new RecordingSelector(log, "terminal"));
    // The status is local and is dropped without being checked.
    zuerr::Status status;
    tables.emplace_back(new RecordingTable(log, status));
  }

  // Moves every holder out, so each Parts can build one session only; a second call would pass
  // empty holders.
  std::unique_ptr<vexacxp::Session> build(bool firstFlag, bool secondFlag) {
    return std::make_unique<vexacxp::Session>(
        vexaLibrary, iviLibrary, std::move(wrapper), std::move(children), std::move(statuses),
        std::move(remote), std::move(master), std::move(states), meldLibrary, std::move(meld),
        std::move(autoSetup), std::move(impexp), 7, std::move(resolver), std::move(names),
        std::move(selectors), std::move(tables), 0, false, firstFlag, secondFlag);
  }

  // True once the session has taken the holders, even if its construction threw afterwards.
  bool allTaken() const {
    return !wrapper && !children && !statuses && !remote && !master && !states && !meld &&
           !autoSetup && !impexp && !resolver && !names && !selectors.all && !selectors.terminal &&
           tables.empty();
  }

  std::unique_ptr<miivi::IviWrapperInterface> wrapper;
  std::unique_ptr<cxp::ChildSessionManagerInterface> children;
  std::unique_ptr<cxp::StatusesHandlerInterface> statuses;
  std::unique_ptr<vexacxp::RemoteSessionManager> remote;
  std::unique_ptr<cxp::MigratableTriggerMasterInterface> master;
  std::unique_ptr<vexacxp::Session::StateManager> states;
  std::unique_ptr<vexacxp::Session::MeldStatusHandler> meld;
  std::unique_ptr<vexaautosetup::AutoSetupInterface> autoSetup;
  std::unique_ptr<vexacxp::Session::ImporterExporterFactory> impexp;
  std::unique_ptr<cxp::RepCapResolverInterface> resolver;
  std::unique_ptr<cxp::ChannelNameGetterInterface> names;
  vexacxp::DispatchTargetSelectors selectors;
  vexacxp::Session::ChannelNameTables tables;
};

// Takes head by value and appends tail to that copy.
Log concat(Log head, const Log& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// For each pair of flags, building takes every holder and logs only the hook with those flags.
// Three pass-through calls then follow, and destruction releases the components in
// kDestructionOrder.
TEST(SessionObject, TakesEverythingOverRunsTheCreationHookLastAndReleasesInOrder) {
  struct Case {
    bool first, second;
    const char* hook;
  };
  for (const Case& c :
       {Case{false, false, "sessionCreated 00"}, Case{true, false, "sessionCreated 10"},
        Case{false, true, "sessionCreated 01"}}) {
    SCOPED_TRACE(c.hook);
    Log log;
    Parts parts(log, false);
    std::unique_ptr<vexacxp::Session> session = parts.build(c.first, c.second);
    EXPECT_TRUE(parts.allTaken());
    // Nothing was let go while building; the hook was the one call.
    EXPECT_EQ(log, Log{c.hook});
    // beforeCall and beforeClose go to the remote manager and closeChildSessions goes to the child
    // manager, logged in the order they are called.
    session->beforeCall();
    session->beforeClose();
    session->closeChildSessions();
    // Destroys the session: selectors from terminal to all first, then the rest, with the wrapper
    // last.
    session.reset();
    EXPECT_EQ(log, concat({c.hook, "beforeCall", "beforeClose", "closeChildSessions"},
                          kDestructionOrder));
  }
}

// The hook's exception passes out of the construction, yet the holders are empty and every
// component is released in the destructor's order. So the session owned each part before its hook
// ran, and Parts has nothing left to release.
TEST(SessionObject, AThrowingCreationHookReleasesEverythingInTheDestructorsOrder) {
  Log log;
  Parts parts(log, true);
  try {
    // Both flags set means the hook logs "sessionCreated 11".
    parts.build(true, true);
    ADD_FAILURE() << "the hook's exception did not pass on";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "creation hook failed");
  }
  EXPECT_TRUE(parts.allTaken());
  EXPECT_EQ(log, concat({"sessionCreated 11"}, kDestructionOrder));
}

// Member order matters here. The log comes before parts, which refer to it, and the session is
// built from parts; destruction runs in reverse, so the session logs into a live log.
class SessionOperations : public ::testing::Test {
 protected:
  SessionOperations() : parts(log, false), session(parts.build(false, false)) {}
  Log log;
  Parts parts;
  std::unique_ptr<vexacxp::Session> session;
};

// A name that fits returns 0. With size 0 and a null buffer, GetChannelName returns the size
// needed including the NUL: "DevB/3" is 6 characters, so 7. With size 4 it still returns 7 and
// writes 3 characters and a NUL, "Dev".
TEST_F(SessionOperations, ChannelNamesComeFromTheGetterByTheBufferRule) {
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(session->GetChannelName(1, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "DevA/0");
  EXPECT_EQ(session->GetChannelName(8, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "DevB/3");
  EXPECT_EQ(session->GetChannelName(8, 0, nullptr), 7);
  EXPECT_EQ(session->GetChannelName(8, 4, buffer), 7);
  EXPECT_STREQ(buffer, "Dev");
  EXPECT_EQ(session->GetChannelNameFromString("0-1", sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "names of 0-1");
}

// Both calls reach the wrapper with noThrow 0 and pass the caller's flag through, and the log
// shows only the hook before them.
TEST_F(SessionOperations, LockAndUnlockGoToTheParentsEngineRecordInThrowingMode) {
  ViBoolean callerHasLock = VI_FALSE;
  EXPECT_EQ(session->LockSession(&callerHasLock), 0);
  EXPECT_EQ(callerHasLock, VI_TRUE);
  EXPECT_EQ(session->UnlockSession(&callerHasLock), 0);
  EXPECT_EQ(callerHasLock, VI_FALSE);
  EXPECT_EQ(log, (Log{"sessionCreated 00", "lockSession noThrow=0", "unlockSession noThrow=0"}));
}

}  // namespace

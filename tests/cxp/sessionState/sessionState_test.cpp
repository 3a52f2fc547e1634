// The state rules of commit and initiate, with a session that records the operations the
// transition performs, and the transition's own binding of its callables.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cxp/session/SessionStateManager.h"
#include "cxp/session/SessionStateTransition.h"
#include "foundation/Exception.h"

namespace {

// The status the manager raises when initiate finds an acquisition still running; it is also the
// manager's template argument.
constexpr std::int32_t kRunning = static_cast<std::int32_t>(0xBFFA905Cu);

struct RecordingSession {
  std::int32_t state = 0;
  ViBoolean done = VI_FALSE;
  std::string failing;  // the operation that throws, if any
  std::vector<std::string> performed;

  // The step is recorded before the throw, so a failing step still appears in performed.
  void perform(const std::string& name) {
    performed.push_back(name);
    if (name == failing) throw std::runtime_error(name);
  }
};

using Transition = cxp::SessionStateTransition<RecordingSession>;
using Manager = cxp::SessionStateManager<RecordingSession, kRunning>;

// Each callable forwards to the recording session; getState and isAcquisitionDone only record and
// read, and cannot throw.
std::unique_ptr<Manager> makeManager() {
  auto transition = std::make_unique<Transition>(
      [](RecordingSession& s, std::int32_t* state) {
        s.performed.push_back("getState");
        *state = s.state;
      },
      [](RecordingSession& s) { s.perform("commit"); },
      [](RecordingSession& s) { s.perform("uncommit"); },
      [](RecordingSession& s) { s.perform("initiate"); },
      [](RecordingSession& s) { s.perform("abort"); },
      [](RecordingSession& s, ViBoolean* done) {
        s.performed.push_back("isAcquisitionDone");
        *done = s.done;
      });
  return std::make_unique<Manager>(std::move(transition));
}

using Steps = std::vector<std::string>;

// One row of a table: starting state, done flag, the failing step ("" for none), the steps
// expected in order, and the error expected.
struct Case {
  const char* name;
  std::int32_t state;
  ViBoolean done;
  const char* failing;
  Steps performed;
  const char* error;  // what the caller receives: a runtime_error's text, "running", or none
};

// Runs call on a fresh session and manager; the running Exception becomes "running", a
// runtime_error becomes its text, and with no exception error stays "", matching rows that expect
// none.
void run(const Case& c, const std::function<void(Manager&, RecordingSession&)>& call) {
  SCOPED_TRACE(c.name);
  RecordingSession session;
  session.state = c.state;
  session.done = c.done;
  session.failing = c.failing;
  auto manager = makeManager();
  std::string error;
  try {
    call(*manager, session);
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(kRunning, e.status.code);
    EXPECT_NE(std::string::npos,
              std::string(e.what()).find(R"("error_constant":"errorCodeForDeviceIsRunning",)"
                                         R"("file":"cxp/session/SessionStateManager","line":88)"))
        << e.what();
    error = "running";
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  EXPECT_EQ(c.error, error);
  EXPECT_EQ(c.performed, session.performed);
}

// States 1 and 2 commit then initiate, 4 initiates directly, and 8 aborts and initiates only when
// done, else raises running; 0 and 3 stop after getState. A failed commit is followed by uncommit
// and a failed initiate by abort, and the first error reaches the caller.
TEST(SessionStateManager, InitiateFollowsTheState) {
  const Case cases[] = {
      {"not committed (1)", 1, VI_FALSE, "", {"getState", "commit", "initiate"}, ""},
      {"not committed (2)", 2, VI_FALSE, "", {"getState", "commit", "initiate"}, ""},
      {"committed", 4, VI_FALSE, "", {"getState", "initiate"}, ""},
      {"running, complete",
       8,
       VI_TRUE,
       "",
       {"getState", "isAcquisitionDone", "abort", "initiate"},
       ""},
      {"running, not complete", 8, VI_FALSE, "", {"getState", "isAcquisitionDone"}, "running"},
      {"state 0", 0, VI_FALSE, "", {"getState"}, ""},
      {"state 3", 3, VI_TRUE, "", {"getState"}, ""},
      {"commit fails", 1, VI_FALSE, "commit", {"getState", "commit", "uncommit"}, "commit"},
      {"start fails", 4, VI_FALSE, "initiate", {"getState", "initiate", "abort"}, "initiate"},
      {"start fails after a commit",
       2,
       VI_FALSE,
       "initiate",
       {"getState", "commit", "initiate", "abort"},
       "initiate"},
      {"abort before the start fails",
       8,
       VI_TRUE,
       "abort",
       {"getState", "isAcquisitionDone", "abort"},
       "abort"},
  };
  for (const Case& c : cases)
    run(c, [](Manager& m, RecordingSession& s) { m.initiate(s, nullptr); });
}

// When the uncommit that follows a failed commit also throws, the caller gets "uncommit" rather
// than "commit"; the null callables are never reached.
TEST(SessionStateManager, ARecoveryThatFailsLeavesItsOwnFailure) {
  RecordingSession session;
  session.state = 1;
  auto transition = std::make_unique<Transition>(
      [](RecordingSession& s, std::int32_t* state) { *state = s.state; },
      [](RecordingSession& s) { s.perform("commit"); },
      [](RecordingSession& s) {
        s.performed.push_back("uncommit");
        throw std::runtime_error("uncommit");
      },
      nullptr, nullptr, nullptr);
  session.failing = "commit";
  Manager manager(std::move(transition));
  try {
    manager.initiate(session, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ("uncommit", e.what());
  }
  EXPECT_EQ((Steps{"commit", "uncommit"}), session.performed);
}

// Commit acts only in states 1 and 2, while uncommit and abort skip getState and act in every
// state tried: 0, 1, 4 and 8.
TEST(SessionStateManager, CommitFollowsTheStateAndUncommitAndAbortAlwaysAct) {
  const Case cases[] = {
      {"not committed (1)", 1, VI_FALSE, "", {"getState", "commit"}, ""},
      {"not committed (2), commit fails",
       2,
       VI_FALSE,
       "commit",
       {"getState", "commit", "uncommit"},
       "commit"},
      {"committed", 4, VI_FALSE, "", {"getState"}, ""},
      {"running", 8, VI_FALSE, "", {"getState"}, ""},
      {"state 5", 5, VI_FALSE, "", {"getState"}, ""},
  };
  for (const Case& c : cases) run(c, [](Manager& m, RecordingSession& s) { m.commit(s); });
  for (std::int32_t state : {0, 1, 4, 8}) {
    const Case uncommit{"uncommit", state, VI_FALSE, "", {"uncommit"}, ""};
    run(uncommit, [](Manager& m, RecordingSession& s) { m.uncommit(s); });
    const Case abort{"abort", state, VI_FALSE, "", {"abort"}, ""};
    run(abort, [](Manager& m, RecordingSession& s) { m.abort(s); });
  }
}

// A replacement callable runs in place of the stored initiate under the same state rules: after a
// commit in state 1, directly in state 4, and not at all in state 0.
TEST(SessionStateManager, AReplacementRunsInsteadOfTheStoredStartUnderTheSameRules) {
  for (std::int32_t state : {1, 4, 0}) {
    SCOPED_TRACE(state);
    RecordingSession session;
    session.state = state;
    auto manager = makeManager();
    manager->initiate(session, [&session] { session.performed.push_back("replacement"); });
    const Steps expected = state == 1   ? Steps{"getState", "commit", "replacement"}
                           : state == 4 ? Steps{"getState", "replacement"}
                                        : Steps{"getState"};
    EXPECT_EQ(expected, session.performed);
  }
}

// getState and isAcquisitionDone hand the callable a local set to 0, so a callable that writes
// nothing yields 0, and a done value such as 2 counts as complete; an empty stored callable raises
// std::bad_function_call when used.
TEST(SessionStateTransition, ReadsThroughLocalsAndAnEmptyCallableRaises) {
  RecordingSession session;
  Transition transition([](RecordingSession&, std::int32_t* state) { EXPECT_EQ(0, *state); },
                        nullptr, nullptr, nullptr, nullptr,
                        [](RecordingSession&, ViBoolean* done) {
                          EXPECT_EQ(0, *done);
                          *done = 2;  // any non-zero value is complete
                        });
  EXPECT_EQ(0, transition.getState(session));  // left as it was
  EXPECT_TRUE(transition.isAcquisitionDone(session));
  EXPECT_THROW(transition.commit(session), std::bad_function_call);
  EXPECT_THROW(transition.initiate(session, nullptr), std::bad_function_call);
  bool replaced = false;
  transition.initiate(session, [&replaced] { replaced = true; });  // stored one not needed
  EXPECT_TRUE(replaced);
}

}  // namespace

// How a session's state is read and changed: six callables bound by the session factory to the
// session's own operations. An empty callable that is called raises std::bad_function_call.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "ivi_engine.h"

namespace cxp {

// The interface SessionStateManager drives; only getState and isAcquisitionDone return values, and
// the other four act on the session.
template <class Session>
class SessionStateTransitionInterface {
 public:
  using Replacement = std::function<void()>;
  virtual ~SessionStateTransitionInterface() = default;
  virtual std::int32_t getState(Session& session) = 0;
  virtual void commit(Session& session) = 0;
  virtual void uncommit(Session& session) = 0;
  // A non-empty replacement runs instead of the stored initiate.
  virtual void initiate(Session& session, const Replacement& replacement) = 0;
  virtual void abort(Session& session) = 0;
  virtual bool isAcquisitionDone(Session& session) = 0;
};

// Forwards each operation to one stored callable; the two queries report through an out-parameter
// that this class initialises.
template <class Session>
class SessionStateTransition : public SessionStateTransitionInterface<Session> {
 public:
  using Replacement = typename SessionStateTransitionInterface<Session>::Replacement;
  using Query = std::function<void(Session&, std::int32_t*)>;
  using Action = std::function<void(Session&)>;
  using DoneQuery = std::function<void(Session&, ViBoolean*)>;

  // The callables are moved into members without any check for emptiness.
  SessionStateTransition(Query getState, Action commit, Action uncommit, Action initiate,
                         Action abort, DoneQuery isAcquisitionDone)
      : getStateCall(std::move(getState)),
        commitCall(std::move(commit)),
        uncommitCall(std::move(uncommit)),
        initiateCall(std::move(initiate)),
        abortCall(std::move(abort)),
        isAcquisitionDoneCall(std::move(isAcquisitionDone)) {}

  std::int32_t getState(Session& session) override {
    // Starts at 0, so a query that writes nothing yields 0, a state for which
    // SessionStateManager's commit and initiate do nothing.
    std::int32_t state = 0;
    getStateCall(session, &state);
    return state;
  }
  void commit(Session& session) override { commitCall(session); }
  void uncommit(Session& session) override { uncommitCall(session); }
  void initiate(Session& session, const Replacement& replacement) override {
    // A std::function tests true only when it holds a target; the replacement is called without
    // the session.
    if (replacement)
      replacement();
    else
      initiateCall(session);
  }
  void abort(Session& session) override { abortCall(session); }
  bool isAcquisitionDone(Session& session) override {
    // Starts as not done; any non-zero value written by the query counts as done.
    ViBoolean done = 0;
    isAcquisitionDoneCall(session, &done);
    return done != 0;
  }

 private:
  // Each member is called only by the method of the same name.
  Query getStateCall;
  Action commitCall;
  Action uncommitCall;
  Action initiateCall;
  Action abortCall;
  DoneQuery isAcquisitionDoneCall;
};

}  // namespace cxp

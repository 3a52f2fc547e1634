// The rules of committing, starting and stopping an acquisition by the session's state: 1 and 2
// are not committed, 4 committed, 8 running; other states change nothing. A commit that fails is
// undone with an uncommit, a start that fails with an abort, and the first failure is thrown on
// (unless the recovery fails too: then that failure leaves). A running acquisition that is not
// complete refuses a new start with errorCodeForDeviceIsRunning
// (cxp/session/SessionStateManager line 88) before anything is performed.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "cxp/session/SessionStateTransition.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"

namespace cxp {

template <class Session>
class SessionStateManagerInterface {
 public:
  using Replacement = typename SessionStateTransitionInterface<Session>::Replacement;
  virtual ~SessionStateManagerInterface() = default;
  virtual void commit(Session& session) = 0;
  virtual void uncommit(Session& session) = 0;
  virtual void initiate(Session& session, const Replacement& replacement) = 0;
  virtual void abort(Session& session) = 0;
};

template <class Session, std::int32_t errorCodeForDeviceIsRunning>
class SessionStateManager : public SessionStateManagerInterface<Session> {
 public:
  using Replacement = typename SessionStateManagerInterface<Session>::Replacement;

  explicit SessionStateManager(std::unique_ptr<SessionStateTransitionInterface<Session> > t)
      : transition(std::move(t)) {}

  void commit(Session& session) override {
    const std::int32_t state = transition->getState(session);
    if (state == 1 || state == 2) commitOrUndo(session);
  }

  void uncommit(Session& session) override { transition->uncommit(session); }

  void initiate(Session& session, const Replacement& replacement) override {
    const std::int32_t state = transition->getState(session);
    switch (state) {
      case 4: break;
      case 1:
      case 2: commitOrUndo(session); break;
      case 8:
        if (!transition->isAcquisitionDone(session)) {
          static const zuerr::SourceLocation kRunning = ZUERR_SOURCE_LOCATION(
              "cxp/session/SessionStateManager", 88, errorCodeForDeviceIsRunning);
          zuerr::throwError(errorCodeForDeviceIsRunning, kRunning, [](zuerr::Status& status) {
            zuerr::openOrderedData(zuerr::kTranslatorName, status);
          });
        }
        transition->abort(session);
        break;
      default: return;
    }
    try {
      transition->initiate(session, Replacement(replacement));
    } catch (const std::exception&) {
      transition->abort(session);
      throw;
    }
  }

  void abort(Session& session) override { transition->abort(session); }

 private:
  void commitOrUndo(Session& session) {
    try {
      transition->commit(session);
    } catch (const std::exception&) {
      transition->uncommit(session);
      throw;
    }
  }

  std::unique_ptr<SessionStateTransitionInterface<Session> > transition;
};

}  // namespace cxp

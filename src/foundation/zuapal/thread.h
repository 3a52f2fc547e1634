// Threads of the platform layer: a body (iThread) and the controller that starts it under a name
// and joins it. Only the channel expansion plug-in starts threads this way (its system
// configuration framework is created on a thread of its own).
//
// Failures recorded in the caller's tStatus:
//   -52016  start on a controller whose thread is running   ("tThreadController", line 56)
//   -52008  thread attributes could not be initialised      ("thread.h", line 594)
//   -52008  scheduling attributes or the thread creation    ("thread.h", line 632)
#pragma once

#include <pthread.h>

#include <cstdint>

#include "foundation/zuapal/status.h"

// A start on a controller whose thread still runs.
constexpr int32_t zuapalerr_threadAlreadyRunning = -52016;

namespace VEXA_NS {
namespace nZUAPAL000 {

// The body of a thread. The result of run is discarded.
class iThread {
 public:
  virtual ~iThread() = default;
  virtual int32_t run() = 0;
};

class tThreadController {
 public:
  tThreadController() noexcept = default;
  tThreadController(const tThreadController&) = delete;
  tThreadController& operator=(const tThreadController&) = delete;
  // Neither joins nor detaches: the owner joins first.
  virtual ~tThreadController() = default;

  // Starts a thread that names itself `name` (prctl) and calls thread->run(). priority > 0 runs
  // it SCHED_RR at that priority, otherwise SCHED_OTHER; the scheduling is never inherited.
  // Does nothing when status already holds an error. thread must outlive the join.
  void start(iThread* thread, int32_t priority, const char* name, tStatus& status) noexcept;
  // Priority 0, name "vexacxp".
  void start(iThread* thread, tStatus& status) noexcept;
  // Waits for the thread when one was started and not yet joined.
  void join() noexcept;

  bool isRunning() const noexcept { return running_; }

 private:
  static void* threadMain(void* controller);

  pthread_t handle_{};
  iThread* body_ = nullptr;
  void* (*startRoutine_)(void*) = nullptr;
  char* name_ = nullptr;  // freed by the new thread once applied
  bool running_ = false;
  bool joinable_ = false;
};

}  // namespace nZUAPAL000
}  // namespace VEXA_NS

/*
 * Starts one POSIX thread per controller with an explicit scheduling policy, passing the
 * controller itself as the thread argument. threadMain then applies the heap-copied name and calls
 * the body. running_ and joinable_ are set together after a successful create and cleared by join,
 * which the owner calls before the controller is destroyed.
 */
#include "foundation/zuapal/thread.h"

#include <sched.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <cstring>

#include "foundation/StatusCodes.h"

namespace VEXA_NS {
namespace nZUAPAL000 {
namespace {

constexpr const char* kHeaderFile = "thread.h";
constexpr const char* kControllerFile = "tThreadController";

// Returns a malloc'd copy, with a null name copied as empty, or null when allocation fails; the
// matching free is in threadMain or in start's failure path.
char* copyName(const char* name) noexcept {
  const char* text = name ? name : "";
  const std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

void* tThreadController::threadMain(void* controller) {
  auto* self = static_cast<tThreadController*>(controller);
  // The name and body were stored before the thread was created; the creator no longer
  // touches the name once creation succeeded.
  char* name = self->name_;
  // name_ is cleared before the copy is freed, so the controller never keeps a pointer to freed
  // memory.
  self->name_ = nullptr;
  if (name) {
    prctl(PR_SET_NAME, name, 0, 0, 0);
    std::free(name);
  }
  self->body_->run();
  return nullptr;
}

void tThreadController::start(iThread* thread, tStatus& status) noexcept {
  start(thread, 0, "vexacxp", status);
}

void tThreadController::start(iThread* thread, int32_t priority, const char* name,
                              tStatus& status) noexcept {
  if (running_) {
    status.setCode(zuapalerr_threadAlreadyRunning, VEXA_COMPONENT, kControllerFile, 56);
    return;
  }
  if (joinable_) handle_ = pthread_t{};  // an earlier thread that was never joined is forgotten
  running_ = false;
  joinable_ = false;
  if (status.isError()) return;

  body_ = thread;
  startRoutine_ = &tThreadController::threadMain;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) {
    status.setCode(zuapalerr_osFault, VEXA_COMPONENT, kHeaderFile, 594);
    return;
  }
  sched_param scheduling{};
  scheduling.sched_priority = priority;
  // Priority 5 gives SCHED_RR at priority 5; priority 0 gives SCHED_OTHER at priority 0, the only
  // priority Linux accepts for that policy.
  if (pthread_attr_setschedpolicy(&attributes, priority > 0 ? SCHED_RR : SCHED_OTHER) != 0 ||
      pthread_attr_setschedparam(&attributes, &scheduling) != 0 ||
      pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED) != 0) {
    status.setCode(zuapalerr_osFault, VEXA_COMPONENT, kHeaderFile, 632);
  } else {
    name_ = copyName(name);
    if (!name_) {
      status.setCode(zuapalerr_memoryFull, VEXA_COMPONENT, kHeaderFile, 632);
    } else if (pthread_create(&handle_, &attributes, startRoutine_, this) != 0) {
      status.setCode(zuapalerr_osFault, VEXA_COMPONENT, kHeaderFile, 632);
      std::free(name_);
      name_ = nullptr;
    }
  }
  pthread_attr_destroy(&attributes);
  // A warning already in status still counts the thread as running; only an error recorded above
  // leaves both flags false.
  running_ = !status.isError();
  joinable_ = running_;
}

void tThreadController::join() noexcept {
  if (!joinable_) return;
  pthread_join(handle_, nullptr);
  joinable_ = false;
  running_ = false;
}

}  // namespace nZUAPAL000
}  // namespace VEXA_NS

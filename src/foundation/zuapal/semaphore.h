// Unnamed, process-private POSIX semaphores of the platform layer.
#pragma once

#include <semaphore.h>

#include "foundation/zuapal/status.h"

namespace VEXA_NS {
namespace nZUAPAL000 {

class tSemaphore {
 public:
  // Creates the semaphore with initialCount. A failure is recorded in a fresh record by errno
  // (EPERM -52003, EINVAL -52005, ENOSPC -52008, ENOSYS -52002, else -52008), which is merged
  // into status; the semaphore is then unusable (isCreated false) and wait/post do nothing.
  tSemaphore(unsigned initialCount, tStatus& status) noexcept;
  tSemaphore(const tSemaphore&) = delete;
  tSemaphore& operator=(const tSemaphore&) = delete;
  ~tSemaphore();

  // Waits, resuming after signals.
  void wait() noexcept;
  void post() noexcept;
  bool isCreated() const noexcept { return semaphore_ != nullptr; }

 private:
  sem_t storage_;
  sem_t* semaphore_;                     // &storage_ once created, null otherwise
  [[maybe_unused]] const char* name_;    // always null: unnamed
  [[maybe_unused]] bool unlinkOnClose_;  // always false
};

// The record that a creation failing with errnoValue produces (exposed for its tests).
tStatus semaphoreCreationFailure(int errnoValue) noexcept;

}  // namespace nZUAPAL000
}  // namespace VEXA_NS

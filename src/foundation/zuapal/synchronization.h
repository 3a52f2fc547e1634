// Process-wide mutexes of the platform layer: one per unit that needs a process-wide lock,
// built at load time together with that unit's own status record:
//
//     namespace { nZUAPAL000::tStatus registryMutexStatus;
//                 nZUAPAL000::tMutex registryMutex(registryMutexStatus); }
//
// Code that needs the mutex first raises the unit's status when it holds an error, and only
// then locks:
//
//     { zuerr::ThrowingApalStatus check; check.merge(registryMutexStatus); }  // throws at '}'
//     nZUAPAL000::tMutexGuard lock(registryMutex);
#pragma once

#include <pthread.h>

#include "foundation/zuapal/status.h"

namespace VEXA_NS {
namespace nZUAPAL000 {

// A recursive, priority-inheriting POSIX mutex.
class tMutex {
 public:
  // Nothing is created when status already holds an error. A failure to set the mutex up records
  // -52003 (zuapalerr_softwareFaultAPALInternalUseOnly) in status.
  explicit tMutex(tStatus& status) noexcept;
  tMutex(const tMutex&) = delete;
  tMutex& operator=(const tMutex&) = delete;
  ~tMutex();

  bool isInitialised() const noexcept { return initialised_; }
  // Both do nothing on a mutex that was not initialised (its unit's status holds the error).
  void lock() noexcept;
  void unlock() noexcept;

 private:
  pthread_mutex_t mutex_;
  bool initialised_;
};

// Holds a tMutex for one scope.
class tMutexGuard {
 public:
  explicit tMutexGuard(tMutex& mutex) noexcept : mutex_(mutex) { mutex_.lock(); }
  tMutexGuard(const tMutexGuard&) = delete;
  tMutexGuard& operator=(const tMutexGuard&) = delete;
  ~tMutexGuard() { mutex_.unlock(); }

 private:
  tMutex& mutex_;
};

}  // namespace nZUAPAL000
}  // namespace VEXA_NS

/*
 * Wraps an unnamed POSIX semaphore whose creation reports errors through a status record instead
 * of failing hard. The constructor initialises the embedded sem_t and sets semaphore_ only on
 * success. A failure builds a record from errno with semaphoreCreationFailure and merges it into
 * the caller's status. wait, post and the destructor check semaphore_, so a semaphore that was
 * never created does nothing.
 */
#include "foundation/zuapal/semaphore.h"

#include <cerrno>

#include "foundation/StatusCodes.h"

namespace VEXA_NS {
namespace nZUAPAL000 {

// Any errno not listed falls back to the OS-fault code with its own line.
tStatus semaphoreCreationFailure(int errnoValue) noexcept {
  int64_t code = zuapalerr_osFault;
  uint64_t line = 83;
  switch (errnoValue) {
    case EPERM: code = zuapalerr_softwareFaultAPALInternalUseOnly, line = 79; break;
    case EINVAL: code = zuapalerr_invalidParameter, line = 67; break;
    case ENOSPC: code = zuapalerr_osFault, line = 71; break;
    case ENOSYS: code = -52002, line = 75; break;  // semaphores not supported
    default: break;
  }
  tStatus record;
  record.setCode(code, VEXA_COMPONENT, "zuapal/semaphore", line);
  return record;
}

tSemaphore::tSemaphore(unsigned initialCount, tStatus& status) noexcept
    : storage_(), semaphore_(nullptr), name_(nullptr), unlinkOnClose_(false) {
  tStatus created;
  // A pshared value of 0 makes the semaphore private to the threads of this process.
  if (sem_init(&storage_, 0, initialCount) == 0)
    semaphore_ = &storage_;
  else
    created = semaphoreCreationFailure(errno);
  status.merge(created);
}

tSemaphore::~tSemaphore() {
  if (semaphore_ != nullptr) sem_destroy(semaphore_);
}

void tSemaphore::wait() noexcept {
  if (semaphore_ == nullptr) return;
  // A wait interrupted by a signal (EINTR) is retried. Any other failure ends the wait without
  // being reported.
  while (sem_wait(semaphore_) != 0 && errno == EINTR) {
  }
}

void tSemaphore::post() noexcept {
  if (semaphore_ != nullptr) sem_post(semaphore_);
}

}  // namespace nZUAPAL000
}  // namespace VEXA_NS

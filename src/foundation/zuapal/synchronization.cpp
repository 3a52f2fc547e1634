/*
 * Builds a recursive POSIX mutex that requests priority inheritance, and reports a setup failure
 * in the unit's status record instead of throwing. When setup failed, lock and unlock do nothing,
 * so that status is the only place the failure shows.
 */
#include "foundation/zuapal/synchronization.h"

#include "foundation/StatusCodes.h"

namespace VEXA_NS {
namespace nZUAPAL000 {

tMutex::tMutex(tStatus& status) noexcept : mutex_(), initialised_(false) {
  if (status.isError()) return;
  pthread_mutexattr_t attributes;
  bool ok = pthread_mutexattr_init(&attributes) == 0;
  if (ok) {
    ok = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0;
    // The answer to the request for priority inheritance is not checked.
    pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    if (ok) ok = pthread_mutex_init(&mutex_, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
  }
  // initialised_ is set only after pthread_mutex_init succeeded, so the destructor never destroys
  // a mutex that was not created.
  if (ok)
    initialised_ = true;
  else
    status.setCode(zuapalerr_softwareFaultAPALInternalUseOnly, VEXA_COMPONENT,
                   "zuapal/quarks/synchronization", 588);
}

tMutex::~tMutex() {
  if (initialised_) pthread_mutex_destroy(&mutex_);
}

void tMutex::lock() noexcept {
  if (initialised_) pthread_mutex_lock(&mutex_);
}

void tMutex::unlock() noexcept {
  if (initialised_) pthread_mutex_unlock(&mutex_);
}

}  // namespace nZUAPAL000
}  // namespace VEXA_NS

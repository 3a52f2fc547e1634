#include "miivi/session/ReaderSections.h"

#include "foundation/StatusCodes.h"

namespace miivi {
namespace {

bool createMutex(pthread_mutex_t& mutex) {
  pthread_mutexattr_t attributes;
  if (pthread_mutexattr_init(&attributes) != 0) return false;
  bool ok = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0;
  // Priority inheritance is asked for, but a system without it still gets a working lock.
  if (ok) (void)pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
  if (ok) ok = pthread_mutex_init(&mutex, &attributes) == 0;
  pthread_mutexattr_destroy(&attributes);
  return ok;
}

}  // namespace

ReaderSections::ReaderSections(VEXA_NS::nZUAPAL000::tStatus& status) noexcept
    : writerLock(1, status) {
  if (createMutex(mutex))
    mutexCreated = true;
  else
    status.setCode(zuapalerr_softwareFaultAPALInternalUseOnly, VEXA_COMPONENT,
                   "zuapal/quarks/synchronization", 588);
}

ReaderSections::~ReaderSections() {
  if (mutexCreated) pthread_mutex_destroy(&mutex);
}

void ReaderSections::lockRead() noexcept {
  pthread_mutex_lock(&mutex);
  if (++readerCount == 1) writerLock.wait();
  pthread_mutex_unlock(&mutex);
}

void ReaderSections::unlockRead() noexcept {
  pthread_mutex_lock(&mutex);
  if (--readerCount == 0) writerLock.post();
  pthread_mutex_unlock(&mutex);
}

}  // namespace miivi

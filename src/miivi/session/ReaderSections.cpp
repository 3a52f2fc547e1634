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
  // Joining an open group needs no mutex: the group already holds writerLock.
  std::int32_t count = readerCount.load(std::memory_order_relaxed);
  while (count > 0) {
    if (readerCount.compare_exchange_weak(count, count + 1, std::memory_order_acquire,
                                          std::memory_order_relaxed))
      return;
  }
  pthread_mutex_lock(&mutex);
  if (readerCount.load(std::memory_order_relaxed) == 0) {
    // First of a group: take writerLock before the count shows the group as open.
    writerLock.wait();
    readerCount.store(1, std::memory_order_release);
  } else {
    readerCount.fetch_add(1, std::memory_order_acquire);
  }
  pthread_mutex_unlock(&mutex);
}

void ReaderSections::unlockRead() noexcept {
  // Leaving while others stay needs no mutex; the count never drops to 0 outside it.
  std::int32_t count = readerCount.load(std::memory_order_relaxed);
  while (count > 1) {
    if (readerCount.compare_exchange_weak(count, count - 1, std::memory_order_release,
                                          std::memory_order_relaxed))
      return;
  }
  pthread_mutex_lock(&mutex);
  if (readerCount.fetch_sub(1, std::memory_order_acq_rel) == 1) writerLock.post();
  pthread_mutex_unlock(&mutex);
}

}  // namespace miivi

/*
 * Wraps a non-recursive pthread mutex and records its owner while it is held. One process-wide
 * instance serialises the interlocked counter helpers.
 */
#include "CodeMart/CZUMutex.h"

CZUMutex::CZUMutex() : record_(new Record) {
  record_->owner = 0;
  record_->locked = false;
  pthread_mutex_init(&record_->mutex, nullptr);
}

CZUMutex::~CZUMutex() {
  pthread_mutex_destroy(&record_->mutex);
  delete record_;
}

void CZUMutex::lock() {
  pthread_mutex_lock(&record_->mutex);
  // Owner and flag are written only after the lock is taken, and cleared in unlock before it is
  // released.
  record_->owner = pthread_self();
  record_->locked = true;
}

void CZUMutex::unlock() {
  record_->locked = false;
  record_->owner = 0;
  pthread_mutex_unlock(&record_->mutex);
}

namespace {
// A namespace-scope object, so it is built during static initialisation and destroyed at exit.
CZUMutex processMutex;
}  // namespace

CZUMutex& zuProcessMutex() { return processMutex; }

int32_t zuInterlockedIncrement(int32_t* counter) {
  processMutex.lock();
  const int32_t value = ++*counter;
  processMutex.unlock();
  return value;
}

int32_t zuInterlockedDecrement(int32_t* counter) {
  processMutex.lock();
  const int32_t value = --*counter;
  processMutex.unlock();
  return value;
}

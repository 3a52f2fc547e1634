/*
 * Implements a recursive critical section whose record tracks the owner thread and the recursion
 * depth. isRealtimeKernel decides whether the constructor asks for priority inheritance. It reads
 * /sys/kernel/realtime once per process under a spin lock with sleeping back-off. The answer is
 * published through an acquire/release flag.
 */
#include "CodeMart/CzuCS.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace CodeMart {

CzuSyncObject::~CzuSyncObject() = default;

void CzuSyncObject::setFlag(bool flag) noexcept { flag_ = flag; }

CzuCS::CzuCS() : record_(new Record) {
  record_->owner.store(0, std::memory_order_relaxed);
  record_->count = 0;
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  const bool inherit = isRealtimeKernel();
  if (inherit) pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  // The plain-protocol retry happens only when the inheriting attributes were what made init fail.
  if (pthread_mutex_init(&record_->mutex, &attributes) != 0 && inherit) {
    // A kernel without priority-inheriting futexes: a plain recursive mutex still serialises.
    pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_NONE);
    pthread_mutex_init(&record_->mutex, &attributes);
  }
  pthread_mutexattr_destroy(&attributes);
}

CzuCS::~CzuCS() {
  pthread_mutex_destroy(&record_->mutex);
  delete record_;
}

bool CzuCS::lock(int32_t /*timeout*/) {
  pthread_mutex_lock(&record_->mutex);
  // The owner is stored after the lock is acquired, so only the holder writes it.
  record_->owner.store(pthread_self(), std::memory_order_relaxed);
  ++record_->count;
  return true;
}

void CzuCS::unlock() {
  // A thread that is not the owner returns here, leaving the mutex and the depth untouched.
  if (!pthread_equal(record_->owner.load(std::memory_order_relaxed), pthread_self())) return;
  if (record_->count > 0) --record_->count;
  // The owner is cleared at depth 0, before the final unlock, so a waiting thread never sees a
  // stale owner.
  if (record_->count == 0) record_->owner.store(0, std::memory_order_relaxed);
  pthread_mutex_unlock(&record_->mutex);
}

namespace {

std::atomic<uint32_t> realtimeLockWord{0};
std::atomic<bool> realtimeDone{false};
bool realtimeResult = false;  // written under the spin lock before realtimeDone

// Sleeps m milliseconds on the monotonic clock, resuming after signals.
void backOff(unsigned milliseconds) {
  // For example, 1500 ms becomes 1 s and 500000000 ns.
  timespec interval{static_cast<time_t>(milliseconds / 1000),
                    static_cast<long>(milliseconds % 1000) * 1000000L};
  timespec remaining{};
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &interval, &remaining) == EINTR) interval = remaining;
}

bool readRealtimeFlag() {
  const int fd = ::open("/sys/kernel/realtime", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char byte = 0;
  // Only the first byte counts: '1' means real-time, and a short read or any other byte means not.
  const bool realtime = ::read(fd, &byte, 1) == 1 && byte == '1';
  ::close(fd);
  return realtime;
}

}  // namespace

bool isRealtimeKernel() noexcept {
  if (realtimeDone.load(std::memory_order_acquire)) return realtimeResult;
  unsigned sleep = 0;
  // Bit 0 is the spin lock. A waiter sleeps 0, 1, 2, … ms, growing up to 100 ms per round.
  while ((realtimeLockWord.fetch_or(1, std::memory_order_acquire) & 1) != 0) {
    backOff(sleep);
    if (sleep < 100) ++sleep;
  }
  // Re-checked under the lock, so only the first holder reads the file.
  if (!realtimeDone.load(std::memory_order_relaxed)) {
    realtimeResult = readRealtimeFlag();
    realtimeDone.store(true, std::memory_order_release);
  }
  const bool result = realtimeResult;
  realtimeLockWord.exchange(0, std::memory_order_release);
  return result;
}

}  // namespace CodeMart

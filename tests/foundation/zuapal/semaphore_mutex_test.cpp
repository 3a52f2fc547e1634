/*
 * Exercises the platform semaphore and recursive mutex wrappers, which report setup failures into
 * the caller's tStatus instead of throwing. semaphoreCreationFailure maps an errno from creation
 * to a status code and a recorded line. A semaphore that was not created and a mutex that was not
 * initialised still accept post, wait, lock and unlock. Thread tests check that wait outlasts
 * interrupting signals and that both objects serialise increments of a shared counter.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "foundation/zuapal/semaphore.h"
#include "foundation/zuapal/synchronization.h"

namespace {

using VEXA_NS::nZUAPAL000::semaphoreCreationFailure;
using VEXA_NS::nZUAPAL000::tMutex;
using VEXA_NS::nZUAPAL000::tMutexGuard;
using VEXA_NS::nZUAPAL000::tSemaphore;
using VEXA_NS::nZUAPAL000::tStatus;

TEST(TSemaphore, CreationFailuresMapErrnoToCodeAndLine) {
  const struct {
    int errnoValue;
    int64_t code;
    uint64_t line;
  } cases[] = {
      {EPERM, -52003, 79},  {EINVAL, -52005, 67}, {ENOSPC, -52008, 71},
      {ENOSYS, -52002, 75}, {EIO, -52008, 83},
  };
  // ENOSPC and EIO share code -52008 but are recorded at 71 and 83, so the recorded line tells
  // them apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errnoValue);
    const tStatus record = semaphoreCreationFailure(c.errnoValue);
    EXPECT_EQ(c.code, record.code);
    EXPECT_EQ(c.line, record.line);
    EXPECT_STREQ("zuapal/semaphore", record.file);
    EXPECT_STREQ(EXPECTED_COMPONENT, record.component);
  }
}

TEST(TSemaphore, ACountAboveTheLimitFailsWithEinvalIntoTheCallersRecord) {
  tStatus status;
  status.setCode(7, "warn", "warning.cpp", 1);  // a warning yields to the failure
  // 0x80000000 is rejected as a count, so creation fails with EINVAL, mapped to -52005; the
  // warning 7 already in the status gives way because an error replaces a warning.
  tSemaphore semaphore(0x80000000u, status);
  EXPECT_FALSE(semaphore.isCreated());
  EXPECT_EQ(-52005, status.code);
  EXPECT_EQ(67u, status.line);
  EXPECT_STREQ("zuapal/semaphore", status.file);
  semaphore.post();  // harmless on a semaphore that does not exist
  semaphore.wait();

  tStatus earlier;
  earlier.setCode(-1, "first", "first.cpp", 2);
  // An error already in the record is kept: the second failure writes neither its code nor its
  // file.
  tSemaphore second(0x80000000u, earlier);
  EXPECT_EQ(-1, earlier.code);
  EXPECT_STREQ("first.cpp", earlier.file);
}

void ignoreSignal(int) {}

TEST(TSemaphore, WaitOutlastsSignalsAndEndsWithAPost) {
  struct sigaction action {};
  action.sa_handler = &ignoreSignal;  // no SA_RESTART: a signal interrupts sem_wait
  struct sigaction previous {};
  // The previous handler is saved so it can be restored once the waiter is done.
  ASSERT_EQ(0, sigaction(SIGUSR1, &action, &previous));

  tStatus status;
  tSemaphore semaphore(0, status);
  ASSERT_TRUE(semaphore.isCreated());
  EXPECT_EQ(0, status.code);
  std::atomic<bool> posted{false};
  std::atomic<bool> returnedEarly{false};
  std::atomic<bool> waiting{false};
  std::thread waiter([&] {
    waiting = true;
    semaphore.wait();
    if (!posted) returnedEarly = true;
  });
  while (!waiting) std::this_thread::yield();
  // Each of the five signals, two milliseconds apart, interrupts sem_wait; wait has to resume
  // waiting, so returnedEarly stays false until the post.
  for (int i = 0; i < 5; ++i) {
    pthread_kill(waiter.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // posted is set before the post, so the woken waiter always sees true.
  posted = true;
  semaphore.post();
  waiter.join();
  EXPECT_FALSE(returnedEarly);
  sigaction(SIGUSR1, &previous, nullptr);
}

TEST(TSemaphore, CountOneIsAWriterLock) {
  tStatus status;
  // A count of 1 admits one thread at a time; 4 threads times 1000 increments reach 4000 only if
  // no increment is lost.
  tSemaphore semaphore(1, status);
  long shared = 0;
  std::thread threads[4];
  for (auto& t : threads)
    t = std::thread([&] {
      for (int i = 0; i < 1000; ++i) {
        semaphore.wait();
        ++shared;
        semaphore.post();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(4000, shared);
}

TEST(TMutex, IsRecursiveAndSerialises) {
  tStatus status;
  tMutex mutex(status);
  ASSERT_TRUE(mutex.isInitialised());
  EXPECT_EQ(0, status.code);
  long shared = 0;
  std::thread threads[4];
  for (auto& t : threads)
    t = std::thread([&] {
      for (int i = 0; i < 1000; ++i) {
        // The inner guard would block forever on a non-recursive mutex; reaching 4000 shows
        // re-entry works and threads still exclude each other.
        tMutexGuard outer(mutex);
        tMutexGuard inner(mutex);  // re-entering from the owning thread
        ++shared;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(4000, shared);
}

TEST(TMutex, NothingIsCreatedWhenTheUnitStatusHoldsAnError) {
  tStatus status;
  status.setCode(-52000, "unit", "unit.cpp", 4);
  // An error already in the status stops the mutex from being set up and is left exactly as it
  // was.
  tMutex mutex(status);
  EXPECT_FALSE(mutex.isInitialised());
  EXPECT_EQ(-52000, status.code);
  EXPECT_STREQ("unit.cpp", status.file);
  mutex.lock();  // does nothing; the unit raises its status before it ever gets here
  mutex.unlock();
}

}  // namespace

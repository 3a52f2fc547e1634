// The stand-in IVI engine under several threads: per-thread VI_NULL records, the recursive
// session lock, disposal while a thread waits, and concurrent use of one session.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Threads.h"
#include "ivi_standin_control.h"

namespace {

const ViStatus kDriverError = static_cast<ViStatus>(0xBFFA4100);

ViSession openSession() {
  ViSession vi = VI_NULL;
  EXPECT_EQ(VI_SUCCESS, Ivi_SpecificDriverNew("vexa", "Simulate=1", &vi));
  return vi;
}

ViInt32 primaryError(ViSession vi) {
  ViInt32 primary = -1;
  EXPECT_EQ(VI_SUCCESS, Ivi_GetAttributeViInt32(vi, nullptr, IVI_ATTR_PRIMARY_ERROR, 0, &primary));
  return primary;
}

TEST(IviStandinConcurrency, NullSessionRecordBelongsToItsThread) {
  ASSERT_EQ(VI_SUCCESS, Ivi_ClearErrorInfo(VI_NULL));
  ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(VI_NULL, VI_FALSE, kDriverError, 0, "mine"));
  ViInt32 seenElsewhere = -1;
  std::thread other([&] {
    seenElsewhere = primaryError(VI_NULL);
    EXPECT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(VI_NULL, VI_FALSE, 0x3FFA0001, 0, "theirs"));
  });
  other.join();
  EXPECT_EQ(0, seenElsewhere);
  ViStatus primary = 0;
  char elaboration[1024];
  ASSERT_EQ(VI_SUCCESS, Ivi_GetErrorInfo(VI_NULL, &primary, nullptr, elaboration));
  EXPECT_EQ(kDriverError, primary);
  EXPECT_STREQ("mine", elaboration);
}

TEST(IviStandinConcurrency, LockTakenThreeTimesNeedsThreeUnlocks) {
  const ViSession vi = openSession();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(VI_SUCCESS, Ivi_LockSession(vi, nullptr));
  const ViInt64 locksBefore = ivistandin_CallCount("Ivi_LockSession");
  std::atomic<bool> acquired{false};
  std::thread other([&] {
    EXPECT_EQ(VI_SUCCESS, Ivi_LockSession(vi, nullptr));
    acquired = true;
    EXPECT_EQ(VI_SUCCESS, Ivi_UnlockSession(vi, nullptr));
  });
  // The other thread is inside its lock call once the engine has counted it.
  while (ivistandin_CallCount("Ivi_LockSession") == locksBefore) std::this_thread::yield();
  // It cannot have the lock while this one holds any of its three levels.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(testsupport::acquiredAfterAPause(acquired)) << "after " << i << " unlocks";
    ASSERT_EQ(VI_SUCCESS, Ivi_UnlockSession(vi, nullptr));
  }
  while (!acquired.load()) std::this_thread::yield();
  other.join();
  EXPECT_EQ(IVI_ERROR_SESSION_NOT_LOCKED, Ivi_UnlockSession(vi, nullptr));
  EXPECT_EQ(VI_SUCCESS, Ivi_Dispose(vi));
}

TEST(IviStandinConcurrency, OnlyTheOwnerUnlocks) {
  const ViSession vi = openSession();
  ASSERT_EQ(VI_SUCCESS, Ivi_LockSession(vi, nullptr));
  std::thread other(
      [&] { EXPECT_EQ(IVI_ERROR_SESSION_NOT_LOCKED, Ivi_UnlockSession(vi, nullptr)); });
  other.join();
  EXPECT_EQ(VI_SUCCESS, Ivi_UnlockSession(vi, nullptr));
  EXPECT_EQ(VI_SUCCESS, Ivi_Dispose(vi));
}

TEST(IviStandinConcurrency, DisposeWakesAThreadWaitingForTheLock) {
  const ViSession vi = openSession();
  ASSERT_EQ(VI_SUCCESS, Ivi_LockSession(vi, nullptr));
  std::promise<void> started;
  auto waiter = std::async(std::launch::async, [&] {
    started.set_value();
    return Ivi_LockSession(vi, nullptr);
  });
  started.get_future().wait();
  ASSERT_EQ(VI_SUCCESS, Ivi_Dispose(vi));
  // Whether it was already waiting or comes late, the waiter learns that the session is gone.
  EXPECT_EQ(IVI_ERROR_INVALID_SESSION_HANDLE, waiter.get());
}

TEST(IviStandinConcurrency, ManyThreadsOnOneSessionAndOnTheirOwn) {
  const ViSession shared = openSession();
  ASSERT_EQ(VI_SUCCESS,
            Ivi_AddAttributeViInt32(shared, 1150001, "Counter", 0, 0, nullptr, nullptr, nullptr));
  ASSERT_EQ(VI_SUCCESS, Ivi_BuildChannelTable(shared, "0,1,2,3", VI_FALSE));
  ASSERT_EQ(VI_SUCCESS, Ivi_AddAttributeViString(shared, 1150002, "Label", "",
                                                 IVI_VAL_MULTI_CHANNEL, nullptr, nullptr));
  const int threads = 4, rounds = 200;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      const std::string channel = std::to_string(t);
      const ViSession own = openSession();
      for (int i = 0; i < rounds; ++i) {
        // Read-modify-write under the session lock never loses an increment.
        ASSERT_EQ(VI_SUCCESS, Ivi_LockSession(shared, nullptr));
        ViInt32 value = 0;
        ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViInt32(shared, "", 1150001, 0, &value));
        ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViInt32(shared, "", 1150001, 0, value + 1));
        ASSERT_EQ(VI_SUCCESS, Ivi_UnlockSession(shared, nullptr));
        // Unlocked calls on the same session, each thread on its own channel.
        const std::string label = channel + ":" + std::to_string(i);
        ASSERT_EQ(VI_SUCCESS,
                  Ivi_SetAttributeViString(shared, channel.c_str(), 1150002, 0, label.c_str()));
        char buffer[32];
        ASSERT_EQ(VI_SUCCESS,
                  Ivi_GetAttributeViString(shared, channel.c_str(), 1150002, 0, 32, buffer));
        ASSERT_EQ(label, buffer);
        ASSERT_EQ(VI_SUCCESS, Ivi_LogInterchangeWarning(shared, "w"));
        // Error records of different sessions stay apart.
        ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(own, VI_FALSE, kDriverError - t, 0, nullptr));
        ASSERT_EQ(kDriverError - t, primaryError(own));
        ASSERT_EQ(VI_SUCCESS, Ivi_ClearErrorInfo(own));
      }
      EXPECT_EQ(VI_SUCCESS, Ivi_Dispose(own));
    });
  }
  for (std::thread &t : pool) t.join();
  ViInt32 counter = 0;
  ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViInt32(shared, "", 1150001, 0, &counter));
  EXPECT_EQ(threads * rounds, counter);
  int warnings = 0;
  char buffer[4];
  while (Ivi_GetNextInterchangeCheckString(shared, 0, nullptr) > 1) {
    ASSERT_EQ(VI_SUCCESS, Ivi_GetNextInterchangeCheckString(shared, 4, buffer));
    ++warnings;
  }
  EXPECT_EQ(threads * rounds, warnings);
  EXPECT_EQ(VI_SUCCESS, Ivi_Dispose(shared));
}

TEST(IviStandinConcurrency, SessionsOpenAndCloseConcurrently) {
  const ViInt32 before = ivistandin_OpenSessionCount();
  std::vector<std::thread> pool;
  for (int t = 0; t < 4; ++t) {
    pool.emplace_back([] {
      for (int i = 0; i < 100; ++i) {
        const ViSession vi = openSession();
        ASSERT_NE(VI_NULL, vi);
        ASSERT_EQ(VI_TRUE, Ivi_Simulating(vi));
        ASSERT_EQ(VI_SUCCESS, Ivi_Dispose(vi));
        ASSERT_EQ(IVI_ERROR_INVALID_SESSION_HANDLE, Ivi_ValidateSession(vi));
      }
    });
  }
  for (std::thread &t : pool) t.join();
  EXPECT_EQ(before, ivistandin_OpenSessionCount());
}

// More threads than the counters have shards of their own, each counting calls on its own
// session: the count read afterwards is every call, and a reset forgets all of them.
TEST(IviStandinConcurrency, CallCountsStayExactUnderManyThreads) {
  constexpr int threads = 70;
  constexpr int rounds = 200;
  const ViInt64 before = ivistandin_CallCount("Ivi_ValidateSession");
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([] {
      const ViSession vi = openSession();
      for (int i = 0; i < rounds; ++i) ASSERT_EQ(VI_SUCCESS, Ivi_ValidateSession(vi));
      ASSERT_EQ(VI_SUCCESS, Ivi_Dispose(vi));
    });
  }
  for (std::thread &t : pool) t.join();
  EXPECT_EQ(before + threads * rounds, ivistandin_CallCount("Ivi_ValidateSession"));
  ivistandin_ResetControl();
  EXPECT_EQ(0, ivistandin_CallCount("Ivi_ValidateSession"));
  EXPECT_EQ(0, ivistandin_CallCount("Ivi_SpecificDriverNew"));
}

// A thread that has used a session learns of its disposal by another thread at its very next call,
// and still finds the other sessions.
TEST(IviStandinConcurrency, ALongLivedThreadSeesADisposalByAnother) {
  const ViSession first = openSession();
  const ViSession second = openSession();
  std::mutex m;
  std::condition_variable cv;
  int step = 0;  // 1: the worker used both sessions; 2: main disposed `first`
  ViStatus afterDispose = VI_SUCCESS, onSecond = IVI_ERROR_INVALID_SESSION_HANDLE;
  std::thread worker([&] {
    EXPECT_EQ(VI_SUCCESS, Ivi_LockSession(first, nullptr));
    EXPECT_EQ(VI_SUCCESS, Ivi_UnlockSession(first, nullptr));
    EXPECT_EQ(VI_SUCCESS, Ivi_ValidateSession(second));
    std::unique_lock<std::mutex> g(m);
    step = 1;
    cv.notify_all();
    cv.wait(g, [&] { return step == 2; });
    afterDispose = Ivi_ValidateSession(first);
    onSecond = Ivi_ValidateSession(second);
  });
  {
    std::unique_lock<std::mutex> g(m);
    cv.wait(g, [&] { return step == 1; });
    EXPECT_EQ(VI_SUCCESS, Ivi_Dispose(first));
    step = 2;
    cv.notify_all();
  }
  worker.join();
  EXPECT_EQ(IVI_ERROR_INVALID_SESSION_HANDLE, afterDispose);
  EXPECT_EQ(VI_SUCCESS, onSecond);
  EXPECT_EQ(VI_SUCCESS, Ivi_Dispose(second));
}

}  // namespace

// The session lock across threads, through libvexa's public interface: a session that one thread
// has locked makes every call of another thread wait until it is unlocked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "SimSessions.h"
#include "vexa.h"

namespace {

using sim::Sim2;

TEST_F(Sim2, ALockedSessionMakesAnotherThreadWaitUntilItIsUnlocked) {
  ViBoolean callerHasLock = VI_FALSE;
  ASSERT_EQ(VI_SUCCESS, vexa_LockSession(vi, &callerHasLock));
  EXPECT_EQ(VI_TRUE, callerHasLock);

  std::atomic<bool> answered{false};
  ViStatus status = -1;
  char name[64] = {};
  std::thread other([&] {
    status = vexa_GetChannelName(vi, 1, sizeof name, name);
    answered = true;
  });
  // The lock outlasts the LockSession call: the other thread is still waiting a while later.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(answered.load());
  // Calls of the locking thread itself still go through.
  char own[64] = {};
  EXPECT_EQ(VI_SUCCESS, vexa_GetChannelName(vi, 8, sizeof own, own));
  EXPECT_STREQ("DevB/3", own);
  EXPECT_FALSE(answered.load());

  EXPECT_EQ(VI_SUCCESS, vexa_UnlockSession(vi, &callerHasLock));
  EXPECT_EQ(VI_FALSE, callerHasLock);
  other.join();
  EXPECT_TRUE(answered.load());
  EXPECT_EQ(VI_SUCCESS, status);
  EXPECT_STREQ("DevA/0", name);
}

TEST_F(Sim2, LockWithoutTheCallersFlagNestsAndUnlocks) {
  ASSERT_EQ(VI_SUCCESS, vexa_LockSession(vi, VI_NULL));
  ASSERT_EQ(VI_SUCCESS, vexa_LockSession(vi, VI_NULL));
  EXPECT_EQ(VI_SUCCESS, vexa_UnlockSession(vi, VI_NULL));
  EXPECT_EQ(VI_SUCCESS, vexa_UnlockSession(vi, VI_NULL));
  // Unlocked: another thread gets through at once.
  ViStatus status = -1;
  std::thread other([&] {
    char name[64] = {};
    status = vexa_GetChannelName(vi, 1, sizeof name, name);
  });
  other.join();
  EXPECT_EQ(VI_SUCCESS, status);
}

}  // namespace

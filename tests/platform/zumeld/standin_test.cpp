// The synchronisation library stand-in called directly: scripts, logs, the extended error text
// and the names it does not support.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <string>
#include <thread>

#include "TestStatus.h"
#include "zumeld_standin.h"

namespace {

constexpr ViStatus kInvalidParameter = static_cast<ViStatus>(0xBFFA0078u);

class ZumeldStandin : public ::testing::Test {
 protected:
  void SetUp() override { zumeldstandin_Reset(); }
  void TearDown() override { zumeldstandin_Reset(); }
};

// A scripted status is answered for as many calls as its count, after which the function answers 0
// again; a count of -1 keeps answering until the name is scripted again.
TEST_F(ZumeldStandin, ScriptedStatusesAreAnsweredAsOftenAsScripted) {
  // A single session handle, 3, passed as an array of one.
  ViSession h[1] = {3};
  // The two functions are checked by one loop; each lambda captures nothing, so it converts to the
  // plain function pointer the table holds.
  const struct {
    const char* name;
    ViStatus (*call)(ViSession*);
  } functions[] = {
      {"zuMeld_ConfigureForHomogeneousTriggers",
       [](ViSession* s) { return zuMeld_ConfigureForHomogeneousTriggers(1, s); }},
      {"zuMeld_Synchronize", [](ViSession* s) { return zuMeld_Synchronize(1, s, 1.5); }},
  };
  for (const auto& f : functions) {
    EXPECT_EQ(0, f.call(h)) << f.name;
    // Two calls answer -5; the third call falls back to 0.
    ASSERT_EQ(0, zumeldstandin_ScriptStatus(f.name, -5, 2));
    EXPECT_EQ(-5, f.call(h)) << f.name;
    EXPECT_EQ(-5, f.call(h)) << f.name;
    EXPECT_EQ(0, f.call(h)) << f.name;
    // A count of -1 answers 7 on every call; three calls are checked.
    ASSERT_EQ(0, zumeldstandin_ScriptStatus(f.name, 7, -1));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(7, f.call(h)) << f.name;
    // The count includes every call, scripted or not: 1 unscripted, 2 scripted, 1 fallback and 3
    // repeating, which makes 7.
    EXPECT_EQ(7, zumeldstandin_CallCount(f.name));
  }
  ASSERT_EQ(0, zumeldstandin_ScriptStatus("zuMeld_Initiate", -5, 1));
  EXPECT_EQ(-5, zuMeld_Initiate(1, h));
  // Unscripted, with no libvexa in this process: nothing to initiate through.
  EXPECT_EQ(kNotSupported, zuMeld_Initiate(1, h));
  // With zero sessions the call answers 0, unlike the unscripted call with one session just above.
  EXPECT_EQ(0, zuMeld_Initiate(0, h));
  // zuMeld_IsDone cannot be scripted: it is refused, and it has no call count, which reads -1.
  EXPECT_EQ(kInvalidParameter, zumeldstandin_ScriptStatus("zuMeld_IsDone", -5, 1));
  EXPECT_EQ(-1, zumeldstandin_CallCount("zuMeld_IsDone"));
}

// LastCall returns how many sessions the last call passed, copies at most the requested number of
// them, and reports the minimum time and the thread that made the call.
TEST_F(ZumeldStandin, LogsHandlesMinTimeAndThread) {
  // Before any call there is nothing to report, and null outputs are accepted.
  EXPECT_EQ(-1, zumeldstandin_LastCall("zuMeld_Synchronize", nullptr, 0, nullptr, nullptr));
  ViSession h[3] = {11, 12, 13};
  unsigned long caller = 0;
  // The call is made on another thread, so the recorded thread id must be that thread's and not
  // the test's.
  std::thread([&] {
    caller = static_cast<unsigned long>(pthread_self());
    EXPECT_EQ(0, zuMeld_Synchronize(3, h, 0.125));
  }).join();
  ViSession seen[2] = {};
  ViReal64 minTime = 0;
  unsigned long thread = 0;
  // Only 2 of the 3 handles fit the array, yet the return is still 3.
  EXPECT_EQ(3, zumeldstandin_LastCall("zuMeld_Synchronize", seen, 2, &minTime, &thread));
  EXPECT_EQ(11, seen[0]);
  EXPECT_EQ(12, seen[1]);
  EXPECT_EQ(0.125, minTime);
  EXPECT_EQ(caller, thread);
  // A null session array is refused.
  EXPECT_EQ(kInvalidParameter, zuMeld_ConfigureForHomogeneousTriggers(2, nullptr));
}

// The return is always the text length without its terminator, 9 for "sync lost". At most size-1
// characters are written, followed by a terminator. Nothing is written with a size of 0.
TEST_F(ZumeldStandin, ExtendedErrorTextFollowsTheBufferRule) {
  EXPECT_EQ(0, zuMeld_GetExtendedErrorInfo(nullptr, 0));
  zumeldstandin_SetExtendedErrorText("sync lost");
  EXPECT_EQ(9, zuMeld_GetExtendedErrorInfo(nullptr, 0));
  const struct {
    ViInt32 size;
    const char* text;
  } cases[] = {{10, "sync lost"}, {5, "sync"}, {1, ""}};
  for (const auto& c : cases) {
    char buffer[16];
    // Filling the buffer with 'x' shows any write at or past index size, because buffer[c.size]
    // must still read 'x'.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(9, zuMeld_GetExtendedErrorInfo(buffer, c.size));
    EXPECT_STREQ(c.text, buffer);
    EXPECT_EQ('x', buffer[c.size]);
  }
  // A size of 0 must leave even a writable buffer as it was.
  char untouched[4] = "abc";
  EXPECT_EQ(9, zuMeld_GetExtendedErrorInfo(untouched, 0));
  EXPECT_STREQ("abc", untouched);
}

TEST_F(ZumeldStandin, OtherNamesAreNotSupportedAndTheLibraryLoadedOnce) {
  EXPECT_EQ(kNotSupported, zuMeld_WaitUntilDone());
  EXPECT_EQ(kNotSupported, zuMeld_SynchronizeWithOptions());
  EXPECT_EQ(kNotSupported, zuMeld_GetAttributeViReal64());
  // After the calls above, the synchronisation library has been loaded exactly once.
  EXPECT_EQ(1, zumeldstandin_LoadCount());
}

// Several threads script and call at once (run under ThreadSanitizer too).
TEST_F(ZumeldStandin, ConcurrentCallsAreEachCounted) {
  // Four threads make 200 calls each, so exactly 800 configure calls must be counted even while
  // other calls script and read the error text at the same time.
  ViSession h[2] = {1, 2};
  std::thread threads[4];
  for (auto& t : threads)
    t = std::thread([&] {
      for (int i = 0; i < 200; ++i) {
        zuMeld_ConfigureForHomogeneousTriggers(2, h);
        zumeldstandin_ScriptStatus("zuMeld_Synchronize", 0, 1);
        zuMeld_GetExtendedErrorInfo(nullptr, 0);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(800, zumeldstandin_CallCount("zuMeld_ConfigureForHomogeneousTriggers"));
}

}  // namespace

// Openings and closings from many threads at once: every opening registers its own handle, and of
// two closes of one handle exactly one reaches the plug-in.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "DeviceControls.h"
#include "TestStatus.h"
#include "vexa.h"

namespace {

// Each of the two tests below uses 8 threads times 20 rounds, so the first test expects 160
// openings and 160 closes to reach the plug-in.
constexpr int kThreads = 8;
constexpr int kRounds = 20;

// Every thread opens, aborts, closes, then closes again. Any step other than 0, or a second close
// that does not give kInvalidSession, counts as one failure.
TEST(OpenCloseConcurrency, ThreadsOpenUseAndCloseTheirOwnSessions) {
  DeviceControls dmf("libvexadmf2u.so", "vexaDMF_");
  dmf.reset();
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // All threads write to the one counter, so it must be atomic.
    threads.emplace_back([&failures] {
      for (int i = 0; i < kRounds; ++i) {
        ViSession vi = 0;
        if (vexa_InitWithOptions("Dev1", VI_FALSE, VI_FALSE, "Simulate=1,DriverSetup=Model:3470",
                                 &vi) != 0 ||
            vexa_Abort(vi) != 0 || vexa_close(vi) != 0 || vexa_close(vi) != kInvalidSession)
          ++failures;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(dmf.countOf("InitWithOptions"), kThreads * kRounds);
  EXPECT_EQ(dmf.countOf("close"), kThreads * kRounds);
}

TEST(OpenCloseConcurrency, OfTwoClosesOfOneHandleExactlyOneReachesThePlugin) {
  DeviceControls dmf("libvexadmf2u.so", "vexaDMF_");
  for (int i = 0; i < kRounds; ++i) {
    // The counts are cleared every round, so the single close checked below belongs to this round
    // only.
    dmf.reset();
    ViSession vi = 0;
    ASSERT_EQ(vexa_init("Dev1", VI_FALSE, VI_FALSE, &vi), 0);
    // Both results start at 1, which is neither success nor kInvalidSession, so a slot that was
    // never written fails both sums.
    ViStatus results[2] = {1, 1};
    std::thread a([&] { results[0] = vexa_close(vi); });
    // ReleaseSessionForServer closes like vexa_close, so the two threads race to close one handle.
    std::thread b([&] { results[1] = ReleaseSessionForServer(vi); });
    a.join();
    b.join();
    EXPECT_EQ((results[0] == 0) + (results[1] == 0), 1);
    EXPECT_EQ((results[0] == kInvalidSession) + (results[1] == kInvalidSession), 1);
    EXPECT_EQ(dmf.countOf("close"), 1);
  }
}

}  // namespace

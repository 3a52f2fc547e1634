// Eight threads acquire on eight simulated sessions at once, each with its own range, and a ninth
// closes the first session while its thread goes on calling: every other call succeeds with its
// own session's samples, and the first thread sees only success or an invalid handle.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "SimulatedDevice.h"
#include "vexa.h"

using namespace simulated;

namespace {

constexpr int kSessions = 8;
constexpr int kRounds = 200;
constexpr int kPoints = 200;

TEST(Concurrency, EightSessionsAcquireInParallelWhileOneIsClosedUnderItsThread) {
  ViSession vi[kSessions] = {};
  for (int i = 0; i < kSessions; ++i) {
    const std::string name = "Sim" + std::to_string(i);
    ASSERT_EQ(vexa_InitWithOptions(name.c_str(), VI_FALSE, VI_FALSE,
                                   "Simulate=1,DriverSetup=Model:3470", &vi[i]),
              0);
  }
  std::atomic<int> firstRounds{0};
  std::atomic<int> wrongStatus{0};
  std::atomic<int> wrongSample{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kSessions; ++i) {
    threads.emplace_back([&, i] {
      const double range = 0.5 + i;
      std::vector<ViReal64> w(kPoints);
      vexa_wfmInfo info{};
      for (int round = 0; round < kRounds; ++round) {
        const ViStatus st[4] = {
            vexa_ConfigureVertical(vi[i], "0", range, 0.0, 1, 1.0, VI_TRUE),
            vexa_ConfigureHorizontalTiming(vi[i], 1e6, kPoints, 50.0, 1, VI_TRUE),
            vexa_InitiateAcquisition(vi[i]),
            vexa_Fetch(vi[i], "0", 1.0, kPoints, w.data(), &info),
        };
        for (ViStatus s : st) {
          if (s != 0 && !(i == 0 && s == kInvalidSession)) ++wrongStatus;
        }
        if (st[3] == 0) {
          for (int k = 0; k < kPoints; ++k) {
            if (std::fabs(w[k] - sample(0, k, range, 0.0, true)) > 1e-12) ++wrongSample;
          }
        }
        if (i == 0) ++firstRounds;
      }
    });
  }
  std::thread closer([&] {
    while (firstRounds < kRounds / 4) std::this_thread::yield();
    EXPECT_EQ(vexa_close(vi[0]), 0);
  });
  for (std::thread& t : threads) t.join();
  closer.join();
  EXPECT_EQ(wrongStatus.load(), 0);
  EXPECT_EQ(wrongSample.load(), 0);
  EXPECT_EQ(vexa_close(vi[0]), kInvalidSession);
  for (int i = 1; i < kSessions; ++i) EXPECT_EQ(vexa_close(vi[i]), 0);
}

}  // namespace

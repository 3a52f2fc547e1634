// The gate's first use from many threads at once, with the stand-in installed and its mode on:
// the library is bound once and every thread sees tracing on.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "telemetry/IOTraceLinker.h"

TEST(TraceGate, FirstUseFromManyThreadsBindsOnce) {
  std::atomic<int> on{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      if (iotracetools::traceGate().isEnabled()) ++on;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(on.load(), 8);
  EXPECT_EQ(iotracetools::VigilModeLocation(), iotracetools::VigilModeLocation());
  EXPECT_NE(*iotracetools::VigilModeLocation(), 0);
}

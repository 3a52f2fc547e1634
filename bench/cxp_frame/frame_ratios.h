// The frame benchmark's figures against their yardsticks, printed after the table from the runs
// of the same process: the call on a two-instrument session against the same call on a
// single-instrument session, and the rate of eight threads on eight sessions against one thread,
// beside the same rates of the engine's session lock alone.
// With --benchmark_repetitions the best run counts.
#pragma once

#include <cstdio>

#include "bench_support.h"

namespace framebench {

class RatioReporter : public benchsupport::BestRunReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double* multi = realTime("GetChannelNameTwoInstruments/real_time");
    const double* single = realTime("GetChannelNameOneInstrument/real_time");
    if (multi && single)
      std::printf(
          "GetChannelName, two-instrument against single-instrument session: %.2f x (target: at "
          "most 3)\n",
          *multi / *single);
    const double* one = counter("GetChannelNameOwnSessions/real_time/threads:1", "calls");
    const double* eight = counter("GetChannelNameOwnSessions/real_time/threads:8", "calls");
    if (one && eight)
      std::printf(
          "GetChannelName, 8 threads on 8 sessions against 1 thread: %.2f x the rate (target: at "
          "least 3)\n",
          *eight / *one);
    const double* lockOne = counter("EngineLockOwnSessions/real_time/threads:1", "calls");
    const double* lockEight = counter("EngineLockOwnSessions/real_time/threads:8", "calls");
    if (lockOne && lockEight)
      std::printf("the engine's session lock alone, 8 threads against 1 thread: %.2f x the rate\n",
                  *lockEight / *lockOne);
  }
};

}  // namespace framebench

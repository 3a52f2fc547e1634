// The dispatch benchmark's figures against their yardsticks, printed after the table from the runs
// of the same process: a parallel dispatch of N tuples against N bare threads created and joined,
// one tuple against one bare thread, and a parallel dispatch to N simulated children against the
// same calls in a row. Thread creation is at the mercy of the machine's load: run with
// --benchmark_repetitions to compare the best runs.
#pragma once

#include <cstdio>
#include <string>

#include "bench_support.h"

namespace dispatchbench {

class RatioReporter : public benchsupport::BestRunReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (int n : {2, 4, 8, 16}) {
      const double* dispatch = find("Dispatch", n);
      const double* bare = find("BareThreads", n);
      if (dispatch && bare)
        std::printf(
            "dispatch of %2d tuples against %2d bare threads: %.2f x (target: at most 1.30)\n", n,
            n, *dispatch / *bare);
    }
    const double* one = find("Dispatch", 1);
    const double* bareOne = find("BareThreads", 1);
    if (one && bareOne)
      std::printf("dispatch of 1 tuple against one bare thread: %.1f %% (target: below 5 %%)\n",
                  100.0 * *one / *bareOne);
    for (int n : {2, 4, 8, 16}) {
      const double* parallel = find("VerticalParallel", n);
      const double* row = find("VerticalInARow", n);
      if (parallel && row)
        std::printf(
            "ConfigureVertical on %2d simulated children, parallel against in a row: %.2f x\n", n,
            *parallel / *row);
    }
  }

 private:
  const double* find(const std::string& name, int n) const {
    return realTime(name + "/" + std::to_string(n) + "/real_time");
  }
};

}  // namespace dispatchbench

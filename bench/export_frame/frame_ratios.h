// The frame benchmark's figures against their yardsticks, printed after the table from the runs
// of the same process: the one-thread overhead in mutex pairs, the eight-thread call rate against
// the one-thread rate (beside the direct call's, which is what the machine allows at that moment)
// and the CPU time per call at eight threads against one thread (contention shows there even when
// other processes take the cores).
#pragma once

#include <cstdio>
#include <string>

#include "bench_support.h"

namespace framebench {

class RatioReporter : public benchsupport::BestRunReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const Figure export1 = figure("ExportAbort/real_time/threads:1");
    const Figure export8 = figure("ExportAbort/real_time/threads:8");
    const Figure direct1 = figure("DirectAbort/real_time/threads:1");
    const Figure direct8 = figure("DirectAbort/real_time/threads:8");
    const Figure pair = figure("MutexPair");
    if (export1 && direct1 && pair)
      std::printf("export-call overhead over the direct call: %.2f mutex pairs (CPU time: %.2f)\n",
                  (*export1.real - *direct1.real) / *pair.real,
                  (*export1.cpu - *direct1.cpu) / *pair.cpu);
    if (export1 && export8 && direct1 && direct8)
      std::printf(
          "8 threads on 8 sessions against one thread: %.2f x the rate (direct call: %.2f x)\n",
          *export1.real / *export8.real, *direct1.real / *direct8.real);
    if (export1 && export8)
      std::printf("CPU time per call, 8 threads against one thread: %.2f x\n",
                  *export8.cpu / *export1.cpu);
  }

 private:
  struct Figure {
    const double* real;
    const double* cpu;
    explicit operator bool() const { return real != nullptr && cpu != nullptr; }
  };
  Figure figure(const std::string& name) const { return {realTime(name), cpuTime(name)}; }
};

}  // namespace framebench

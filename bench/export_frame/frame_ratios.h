// The frame benchmark's figures against their yardsticks, printed after the table from the runs
// of the same process: the one-thread overhead in mutex pairs, the eight-thread call rate against
// the one-thread rate (beside the direct call's, which is what the machine allows at that moment)
// and the CPU time per call at eight threads against one thread (contention shows there even when
// other processes take the cores).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace framebench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      figures_[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const Figure* export1 = find("ExportAbort/real_time/threads:1");
    const Figure* export8 = find("ExportAbort/real_time/threads:8");
    const Figure* direct1 = find("DirectAbort/real_time/threads:1");
    const Figure* direct8 = find("DirectAbort/real_time/threads:8");
    const Figure* pair = find("MutexPair");
    if (export1 && direct1 && pair)
      std::printf("export-call overhead over the direct call: %.2f mutex pairs (CPU time: %.2f)\n",
                  (export1->real - direct1->real) / pair->real,
                  (export1->cpu - direct1->cpu) / pair->cpu);
    if (export1 && export8 && direct1 && direct8)
      std::printf(
          "8 threads on 8 sessions against one thread: %.2f x the rate (direct call: %.2f x)\n",
          export1->real / export8->real, direct1->real / direct8->real);
    if (export1 && export8)
      std::printf("CPU time per call, 8 threads against one thread: %.2f x\n",
                  export8->cpu / export1->cpu);
  }

 private:
  struct Figure {
    double real;
    double cpu;
  };
  const Figure* find(const std::string& name) const {
    const auto it = figures_.find(name);
    return it == figures_.end() ? nullptr : &it->second;
  }
  std::map<std::string, Figure> figures_;
};

}  // namespace framebench

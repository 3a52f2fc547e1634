// The frame benchmark's figures against their yardsticks, printed after the table from the runs
// of the same process: the call on a two-instrument session against the same call on a
// single-instrument session, and the rate of eight threads on eight sessions against one thread,
// beside the same rates of the engine's session lock alone.
// With --benchmark_repetitions the best run counts.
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
      const std::string name = run.benchmark_name();
      const double time = run.GetAdjustedRealTime();
      const auto t = times_.find(name);
      if (t == times_.end() || time < t->second) times_[name] = time;
      const auto counter = run.counters.find("calls");
      if (counter == run.counters.end()) continue;
      const double rate = counter->second.value;
      const auto r = rates_.find(name);
      if (r == rates_.end() || rate > r->second) rates_[name] = rate;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const double* multi = find(times_, "GetChannelNameTwoInstruments/real_time");
    const double* single = find(times_, "GetChannelNameOneInstrument/real_time");
    if (multi && single)
      std::printf(
          "GetChannelName, two-instrument against single-instrument session: %.2f x (target: at "
          "most 3)\n",
          *multi / *single);
    const double* one = find(rates_, "GetChannelNameOwnSessions/real_time/threads:1");
    const double* eight = find(rates_, "GetChannelNameOwnSessions/real_time/threads:8");
    if (one && eight)
      std::printf(
          "GetChannelName, 8 threads on 8 sessions against 1 thread: %.2f x the rate (target: at "
          "least 3)\n",
          *eight / *one);
    const double* lockOne = find(rates_, "EngineLockOwnSessions/real_time/threads:1");
    const double* lockEight = find(rates_, "EngineLockOwnSessions/real_time/threads:8");
    if (lockOne && lockEight)
      std::printf("the engine's session lock alone, 8 threads against 1 thread: %.2f x the rate\n",
                  *lockEight / *lockOne);
  }

 private:
  static const double* find(const std::map<std::string, double>& figures, const std::string& name) {
    const auto it = figures.find(name);
    return it == figures.end() ? nullptr : &it->second;
  }
  std::map<std::string, double> times_;
  std::map<std::string, double> rates_;
};

}  // namespace framebench

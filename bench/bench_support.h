// What the benchmarks that print ratios after their table share: the best figures of each
// benchmark over the runs of the process, the run on the build's loader path, and main's run.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// Keeps, per benchmark name, the least real and CPU time and the largest value of each counter
// over the runs of this process: with --benchmark_repetitions the run least disturbed by other
// processes counts. A subclass prints its ratios in Finalize.
class BestRunReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
      keep(real_, name, run.GetAdjustedRealTime(), false);
      keep(cpu_, name, run.GetAdjustedCPUTime(), false);
      for (const auto& c : run.counters)
        keep(counters_, name + "#" + c.first, c.second.value, true);
    }
  }

 protected:
  // The figure of a benchmark, or null when it did not run.
  const double* realTime(const std::string& name) const { return find(real_, name); }
  const double* cpuTime(const std::string& name) const { return find(cpu_, name); }
  const double* counter(const std::string& name, const std::string& counterName) const {
    return find(counters_, name + "#" + counterName);
  }

 private:
  using Figures = std::map<std::string, double>;
  static void keep(Figures& figures, const std::string& name, double value, bool largest) {
    const auto it = figures.find(name);
    if (it == figures.end() || (largest ? value > it->second : value < it->second))
      figures[name] = value;
  }
  static const double* find(const Figures& figures, const std::string& name) {
    const auto it = figures.find(name);
    return it == figures.end() ? nullptr : &it->second;
  }

  Figures real_;
  Figures cpu_;
  Figures counters_;
};

// libvexa opens the plug-ins, the device libraries and the stand-ins by their bare names. Unless
// the environment holds marker, runs this program again with libraryPath before the loader path
// and devices as the device file (unless one is named); returns only in that run. The test
// command runs the benchmarks directly, without a loader path of its own.
inline void runOnLoaderPath(char** argv, const char* marker, const char* libraryPath,
                            const char* devices) {
  if (std::getenv(marker) != nullptr) return;
  std::string path = libraryPath;
  if (const char* old = std::getenv("LD_LIBRARY_PATH")) path += std::string(":") + old;
  setenv("LD_LIBRARY_PATH", path.c_str(), 1);
  setenv("ZUSYSAPI_STANDIN_DEVICES", devices, 0);
  setenv(marker, "1", 1);
  execv("/proc/self/exe", argv);  // only returns on failure
  std::perror("execv");
  std::exit(1);
}

// The body of main: takes the benchmark library's arguments (1 for one it does not know), runs
// prepare (1, with its message, if it throws), then the benchmarks that the arguments name,
// reported through reporter.
template <class Prepare>
int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter,
                  Prepare&& prepare) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    prepare();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

inline int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
  return runBenchmarks(argc, argv, reporter, [] {});
}

}  // namespace benchsupport

// A parallel dispatch (allocation, channel-list conversion, queue) beside its natural limit: the
// same number of bare threads created and joined. Also ConfigureVertical on simulated children
// through the real libvexa, dispatched in parallel and called in a row.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "cxp/dispatch/ChildParamsAllocator.h"
#include "cxp/dispatch/DispatchTarget.h"
#include "cxp/dispatch/Dispatcher.h"
#include "cxp/dispatch/ParamKinds.h"
#include "cxp/dispatch/WorkQueue.h"
#include "cxp_dispatch/DispatchFamilies.h"
#include "dispatch_ratios.h"
#include "foundation/Exception.h"
#include "vexa_wrapper/VexaLibrary.h"

namespace {

using Targets = std::vector<cxp::DispatchTarget>;

Targets targetsOf(const std::vector<ViSession>& sessions) {
  Targets targets;
  for (std::size_t i = 0; i < sessions.size(); ++i)
    targets.push_back({sessions[i], "Dev" + std::to_string(i + 1), "0"});
  return targets;
}

// A binding whose call returns at once.
class ImmediateLibrary {
 public:
  ViStatus vexa_ConfigureVertical(ViSession /*vi*/, ViConstString /*channels*/, ViReal64 /*range*/,
                                  ViReal64 /*offset*/, ViInt32 /*coupling*/, ViReal64 /*probe*/,
                                  ViBoolean /*enabled*/) const {
    return 0;
  }
};

template <class Library>
int dispatchVertical(const Library& library, const Targets& targets) {
  using Allocator = cxp::family::VerticalAllocator;
  auto tuples = Allocator().allocate(targets.begin(), targets.end(), cxp::RepeatedCapabilityParam{},
                                     {5.0}, {0.0}, {1}, {1.0}, {1});
  auto fn = std::mem_fn(&Library::vexa_ConfigureVertical);
  cxp::DispatcherWithWorkQueueImpl<cxp::ParallelWorkQueue, Library, decltype(fn), int,
                                   decltype(tuples)::iterator>
      dispatcher(library, targets.size());
  dispatcher.dispatch(fn, tuples.begin(), tuples.end());
  return dispatcher.results().front();
}

void Dispatch(benchmark::State& state) {
  const ImmediateLibrary library;
  const Targets targets =
      targetsOf(std::vector<ViSession>(static_cast<std::size_t>(state.range(0)), 1));
  for (auto _ : state) benchmark::DoNotOptimize(dispatchVertical(library, targets));
}
BENCHMARK(Dispatch)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->UseRealTime();

void* emptyThread(void* /*unused*/) { return nullptr; }

void BareThreads(benchmark::State& state) {
  std::vector<pthread_t> threads(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    for (auto& t : threads) {
      if (pthread_create(&t, nullptr, emptyThread, nullptr) != 0) state.SkipWithError("create");
    }
    for (auto& t : threads) pthread_join(t, nullptr);
  }
}
BENCHMARK(BareThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->UseRealTime();

// Simulated children of the real libvexa, opened once for the process.
const vexa_wrapper::VexaLibraryInterface* realVexa() {
  static const vexa_wrapper::VexaLibraryInterface* library =
      []() -> const vexa_wrapper::VexaLibraryInterface* {
    try {
      return &vexa_wrapper::getVexaLibrary();
    } catch (const zuerr::ExceptionBase&) {
      try {
        return &vexa_wrapper::getVexaLibrary();  // a missing name is reported once
      } catch (const zuerr::ExceptionBase&) {
        return nullptr;
      }
    }
  }();
  return library;
}

const Targets* simulatedChildren(std::size_t count) {
  static std::vector<ViSession> sessions;
  static Targets targets;
  const auto* library = realVexa();
  if (!library) return nullptr;
  while (sessions.size() < count) {
    ViSession vi = 0;
    const std::string name = "Dev" + std::to_string(sessions.size() + 1);
    const ViStatus status = library->vexa_InitWithOptions(name.c_str(), VI_FALSE, VI_FALSE,
                                                          "Simulate=1,DriverSetup=Model:3470", &vi);
    if (status < 0) {
      std::fprintf(stderr, "opening the simulated %s failed: 0x%08X\n", name.c_str(),
                   static_cast<unsigned>(status));
      return nullptr;
    }
    sessions.push_back(vi);
  }
  targets = targetsOf(
      std::vector<ViSession>(sessions.begin(), sessions.begin() + static_cast<long>(count)));
  return &targets;
}

void VerticalParallel(benchmark::State& state) {
  const Targets* targets = simulatedChildren(static_cast<std::size_t>(state.range(0)));
  if (!targets) {
    state.SkipWithError("no simulated children");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(dispatchVertical(*realVexa(), *targets));
}
BENCHMARK(VerticalParallel)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->UseRealTime();

void VerticalInARow(benchmark::State& state) {
  const Targets* targets = simulatedChildren(static_cast<std::size_t>(state.range(0)));
  if (!targets) {
    state.SkipWithError("no simulated children");
    return;
  }
  const auto& library = *realVexa();
  for (auto _ : state) {
    for (const auto& target : *targets) {
      benchmark::DoNotOptimize(library.vexa_ConfigureVertical(target.vi, "0", 5.0, 0.0, 1, 1.0, 1));
    }
  }
}
BENCHMARK(VerticalInARow)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // libvexa opens the digitizer's plug-in by its bare name: run again with the build's plug-in
  // directories on the loader path when the caller did not set it (the test command runs the
  // benchmark directly).
  if (!std::getenv("VEXA_DISPATCH_BENCH_PATH_SET")) {
    std::string path = VEXA_BENCH_LIBRARY_PATH;
    if (const char* old = std::getenv("LD_LIBRARY_PATH")) path += std::string(":") + old;
    setenv("LD_LIBRARY_PATH", path.c_str(), 1);
    setenv("VEXA_DISPATCH_BENCH_PATH_SET", "1", 1);
    execv("/proc/self/exe", argv);  // only returns on failure: go on without the children
  }
  dispatchbench::RatioReporter reporter;
  return benchsupport::runBenchmarks(argc, argv, reporter);
}

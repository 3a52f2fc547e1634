// vexa_GetChannelName through libvexa and the channel expansion plug-in's frame on a
// two-instrument session of simulated digitizers, beside its natural limit: the same call on a
// single-instrument session, which libvexa hands to the digitizer directly. Then the rate of one
// thread on one session against eight threads, each on a session of its own, beside the engine's
// session lock alone on the same sessions.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame_ratios.h"
#include "ivi_engine.h"
#include "vexa.h"

namespace {

constexpr const char* kOptions = "Simulate=1,DriverSetup=Model:3470";
constexpr int kSessions = 8;

ViSession openSession(const char* resource) {
  ViSession vi = VI_NULL;
  const ViStatus status = vexa_InitWithOptions(resource, VI_FALSE, VI_FALSE, kOptions, &vi);
  if (status != 0) {
    std::fprintf(stderr, "cannot open %s: 0x%08X\n", resource, static_cast<unsigned>(status));
    std::exit(1);
  }
  return vi;
}

// The sessions, opened once before the first run and left to the process's end.
struct Sessions {
  Sessions() {
    single = openSession("DuvidA");
    for (int i = 0; i < kSessions; ++i) {
      const std::string list = "Dev" + std::to_string(2 * i) + ",Dev" + std::to_string(2 * i + 1);
      multi.push_back(openSession(list.c_str()));
    }
  }
  ViSession single;
  std::vector<ViSession> multi;
};

Sessions& sessions() {
  static Sessions s;
  return s;
}

void callOn(benchmark::State& state, ViSession vi) {
  char name[256];
  for (auto _ : state) {
    const ViStatus status = vexa_GetChannelName(vi, 1, sizeof name, name);
    if (status != 0) {
      state.SkipWithError("GetChannelName failed");
      break;
    }
    benchmark::DoNotOptimize(name);
  }
  state.counters["calls"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void GetChannelNameTwoInstruments(benchmark::State& state) { callOn(state, sessions().multi[0]); }
BENCHMARK(GetChannelNameTwoInstruments)->UseRealTime();

void GetChannelNameOneInstrument(benchmark::State& state) { callOn(state, sessions().single); }
BENCHMARK(GetChannelNameOneInstrument)->UseRealTime();

void GetChannelNameOwnSessions(benchmark::State& state) {
  callOn(state, sessions().multi[static_cast<std::size_t>(state.thread_index())]);
}
BENCHMARK(GetChannelNameOwnSessions)->UseRealTime()->Threads(1)->Threads(kSessions);

// What every frame call costs in the engine alone: its session lock taken and given back.
void EngineLockOwnSessions(benchmark::State& state) {
  const ViSession vi = sessions().multi[static_cast<std::size_t>(state.thread_index())];
  for (auto _ : state) {
    if (Ivi_LockSession(vi, nullptr) != 0 || Ivi_UnlockSession(vi, nullptr) != 0) {
      state.SkipWithError("the engine refused the lock");
      break;
    }
  }
  state.counters["calls"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(EngineLockOwnSessions)->UseRealTime()->Threads(1)->Threads(kSessions);

}  // namespace

int main(int argc, char** argv) {
  benchsupport::runOnLoaderPath(argv, "VEXA_FRAME_BENCH_PATH_SET", VEXA_BENCH_LIBRARY_PATH,
                                VEXA_BENCH_DEVICES);
  sessions();
  framebench::RatioReporter reporter;
  return benchsupport::runBenchmarks(argc, argv, reporter);
}

// vexa_GetAttributeViReal64 of VEXA_ATTR_VERTICAL_RANGE on "Scope1", one simulated digitizer,
// as a program that polls one attribute makes it: with the digitizer's call log off, as the
// installed plug-ins run, and on, as a test asks for it (every call was recorded so before).
// Beside its natural limit: the digitizer's own function called directly through its symbol,
// without libvexa's frame, the log off. The ratios after the table compare the best runs.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "bench_support.h"
#include "device_standin.h"
#include "vexa.h"

namespace {

constexpr const char* kChannel = "0";

using GetReal64 = ViStatus (*)(ViSession, ViConstString, ViAttr, ViReal64*);

// The digitizer that serves "Scope1" (model 3470), the very library libvexa loads.
struct Digitizer {
  Digitizer() {
    if (vexa_InitWithOptions("Scope1", VI_FALSE, VI_FALSE, "", &vi) != 0)
      throw std::runtime_error("cannot open Scope1");
    library = dlopen("libvexadmf2u.so", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) throw std::runtime_error("Scope1 is not served by libvexadmf2u.so");
    direct = symbol<GetReal64>("GetAttributeViReal64");
    setRecording = symbol<vexa_device_setRecording_fn>("standin_setRecording");
    reset = symbol<vexa_device_reset_fn>("standin_reset");
    setRecording(0);
  }
  template <class F>
  F symbol(const char* name) const {
    void* p = dlsym(library, (std::string("vexaDMF_") + name).c_str());
    if (p == nullptr) throw std::runtime_error(std::string("no vexaDMF_") + name);
    return reinterpret_cast<F>(p);
  }

  ViSession vi = VI_NULL;
  void* library = nullptr;
  GetReal64 direct = nullptr;
  vexa_device_setRecording_fn setRecording = nullptr;
  vexa_device_reset_fn reset = nullptr;
};

Digitizer& digitizer() {
  static Digitizer d;
  return d;
}

template <class Read>
void poll(benchmark::State& state, Read read) {
  const ViSession vi = digitizer().vi;
  for (auto _ : state) {
    ViReal64 range = 0.0;
    if (read(vi, kChannel, VEXA_ATTR_VERTICAL_RANGE, &range) != 0) {
      state.SkipWithError("the read failed");
      break;
    }
    benchmark::DoNotOptimize(range);
  }
}

void ReadUnrecorded(benchmark::State& state) { poll(state, vexa_GetAttributeViReal64); }
BENCHMARK(ReadUnrecorded);

// The log grows by every call; it is emptied after each run.
void ReadRecorded(benchmark::State& state) {
  digitizer().setRecording(1);
  poll(state, vexa_GetAttributeViReal64);
  digitizer().setRecording(0);
  digitizer().reset();
}
BENCHMARK(ReadRecorded);

void DigitizerDirect(benchmark::State& state) { poll(state, digitizer().direct); }
BENCHMARK(DigitizerDirect);

class RatioReporter : public benchsupport::BestRunReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double* unrecorded = cpuTime("ReadUnrecorded");
    const double* recorded = cpuTime("ReadRecorded");
    const double* direct = cpuTime("DigitizerDirect");
    if (unrecorded && recorded)
      std::printf(
          "GetAttributeViReal64 on Scope1, call log on against off: %.2f x (%.0f ns against %.0f "
          "ns a call)\n",
          *recorded / *unrecorded, *recorded, *unrecorded);
    if (unrecorded && direct)
      std::printf(
          "GetAttributeViReal64 on Scope1 through libvexa against the digitizer's function "
          "called directly, call log off: %.2f x (natural limit: 1)\n",
          *unrecorded / *direct);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchsupport::runOnLoaderPath(argv, "VEXA_SIMULATED_CALL_BENCH_PATH_SET", VEXA_BENCH_LIBRARY_PATH,
                                VEXA_BENCH_DEVICES);
  RatioReporter reporter;
  return benchsupport::runBenchmarks(argc, argv, reporter, [] { digitizer(); });
}

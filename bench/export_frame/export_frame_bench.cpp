// The cost of the export frame with tracing off, beside its natural limits: the direct call
// through the plug-in's function pointer and one uncontended mutex lock/unlock pair; the failing
// call (its error translated and recorded) beside a bare Lua state. Each thread calls on a session
// of its own.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <memory>

#include "bare_lua_state.h"
#include "frame_ratios.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "miivi/session/dvlSession.h"
#include "source/vexa_32/plugins/PluginFactory.h"
#include "telemetry/DelayLogger.h"
#include "vexa.h"

namespace {

constexpr vexaPlugins::PluginKey kQuickPlugin = 7;
constexpr int kMaxThreads = 8;
constexpr ViSession kFirstSession = 1000;
constexpr ViSession kUnregistered = 77;

using AbortFunction = ViStatus (*)(ViSession);

// Sessions kFirstSession + 0 .. 7 on the quick plug-in, registered once; false when that failed.
bool registerSessions() {
  static const bool registered = [] {
    try {
      vexa::Plugin* plugin = vexa::getPluginMultiton().get(kQuickPlugin);
      for (int i = 0; i < kMaxThreads; ++i) {
        std::unique_ptr<miivi::IviWrapperInterface> wrapper(
            new miivi::IviWrapper(kFirstSession + i));
        std::unique_ptr<ceipdrivertools::DelayLogger> logger;
        dvl::registerSession(wrapper, 0, false, plugin, "PXI1Slot2", logger);
      }
      return true;
    } catch (...) {
      return false;
    }
  }();
  return registered;
}

AbortFunction directAbort() {
  void* library = dlopen("libvexagrpc.so", RTLD_NOW | RTLD_NOLOAD);
  return library ? reinterpret_cast<AbortFunction>(dlsym(library, "vexaGRPC_Abort")) : nullptr;
}

void ExportAbort(benchmark::State& state) {
  if (!registerSessions()) {
    state.SkipWithError("no sessions on the quick plug-in");
    return;
  }
  const ViSession vi = kFirstSession + state.thread_index();
  for (auto _ : state) benchmark::DoNotOptimize(vexa_Abort(vi));
}
BENCHMARK(ExportAbort)->Threads(1)->Threads(kMaxThreads)->UseRealTime();

void DirectAbort(benchmark::State& state) {
  registerSessions();  // loads the plug-in
  const AbortFunction abort = directAbort();
  if (!abort) {
    state.SkipWithError("no vexaGRPC_Abort");
    return;
  }
  const ViSession vi = kFirstSession + state.thread_index();
  for (auto _ : state) benchmark::DoNotOptimize(abort(vi));
}
BENCHMARK(DirectAbort)->Threads(1)->Threads(kMaxThreads)->UseRealTime();

void MutexPair(benchmark::State& state) {
  std::mutex mutex;
  for (auto _ : state) {
    mutex.lock();
    mutex.unlock();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(MutexPair);

void FailingAbort(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vexa_Abort(kUnregistered));
}
BENCHMARK(FailingAbort);

}  // namespace

int main(int argc, char** argv) {
  framebench::RatioReporter reporter;
  return benchsupport::runBenchmarks(argc, argv, reporter);
}

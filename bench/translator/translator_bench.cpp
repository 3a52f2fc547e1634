// One translation creates its own Lua translator (state, libraries, preloaded sources, set-up) and
// runs the scripts once per nesting level. The yardstick is a bare Lua state with its libraries;
// the nested translations are also set against one level.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bare_lua_state.h"
#include "bench_support.h"
#include "zumxl/translateErrorStatus.h"
#include "zuxlator/Xlator.h"
#include "zuxlatorlua/LuaArena.h"
#include "zuxlatorlua/LuaXlator.h"
#include "zuxlatorlua/createMxlator.h"

namespace {

constexpr zuxlator::Allocator allocate = &zuxlator::defaultAllocator;

// A status with a location, an elaboration and two usages, one of them an attribute identifier.
const char kPayload[] =
    "{\"error_constant\":\"zuapalerr_invalidParameter\",\"file\":\"zuxlatorlua/bench\",\"line\":"
    "12,\"component\":\"vexa\",\"translator\":\"mxlator_vexa\",\"translator_info\":{\"ordered_"
    "data\":[{\"type\":\"elaboration\",\"usage\":\"VEXA_elaboration_INVALID_NUM_SAMPLES\"},"
    "{\"type\":\"usage\",\"usage\":\"kUsageTypeAttributeId\",\"value\":1250001,\"value_type\":"
    "\"int32_t\"},{\"type\":\"usage\",\"usage\":\"kUsageTypeChannelName\",\"value\":\"0\","
    "\"value_type\":\"string\"}]}}";

// What one level of a translation asks of the Lua translator: create it, the static and the
// dynamic description in English, destroy it.
void TranslatorLevel(benchmark::State& state) {
  for (auto _ : state) {
    zuerr::Status status;
    zuxlator::Xlator* x =
        zumxl::createMxlator("mxlator_vexa", zumxl::mxlatorRegistrationInfo(), &status);
    char* s = x->getStaticDesc(x, -1074097152, 0, allocate, nullptr, &status);
    char* d = x->getDynamicDesc(x, kPayload, 0, "json1", allocate, nullptr, &status);
    if (status.code != 0) state.SkipWithError("translation failed");
    // The arena bytes of one level's state: what a translation holds while it runs.
    state.counters["state_bytes"] = static_cast<double>(
        zuxlatorlua::arenaBytesUsed(reinterpret_cast<zuxlatorlua::LuaXlator*>(x)->state));
    std::free(s);
    std::free(d);
    x->destroy(x);
  }
}
BENCHMARK(TranslatorLevel);

// Creation alone: state, libraries, preloaded sources and set-up.
void TranslatorCreation(benchmark::State& state) {
  for (auto _ : state) {
    zuerr::Status status;
    zuxlator::Xlator* x =
        zumxl::createMxlator("mxlator_vexa", zumxl::mxlatorRegistrationInfo(), &status);
    x->destroy(x);
  }
}
BENCHMARK(TranslatorCreation);

// A status with the payload above whose nested errors go `levels` deep (each nested error with
// a location and one usage).
std::string nestedPayload(int levels) {
  std::string nested;
  for (int i = 1; i < levels; ++i) {
    nested =
        "{\"code\":-52006,\"error_constant\":\"zuapalerr_resourceNotFound\",\"file\":"
        "\"zuxlatorlua/bench\",\"line\":30,\"component\":\"vexa\",\"translator\":"
        "\"mxlator_vexa\",\"translator_info\":{\"ordered_data\":[{\"type\":\"usage\","
        "\"usage\":\"kUsageTypeDevice\",\"value\":\"Dev1\"}]}" +
        (nested.empty() ? std::string() : ",\"nested_error\":" + nested) + "}";
  }
  std::string json(kPayload);
  if (!nested.empty()) json.insert(json.size() - 1, ",\"nested_error\":" + nested);
  return json;
}

// The readable text as every failing export asks for it: English, flags 0x4000000A. The argument
// is the number of nesting levels; every level shares the translation's one Lua translator.
void TranslateErrorStatus(benchmark::State& state) {
  zuerr::Status in;
  in.setCode(-52005);
  in.setJson(nestedPayload(static_cast<int>(state.range(0))).c_str());
  for (auto _ : state) {
    zuerr::Status status;
    zuhtl::String text;
    zumxl::translateErrorStatus(in, 0, 0x4000000Au, text, status);
    if (status.code != 0 || text.empty()) state.SkipWithError("translation failed");
  }
}
BENCHMARK(TranslateErrorStatus)->Arg(1)->Arg(2)->Arg(4);

// The two entries on a translator that already exists, to show where a level's time goes.
void StaticDescOnly(benchmark::State& state) {
  zuerr::Status status;
  zuxlator::Xlator* x =
      zumxl::createMxlator("mxlator_vexa", zumxl::mxlatorRegistrationInfo(), &status);
  for (auto _ : state) std::free(x->getStaticDesc(x, -52006, 0, allocate, nullptr, &status));
  x->destroy(x);
}
BENCHMARK(StaticDescOnly);

void DynamicDescOnly(benchmark::State& state) {
  zuerr::Status status;
  zuxlator::Xlator* x =
      zumxl::createMxlator("mxlator_vexa", zumxl::mxlatorRegistrationInfo(), &status);
  for (auto _ : state)
    std::free(x->getDynamicDesc(x, kPayload, 0, "json1", allocate, nullptr, &status));
  x->destroy(x);
}
BENCHMARK(DynamicDescOnly);

// The figures against their yardsticks, printed after the table from the runs of this process, in
// CPU time: the benchmarks are single-threaded, and CPU time shows less of the other processes.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions, the median of each benchmark.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration && medians_.count(run.run_name.str()) == 0)
        times_[run.run_name.str()] = run.GetAdjustedCPUTime();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_.insert(run.run_name.str());
        times_[run.run_name.str()] = run.GetAdjustedCPUTime();
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const double* bare = find("BareLuaState");
    const double* one = find("TranslateErrorStatus/1");
    const double* two = find("TranslateErrorStatus/2");
    const double* four = find("TranslateErrorStatus/4");
    if (bare && one)
      std::printf("one translation against a bare Lua state: %.2f x\n", *one / *bare);
    if (one && two) std::printf("2 levels against 1 level: %.2f x\n", *two / *one);
    if (one && four) std::printf("4 levels against 1 level: %.2f x\n", *four / *one);
  }

 private:
  const double* find(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? nullptr : &it->second;
  }
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return benchsupport::runBenchmarks(argc, argv, reporter);
}

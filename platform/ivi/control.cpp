// The test controls of the stand-in: call counts and forced results per engine function.
#include <atomic>
#include <cstdint>
#include <cstring>

#include "ivi_standin_control.h"
#include "standin_control.h"

namespace ivistandin {
namespace {

// Call counts live in shards, one per thread up to kShards threads, each on cache lines of its own:
// threads calling the engine on different sessions then never write to one line. A read sums the
// shards, exact whenever no call is under way.
constexpr int kShards = 64;
struct alignas(64) Shard {
  std::atomic<std::int64_t> calls[kFunctionCount];
};

struct Control {
  Shard shards[kShards];
  std::atomic<int> nextShard{0};
  // Read by every call, written only by tests: kept off the counting lines.
  alignas(64) std::atomic<bool> forcedPending[kFunctionCount];
  std::atomic<ViInt32> forcedValue[kFunctionCount];
};

Control &control() {
  static Control *c = [] {
    Control *made = new Control;  // never destroyed: calls may come during exit
    for (Shard &shard : made->shards)
      for (auto &count : shard.calls) count = 0;
    for (int i = 0; i < kFunctionCount; ++i) {
      made->forcedPending[i] = false;
      made->forcedValue[i] = 0;
    }
    return made;
  }();
  return *c;
}

int indexOf(const char *name) {
  if (!name) return -1;
  for (int i = 0; i < kFunctionCount; ++i)
    if (std::strcmp(kFunctionNames[i], name) == 0) return i;
  return -1;
}

Shard &myShard(Control &c) {
  thread_local int index = -1;
  if (index < 0) index = c.nextShard.fetch_add(1, std::memory_order_relaxed) % kShards;
  return c.shards[index];
}

std::int64_t callsOf(int i) {
  std::int64_t sum = 0;
  for (const Shard &shard : control().shards) sum += shard.calls[i].load(std::memory_order_relaxed);
  return sum;
}

}  // namespace

bool enterFunction(Fn fn, ViInt32 *forced) {
  Control &c = control();
  const int i = static_cast<int>(fn);
  myShard(c).calls[i].fetch_add(1, std::memory_order_relaxed);
  if (!c.forcedPending[i].load(std::memory_order_acquire)) return false;
  if (!c.forcedPending[i].exchange(false, std::memory_order_acq_rel)) return false;
  *forced = c.forcedValue[i].load(std::memory_order_relaxed);
  return true;
}

}  // namespace ivistandin

using namespace ivistandin;

extern "C" __attribute__((visibility("default"))) ViStatus ivistandin_ForceNextResult(
    ViConstString functionName, ViStatus result) {
  const int i = indexOf(functionName);
  if (i < 0) return IVI_ERROR_INVALID_PARAMETER;
  control().forcedValue[i].store(result, std::memory_order_relaxed);
  control().forcedPending[i].store(true, std::memory_order_release);
  return VI_SUCCESS;
}

extern "C" __attribute__((visibility("default"))) ViInt64 ivistandin_CallCount(
    ViConstString functionName) {
  const int i = indexOf(functionName);
  return i < 0 ? -1 : callsOf(i);
}

extern "C" __attribute__((visibility("default"))) void ivistandin_ResetControl(void) {
  for (Shard &shard : control().shards)
    for (auto &count : shard.calls) count.store(0, std::memory_order_relaxed);
  for (int i = 0; i < kFunctionCount; ++i) {
    control().forcedPending[i].store(false, std::memory_order_relaxed);
  }
}

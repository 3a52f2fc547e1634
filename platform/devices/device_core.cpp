#include "device_core.h"

#include <time.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "device_standin.h"
#include "ivi_engine.h"

namespace vexadevice {
namespace {

struct Record {
  std::string name;
  std::string args;
  long long time;  // CLOCK_MONOTONIC in nanoseconds
};

struct State {
  std::mutex mutex;
  std::vector<Record> calls;
  std::map<std::string, ViStatus> statuses;
  void* closeFunction = nullptr;
};

State& state() {
  static State s;
  return s;
}

void copyCut(const std::string& text, char* out, int size) {
  if (out == nullptr || size <= 0) return;
  const size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

ViStatus Call::finish() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  s.calls.push_back(Record{name_, args_, now.tv_sec * 1000000000LL + now.tv_nsec});
  auto it = s.statuses.find(name_);
  return it == s.statuses.end() ? 0 : it->second;
}

ViStatus storeCloseFunction(ViStatus status, ViStatus (*closeFunction)(ViSession)) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.closeFunction = reinterpret_cast<void*>(closeFunction);
  return status;
}

ViStatus openSession(ViStatus status, ViConstString optionString, ViSession* vi) {
  if (status < 0) return status;
  ViSession session = 0;
  const ViStatus engine =
      Ivi_SpecificDriverNew("vexa", optionString != nullptr ? optionString : "", &session);
  if (engine < 0) return engine;
  if (vi != nullptr) *vi = session;
  return status;
}

ViStatus closeSession(ViStatus status, ViSession vi) {
  const ViStatus engine = Ivi_Dispose(vi);
  return status == 0 ? engine : status;
}

}  // namespace vexadevice

using vexadevice::state;

extern "C" VEXA_DEVICE_EXPORT ViStatus VEXA_DEVICE_NAME(standin_setStatus)(const char* name,
                                                                           ViStatus status) {
  if (name == nullptr) return -1;
  std::lock_guard<std::mutex> lock(state().mutex);
  state().statuses[name] = status;
  return 0;
}

extern "C" VEXA_DEVICE_EXPORT void VEXA_DEVICE_NAME(standin_reset)(void) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().calls.clear();
  state().statuses.clear();
  state().closeFunction = nullptr;
}

extern "C" VEXA_DEVICE_EXPORT int VEXA_DEVICE_NAME(standin_callCount)(void) {
  std::lock_guard<std::mutex> lock(state().mutex);
  return static_cast<int>(state().calls.size());
}

extern "C" VEXA_DEVICE_EXPORT int VEXA_DEVICE_NAME(standin_countOf)(const char* name) {
  std::lock_guard<std::mutex> lock(state().mutex);
  int n = 0;
  for (const auto& c : state().calls) n += (name != nullptr && c.name == name) ? 1 : 0;
  return n;
}

extern "C" VEXA_DEVICE_EXPORT int VEXA_DEVICE_NAME(standin_callAt)(int index, char* name,
                                                                   int nameSize, char* args,
                                                                   int argsSize) {
  std::lock_guard<std::mutex> lock(state().mutex);
  if (index < 0 || static_cast<size_t>(index) >= state().calls.size()) return -1;
  vexadevice::copyCut(state().calls[index].name, name, nameSize);
  vexadevice::copyCut(state().calls[index].args, args, argsSize);
  return 0;
}

extern "C" VEXA_DEVICE_EXPORT void* VEXA_DEVICE_NAME(standin_closeFunction)(void) {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().closeFunction;
}

extern "C" VEXA_DEVICE_EXPORT long long VEXA_DEVICE_NAME(standin_callTime)(int index) {
  std::lock_guard<std::mutex> lock(state().mutex);
  if (index < 0 || static_cast<size_t>(index) >= state().calls.size()) return -1;
  return state().calls[index].time;
}

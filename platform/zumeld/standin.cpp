// The behaviour of the synchronisation library stand-in (zumeld_standin.h states every choice).
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "ivi_engine.h"
#include "zumeld_standin.h"
#include "zumeld_standin_impl.h"

namespace {

constexpr ViStatus kInvalidParameter = static_cast<ViStatus>(0xBFFA0078u);

// The enum indexes logs, texts and kLoggedNames, so the order of the names must follow the enum.
enum Logged { kConfigure, kSynchronize, kInitiate, kLoggedCount };
const char* const kLoggedNames[kLoggedCount] = {"zuMeld_ConfigureForHomogeneousTriggers",
                                                "zuMeld_Synchronize", "zuMeld_Initiate"};

// Per-function state: the scripted answer with its remaining uses, the call count, and the
// arguments and thread of the last call.
struct Log {
  ViStatus scripted = 0;
  ViInt32 times = 0;  // calls left that answer `scripted`; negative: all
  ViInt32 calls = 0;
  bool called = false;
  std::vector<ViSession> handles;
  ViReal64 minTime = 0;
  unsigned long thread = 0;
};

// One entry of the ordered call log.
struct Entry {
  Logged function;
  std::vector<ViSession> handles;
  ViReal64 minTime = 0;
  long long nanoseconds = 0;
};

// A text scripted with a status: what zuMeld_GetExtendedErrorInfo answers after the function
// answered that status.
struct Scripted {
  bool hasText = false;
  std::string text;
};

// One process-wide instance behind a single mutex; every entry point locks it before touching
// logs, texts, errorText or entries.
struct State {
  std::mutex mutex;
  Log logs[kLoggedCount];
  Scripted texts[kLoggedCount];
  std::string errorText;
  std::vector<Entry> entries;
};

State& state() {
  static State s;
  return s;
}

ViInt32 loads = 0;
// Runs when the library is loaded; zumeldstandin_Reset leaves the count alone.
__attribute__((constructor)) void onLoad() { ++loads; }

// A null name, or any name other than the three logged ones, gives -1.
int find(ViConstString name) {
  for (int i = 0; i < kLoggedCount; ++i)
    if (name && std::strcmp(name, kLoggedNames[i]) == 0) return i;
  return -1;
}

// Logs the call and gives the status it answers.
ViStatus enter(Logged fn, ViUInt32 count, const ViSession* sessions, ViReal64 minTime) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  Log& log = s.logs[fn];
  ++log.calls;
  log.called = true;
  log.handles.assign(sessions, sessions ? sessions + count : sessions);
  log.minTime = minTime;
  log.thread = static_cast<unsigned long>(pthread_self());
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Monotonic nanoseconds let tests compare the order and spacing of calls across the three
  // functions.
  s.entries.push_back(Entry{fn, log.handles, minTime, now.tv_sec * 1000000000LL + now.tv_nsec});
  if (log.times == 0) return 0;
  if (log.times > 0) --log.times;
  if (log.scripted != 0 && s.texts[fn].hasText) s.errorText = s.texts[fn].text;
  return log.scripted;
}

}  // namespace

namespace zumeldstandin {
namespace impl {

ViStatus zuMeld_ConfigureForHomogeneousTriggers(ViUInt32 sessionCount, ViSession sessions[]) {
  // Rejected before enter, so such calls are neither counted nor logged.
  if (!sessions && sessionCount) return kInvalidParameter;
  return enter(kConfigure, sessionCount, sessions, 0);
}

ViStatus zuMeld_Synchronize(ViUInt32 sessionCount, ViSession sessions[], ViReal64 minTime) {
  if (!sessions && sessionCount) return kInvalidParameter;
  return enter(kSynchronize, sessionCount, sessions, minTime);
}

ViStatus zuMeld_Initiate(ViUInt32 sessionCount, ViSession sessions[]) {
  if (!sessions && sessionCount) return kInvalidParameter;
  // A nonzero scripted status returns without starting any acquisition.
  const ViStatus scripted = enter(kInitiate, sessionCount, sessions, 0);
  if (scripted != 0) return scripted;
  if (sessionCount == 0) return 0;
  // Only a libvexa that is already in the process: the stand-in never loads one itself. One
  // loaded under another name (its versioned file) is found among the global symbols.
  void* vexa = dlopen("libvexa.so", RTLD_NOW | RTLD_NOLOAD);
  using Initiate = ViStatus (*)(ViSession);
  // RTLD_DEFAULT searches the global symbols when no library loaded under that exact name is
  // found.
  void* symbol = dlsym(vexa ? vexa : RTLD_DEFAULT, "vexa_InitiateAcquisition");
  Initiate initiate = reinterpret_cast<Initiate>(symbol);
  // Without the symbol, any nonzero count answers IVI_ERROR_FUNCTION_NOT_SUPPORTED. Otherwise
  // sessions start in order, and the first nonzero status stops the loop, so later sessions are
  // left untouched.
  ViStatus result = initiate ? 0 : IVI_ERROR_FUNCTION_NOT_SUPPORTED;
  for (ViUInt32 i = 0; initiate && i < sessionCount && result == 0; ++i)
    result = initiate(sessions[i]);
  // Drops the reference taken by the successful no-load dlopen; the library stays loaded.
  if (vexa) dlclose(vexa);
  return result;
}

// Copies at most bufferSize - 1 characters, always terminates, and returns the full length. For
// example, "timeout" with bufferSize 4 fills "tim" and answers 7. Reading does not clear the text.
ViInt32 zuMeld_GetExtendedErrorInfo(ViChar buffer[], ViInt32 bufferSize) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  const std::string& text = s.errorText;
  if (buffer && bufferSize > 0) {
    const size_t n = text.size() < static_cast<size_t>(bufferSize - 1)
                         ? text.size()
                         : static_cast<size_t>(bufferSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<ViInt32>(text.size());
}

}  // namespace impl
}  // namespace zumeldstandin

extern "C" {

__attribute__((visibility("default"))) ViStatus zumeldstandin_ScriptStatus(
    ViConstString functionName, ViStatus status, ViInt32 times) {
  const int i = find(functionName);
  if (i < 0) return kInvalidParameter;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.logs[i].scripted = status;
  s.logs[i].times = times;
  // Drops any text from an earlier ScriptError, so failures scripted here leave errorText as it
  // is.
  s.texts[i] = Scripted();
  return 0;
}

__attribute__((visibility("default"))) ViStatus zumeldstandin_ScriptError(
    ViConstString functionName, ViStatus status, ViConstString text, ViInt32 times) {
  const int i = find(functionName);
  if (i < 0) return kInvalidParameter;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.logs[i].scripted = status;
  s.logs[i].times = times;
  s.texts[i].hasText = true;
  // A null text scripts an empty text, which still overwrites errorText when the failure is
  // answered.
  s.texts[i].text = text ? text : "";
  return 0;
}

__attribute__((visibility("default"))) ViInt32 zumeldstandin_LogSize(void) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return static_cast<ViInt32>(s.entries.size());
}

// Returns the entry's full handle count even when capacity is smaller, so a caller can size a
// second call. Gives -1 for an index outside the log. The name is cut to nameSize - 1 characters.
__attribute__((visibility("default"))) ViInt32 zumeldstandin_LogAt(
    ViInt32 index, ViChar functionName[], ViInt32 nameSize, ViSession handles[], ViInt32 capacity,
    ViReal64* minTime, long long* nanoseconds) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (index < 0 || static_cast<size_t>(index) >= s.entries.size()) return -1;
  const Entry& e = s.entries[static_cast<size_t>(index)];
  if (functionName && nameSize > 0) {
    const char* name = kLoggedNames[e.function];
    const size_t n = std::min(std::strlen(name), static_cast<size_t>(nameSize - 1));
    std::memcpy(functionName, name, n);
    functionName[n] = '\0';
  }
  const ViInt32 count = static_cast<ViInt32>(e.handles.size());
  for (ViInt32 k = 0; handles && k < capacity && k < count; ++k) handles[k] = e.handles[k];
  if (minTime) *minTime = e.minTime;
  if (nanoseconds) *nanoseconds = e.nanoseconds;
  return count;
}

__attribute__((visibility("default"))) void zumeldstandin_SetExtendedErrorText(ViConstString text) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.errorText = text ? text : "";
}

__attribute__((visibility("default"))) ViInt32 zumeldstandin_CallCount(ViConstString functionName) {
  const int i = find(functionName);
  if (i < 0) return -1;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.logs[i].calls;
}

// Gives -1 for an unknown name or a function not called since load or the last reset. Otherwise
// returns the last call's handle count, copying handles up to capacity.
__attribute__((visibility("default"))) ViInt32 zumeldstandin_LastCall(ViConstString functionName,
                                                                      ViSession handles[],
                                                                      ViInt32 capacity,
                                                                      ViReal64* minTime,
                                                                      unsigned long* thread) {
  const int i = find(functionName);
  if (i < 0) return -1;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  const Log& log = s.logs[i];
  if (!log.called) return -1;
  const ViInt32 count = static_cast<ViInt32>(log.handles.size());
  for (ViInt32 k = 0; handles && k < capacity && k < count; ++k) handles[k] = log.handles[k];
  if (minTime) *minTime = log.minTime;
  if (thread) *thread = log.thread;
  return count;
}

// Clears scripting, texts, the error text and the call log, but not the load count.
__attribute__((visibility("default"))) void zumeldstandin_Reset(void) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (Log& log : s.logs) log = Log();
  for (Scripted& t : s.texts) t = Scripted();
  s.errorText.clear();
  s.entries.clear();
}

__attribute__((visibility("default"))) ViInt32 zumeldstandin_LoadCount(void) { return loads; }

}  // extern "C"

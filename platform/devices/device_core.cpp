#include "device_core.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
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
  std::map<std::string, int> sleeps;  // milliseconds
  std::map<std::string, int> throws;  // VEXA_DEVICE_THROW_*
  void* closeFunction = nullptr;
  bool passwordSet = false;  // QVCalStart accepts any password until a test sets one
  std::string password;
};

std::atomic<int> openSessions{0};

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

Switch Call::finish() {
  State& s = state();
  Switch sw;
  int sleep = 0;
  int toThrow = VEXA_DEVICE_THROW_NOTHING;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    s.calls.push_back(Record{name_, args_, now.tv_sec * 1000000000LL + now.tv_nsec});
    auto it = s.statuses.find(name_);
    if (it != s.statuses.end()) sw = Switch{it->second, true};
    auto sl = s.sleeps.find(name_);
    if (sl != s.sleeps.end()) sleep = sl->second;
    auto th = s.throws.find(name_);
    if (th != s.throws.end()) toThrow = th->second;
  }
  if (sleep > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sleep));
  if (toThrow == VEXA_DEVICE_THROW_RUNTIME_ERROR) {
    throw std::runtime_error(std::string("the device stand-in was told to throw from ") + name_);
  }
  if (toThrow == VEXA_DEVICE_THROW_INT) throw static_cast<int>(VEXA_DEVICE_THROWN_INT);
  return sw;
}

void countSession(int change) { openSessions += change; }

ViStatus Recorder::SetCloseFunctionPointer(const Switch& sw, ViStatus (*closeFunction)(ViSession)) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.closeFunction = reinterpret_cast<void*>(closeFunction);
  return sw.status;
}

ViStatus Recorder::InitWithOptions(const Switch& sw, ViConstString, ViBoolean, ViBoolean,
                                   ViConstString optionString, ViSession* vi) {
  if (sw.status < 0) return sw.status;
  ViSession session = 0;
  const ViStatus engine =
      Ivi_SpecificDriverNew("vexa", optionString != nullptr ? optionString : "", &session);
  if (engine < 0) return engine;
  countSession(1);
  if (vi != nullptr) *vi = session;
  return sw.status;
}

// The graphical host's creators open a session as InitWithOptions does; its closer closes it.
ViStatus Recorder::QVInitWithOptions(const Switch& sw, ViConstString resourceName,
                                     ViBoolean idQuery, ViBoolean resetDevice,
                                     ViConstString optionString, ViSession* newVi, ViInt32,
                                     ViChar[]) {
  return InitWithOptions(sw, resourceName, idQuery, resetDevice, optionString, newVi);
}

ViStatus Recorder::QVCalStart(const Switch& sw, ViConstString resourceName, ViConstString,
                              ViSession* newVi, ViInt32, ViChar[]) {
  return InitWithOptions(sw, resourceName, VI_FALSE, VI_FALSE, "", newVi);
}

ViStatus Recorder::QVInitializeForGrpcSession(const Switch& sw, ViConstString resourceName,
                                              ViBoolean reset, ViConstString optionString,
                                              ViConstString, ViConstString, ViUInt16,
                                              ViSession* newVi, ViInt32, ViChar[]) {
  return InitWithOptions(sw, resourceName, VI_FALSE, reset, optionString, newVi);
}

ViStatus Recorder::QVAttachGrpcSession(const Switch& sw, ViConstString, ViConstString, ViUInt16,
                                       ViSession* newVi, ViInt32, ViChar[]) {
  return InitWithOptions(sw, "", VI_FALSE, VI_FALSE, "", newVi);
}

ViStatus Recorder::QVClose(const Switch& sw, ViSession vi, ViInt32, ViChar[]) {
  return close(sw, vi);
}

// A calibration session opens as InitWithOptions with option string "". A refused one still
// writes a handle, of a session opened and closed again, so that a test can tell that its caller
// did not keep what the plug-in wrote.
ViStatus Recorder::CalStart(const Switch& sw, ViConstString resourceName, ViConstString,
                            ViSession* newSessionHandle) {
  if (sw.status >= 0) {
    return InitWithOptions(sw, resourceName, VI_FALSE, VI_FALSE, "", newSessionHandle);
  }
  ViSession session = 0;
  if (newSessionHandle != nullptr && Ivi_SpecificDriverNew("vexa", "", &session) >= 0) {
    Ivi_Dispose(session);
    *newSessionHandle = session;
  }
  return sw.status;
}

ViStatus Recorder::CalEnd(const Switch& sw, ViSession vi, ViInt32) { return close(sw, vi); }

void setCalibrationPassword(const char* password) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.passwordSet = password != nullptr;
  s.password = password != nullptr ? password : "";
}

bool calibrationPasswordAccepts(const char* password) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return !s.passwordSet || (password != nullptr && s.password == password);
}

ViStatus Recorder::close(const Switch& sw, ViSession vi) {
  const ViStatus engine = Ivi_Dispose(vi);
  if (engine >= 0) countSession(-1);
  return sw.status == 0 ? engine : sw.status;
}

namespace control {

ViStatus setStatus(const char* name, ViStatus status) {
  if (name == nullptr) return -1;
  std::lock_guard<std::mutex> lock(state().mutex);
  state().statuses[name] = status;
  return 0;
}

void setCalibrationPassword(const char* password) { vexadevice::setCalibrationPassword(password); }

void reset() {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().calls.clear();
  state().statuses.clear();
  state().sleeps.clear();
  state().throws.clear();
  state().passwordSet = false;
  state().password.clear();
  state().closeFunction = nullptr;
}

ViStatus setSleep(const char* name, int milliseconds) {
  if (name == nullptr) return -1;
  std::lock_guard<std::mutex> lock(state().mutex);
  state().sleeps[name] = milliseconds;
  return 0;
}

ViStatus setThrow(const char* name, int what) {
  if (name == nullptr || what < VEXA_DEVICE_THROW_NOTHING || what > VEXA_DEVICE_THROW_INT) {
    return -1;
  }
  std::lock_guard<std::mutex> lock(state().mutex);
  state().throws[name] = what;
  return 0;
}

int openSessionCount() { return vexadevice::openSessions.load(); }

int callCount() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return static_cast<int>(state().calls.size());
}

int countOf(const char* name) {
  std::lock_guard<std::mutex> lock(state().mutex);
  int n = 0;
  for (const auto& c : state().calls) n += (name != nullptr && c.name == name) ? 1 : 0;
  return n;
}

int callAt(int index, char* name, int nameSize, char* args, int argsSize) {
  std::lock_guard<std::mutex> lock(state().mutex);
  if (index < 0 || static_cast<size_t>(index) >= state().calls.size()) return -1;
  vexadevice::copyCut(state().calls[index].name, name, nameSize);
  vexadevice::copyCut(state().calls[index].args, args, argsSize);
  return 0;
}

void* closeFunction() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().closeFunction;
}

long long callTime(int index) {
  std::lock_guard<std::mutex> lock(state().mutex);
  if (index < 0 || static_cast<size_t>(index) >= state().calls.size()) return -1;
  return state().calls[index].time;
}

}  // namespace control
}  // namespace vexadevice

// Stand-in system configuration library: its exports and process state; see
// zusysapi_standin.h for what it decides.
#include <pthread.h>

#include <cstring>
#include <mutex>

#include "standin_internal.h"
#include "zusysapi_standin.h"

namespace zusysapistandin {

// Successful instantiations, all instantiation calls, and searches. All are read by the
// zusysStandin_ queries, and all three are cleared by zusysStandin_reset.
std::atomic<std::uint32_t> gInstantiations{0};
std::atomic<std::uint32_t> gInstantiationAttempts{0};
std::atomic<std::uint32_t> gSearches{0};
std::atomic<std::int64_t> gLiveObjects{0};

Control& control() {
  static Control* c = new Control;  // never destroyed: objects may outlive static destruction
  return *c;
}

// Consumes one armed failure per call. After zusysStandin_failInstantiations(E_FAIL, 2), the first
// two calls return E_FAIL and the third proceeds normally.
bool takeFailure(HRESULT code, std::uint32_t& count, HRESULT& hr) {
  if (count == 0) return false;
  --count;
  hr = code;
  return true;
}

}  // namespace zusysapistandin

using zusysapistandin::Control;
using zusysapistandin::control;
using zusysapistandin::gInstantiationAttempts;
using zusysapistandin::gInstantiations;
using zusysapistandin::gLiveObjects;
using zusysapistandin::gSearches;
using zusysapistandin::newCollection;
using zusysapistandin::newFramework;
using zusysapistandin::takeFailure;

// ---- Exports ---------------------------------------------------------------------------------
extern "C" {

HRESULT zusysInstantiateFramework3(std::int32_t major, std::int32_t minor, std::int32_t mode,
                                   const wchar_t* experts, ImxSysFramework** framework) {
  // Counted before any check, so failed calls and armed failures are included.
  ++gInstantiationAttempts;
  char name[32] = {0};
  // The calling thread's name is recorded on every call, including calls that then fail.
  pthread_getname_np(pthread_self(), name, sizeof name);
  {
    Control& c = control();
    std::lock_guard<std::mutex> g(c.lock);
    c.threadName = name;
    // Cleared before the armed failure is taken, so an armed failure still leaves a null output.
    if (framework) *framework = nullptr;
    HRESULT hr = S_OK;
    // An armed failure wins over the argument checks, even when framework or experts is null.
    if (takeFailure(c.instantiationFailure, c.instantiationFailures, hr)) return hr;
  }
  if (!framework || !experts) return E_POINTER;
  // Only version 1.0 with mode 2 is accepted.
  if (major != 1 || minor != 0 || mode != 2) return E_INVALIDARG;
  ImxSysFramework5* f = newFramework();
  if (!f) return E_OUTOFMEMORY;
  *framework = f;
  ++gInstantiations;
  return S_OK;
}

HRESULT zusysCreatePropertyBagCollection(ImxSysPropertyBagCollection** collection) {
  if (!collection) return E_POINTER;
  *collection = newCollection();
  return *collection ? S_OK : E_OUTOFMEMORY;
}

std::uint32_t zusysStandin_instantiationCount(void) { return gInstantiations.load(); }
std::uint32_t zusysStandin_instantiationAttempts(void) { return gInstantiationAttempts.load(); }
std::uint32_t zusysStandin_searchCount(void) { return gSearches.load(); }

// Copies at most size - 1 characters plus a NUL and returns the full length, so the caller can
// detect truncation. For a name "worker" and size 4, the buffer holds "wor" and the call returns
// 6.
std::size_t zusysStandin_instantiatingThreadName(char* buffer, std::size_t size) {
  Control& c = control();
  std::lock_guard<std::mutex> g(c.lock);
  if (buffer && size > 0) {
    const std::size_t n = c.threadName.size() < size - 1 ? c.threadName.size() : size - 1;
    std::memcpy(buffer, c.threadName.data(), n);
    buffer[n] = 0;
  }
  return c.threadName.size();
}

// Replaces any failures still armed instead of adding to them.
void zusysStandin_failInstantiations(std::int32_t hresult, std::uint32_t count) {
  Control& c = control();
  std::lock_guard<std::mutex> g(c.lock);
  c.instantiationFailure = hresult;
  c.instantiationFailures = count;
}

void zusysStandin_failSearches(std::int32_t hresult, std::uint32_t count) {
  Control& c = control();
  std::lock_guard<std::mutex> g(c.lock);
  c.searchFailure = hresult;
  c.searchFailures = count;
}

// A null path falls back to the environment variable. An empty path is still explicit: loadDevices
// then loads nothing.
void zusysStandin_setDeviceFile(const char* path) {
  Control& c = control();
  std::lock_guard<std::mutex> g(c.lock);
  c.deviceFileSet = path != nullptr;
  c.deviceFile = path ? path : "";
}

std::int64_t zusysStandin_liveObjects(void) { return gLiveObjects.load(); }

// Clears the counters, thread name, armed failures and device file, but leaves gLiveObjects
// untouched.
void zusysStandin_reset(void) {
  Control& c = control();
  std::lock_guard<std::mutex> g(c.lock);
  gInstantiations = 0;
  gInstantiationAttempts = 0;
  gSearches = 0;
  c.threadName.clear();
  c.instantiationFailures = 0;
  c.searchFailures = 0;
  c.deviceFileSet = false;
  c.deviceFile.clear();
}

}  // extern "C"

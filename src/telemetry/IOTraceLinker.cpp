/*
 * Binds the optional call-logging library once per process and forwards calls to it through
 * resolved function pointers. The first forwarder call, or an explicit bindVigilLog, loads the
 * library and resolves every entry point under bindingMutex. After that, each forwarder reads its
 * slot without locking. The gate separately binds the library's mode word, once and under its own
 * mutex, and then reads that word on every isEnabled call. When the library or a symbol is absent,
 * forwarders do nothing or return a null or zero-word default.
 */
#include "telemetry/IOTraceLinker.h"

#include <dlfcn.h>

#include <mutex>

#include "foundation/zuapal/synchronization.h"

namespace iotracetools {

namespace {

using VEXA_NS::nZUAPAL000::tMutex;
using VEXA_NS::nZUAPAL000::tMutexGuard;
using VEXA_NS::nZUAPAL000::tStatus;

// The gate's mutex and the status of its creation, built when the library loads.
tStatus gateMutexStatus;
// Built at load time with a status object. isEnabled refuses to use the mutex when its creation
// reported an error.
tMutex gateMutex(gateMutexStatus);
// Stays true until the first successful isEnabled binds mode_. It is checked once without the lock
// and again with it.
std::atomic<bool> modeNotBound{true};
// The gate's own zero word, used whenever there is no usable mode word, so isEnabled always has
// something to read.
const int32_t gateZeroWord = 0;

// The binding of the call-logging library.
using ModeLocationFn = int32_t* (*)();
using GetCookieFn = void* (*)(int32_t, int32_t, int32_t, const char*);
using SetElementFn = void (*)(void*, uint32_t, const void*, uint32_t, uint64_t, const char*,
                              int32_t);
using EndParamsFn = void (*)(void*, uint32_t);
using SetFuncReturnFn = void (*)(void*, uint32_t, const void*, uint32_t, uint64_t, const char*,
                                 int32_t, int32_t);
using EndReturnsFn = void (*)(void**, uint32_t);
using FreeCookieFn = void (*)(void*);

struct Binding {
  // Once true, no further load is attempted, even if dlopen failed. Entry points that are missing
  // then stay null for good.
  std::atomic<bool> loadTried{false};
  void* library = nullptr;
  std::atomic<GetCookieFn> getCookie{nullptr};
  std::atomic<FreeCookieFn> freeCookie{nullptr};
  std::atomic<EndParamsFn> endParams{nullptr};
  std::atomic<SetElementFn> setParam{nullptr};
  std::atomic<EndReturnsFn> endReturns{nullptr};
  std::atomic<SetElementFn> setReturn{nullptr};
  std::atomic<SetFuncReturnFn> setFuncReturn{nullptr};
  // Every slot is atomic, so the lock-free read in entry never races with the store in resolve.
  std::atomic<ModeLocationFn> modeLocation{nullptr};
};

Binding binding;
// Returned by VigilModeLocation when the library gives no mode function. isEnabled compares
// addresses against it to detect that case.
int32_t bindingZeroWord = 0;
std::mutex bindingMutex;  // two first uses on two threads bind once

template <class Fn>
void resolve(std::atomic<Fn>& slot, const char* name) {
  // dlsym gives null for a missing name, so that entry point stays absent. The release store pairs
  // with the acquire load in entry.
  slot.store(reinterpret_cast<Fn>(dlsym(binding.library, name)), std::memory_order_release);
}

// The entry point, binding the library on the very first use.
template <class Fn>
Fn entry(std::atomic<Fn>& slot) {
  Fn fn = slot.load(std::memory_order_acquire);
  // A null slot alone is ambiguous, because the symbol may simply be missing. Binding is attempted
  // only if no load has been tried yet.
  if (fn == nullptr && !binding.loadTried.load(std::memory_order_acquire)) {
    // bindVigilLog serialises callers, so two threads arriving here together load the library only
    // once.
    bindVigilLog();
    fn = slot.load(std::memory_order_acquire);
  }
  return fn;
}

}  // namespace

void bindVigilLog() noexcept {
  std::lock_guard<std::mutex> lock(bindingMutex);
  // This repeats the check under the lock. A thread that lost the race returns here and then sees
  // the slots already filled.
  if (binding.loadTried.load(std::memory_order_acquire)) return;
  void* library = dlopen("libVigilLog.so", RTLD_NOW);
  // The handle is kept even when null. Nothing here closes the library, so resolved pointers stay
  // valid for the rest of the process.
  binding.library = library;
  if (library) {
    resolve(binding.getCookie, "VigilGetCookie");
    resolve(binding.freeCookie, "VigilFreeCookie");
    resolve(binding.endParams, "VigilEndParams");
    resolve(binding.setParam, "VigilSetParamElementSize_generic");
    resolve(binding.endReturns, "VigilEndReturns");
    resolve(binding.setReturn, "VigilSetReturnElementSize_generic");
    resolve(binding.setFuncReturn, "VigilSetFuncReturnElementSize_generic");
    resolve(binding.modeLocation, "VigilModeLocation");
  }
  // Set last under the lock, so a thread that sees it also sees the resolved pointers.
  binding.loadTried.store(true, std::memory_order_release);
}

int32_t* VigilModeLocation() noexcept {
  // Without the library, this returns a word that always reads zero, which callers treat as
  // tracing off.
  if (ModeLocationFn fn = entry(binding.modeLocation)) return fn();
  return &bindingZeroWord;
}

void* VigilGetCookie(int32_t apiType, int32_t functionNumber, int32_t one,
                     const char* functionName) noexcept {
  // A null cookie signals that no logging happened. The other forwarders simply do nothing when
  // their entry point is missing.
  if (GetCookieFn fn = entry(binding.getCookie))
    return fn(apiType, functionNumber, one, functionName);
  return nullptr;
}

void VigilSetParamElementSize_generic(void* cookie, uint32_t index, const void* data,
                                      uint32_t elementSize, uint64_t totalSize, const char* name,
                                      int32_t typeCode) noexcept {
  if (SetElementFn fn = entry(binding.setParam))
    fn(cookie, index, data, elementSize, totalSize, name, typeCode);
}

void VigilEndParams(void* cookie, uint32_t count) noexcept {
  if (EndParamsFn fn = entry(binding.endParams)) fn(cookie, count);
}

void VigilSetReturnElementSize_generic(void* cookie, uint32_t index, const void* data,
                                       uint32_t elementSize, uint64_t totalSize, const char* name,
                                       int32_t typeCode) noexcept {
  if (SetElementFn fn = entry(binding.setReturn))
    fn(cookie, index, data, elementSize, totalSize, name, typeCode);
}

void VigilSetFuncReturnElementSize_generic(void* cookie, uint32_t index, const void* status,
                                           uint32_t elementSize, uint64_t totalSize,
                                           const char* name, int32_t typeCode,
                                           int32_t success) noexcept {
  if (SetFuncReturnFn fn = entry(binding.setFuncReturn))
    fn(cookie, index, status, elementSize, totalSize, name, typeCode, success);
}

void VigilEndReturns(void** cookieVariable, uint32_t count) noexcept {
  if (EndReturnsFn fn = entry(binding.endReturns)) fn(cookieVariable, count);
}

void VigilFreeCookie(void* cookie) noexcept {
  if (FreeCookieFn fn = entry(binding.freeCookie)) fn(cookie);
}

// mode_ starts at the gate's zero word, so it is never null, even before binding.
IOTraceLinker::IOTraceLinker() noexcept : mode_(&gateZeroWord) {}

bool IOTraceLinker::isEnabled() noexcept {
  // If the gate mutex could not be created, tracing is reported off and the library is never
  // touched by the gate.
  if (gateMutexStatus.isError()) return false;
  if (modeNotBound.load(std::memory_order_acquire)) {
    tMutexGuard lock(gateMutex);
    if (modeNotBound.load(std::memory_order_relaxed)) {
      // This call may be the one that loads the library, and it runs while gateMutex is held.
      const int32_t* word = VigilModeLocation();
      // The binding's own zero word stands for "no library"; the gate keeps its own.
      mode_.store(word != nullptr && word != &bindingZeroWord ? word : &gateZeroWord,
                  std::memory_order_release);
      // The flag is cleared only after mode_ is stored, so a reader that sees false also sees the
      // bound pointer.
      modeNotBound.store(false, std::memory_order_release);
    }
  }
  // The tool changes the word at any time; each call reads it afresh.
  return __atomic_load_n(mode_.load(std::memory_order_acquire), __ATOMIC_RELAXED) != 0;
}

IOTraceLinker& traceGate() noexcept {
  // Function-local static, so it is constructed once on first use, even when threads race to call
  // this.
  static IOTraceLinker gate;
  return gate;
}

}  // namespace iotracetools

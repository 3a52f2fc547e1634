/*
 * Forwards a telemetry client's calls to an optional shared library that is opened at run time.
 * One Core, created on first use and never freed, holds the library handle, the once-only flags
 * and one atomic function pointer per entry point. Each pointer starts at a default that answers 0
 * or does nothing, so calls made before or without a bind return 0 or have no effect.
 * isCoreVersionSupported opens the library and checks its version, and bindCore then stores the
 * symbols it finds. start, isEnabled, enableForClient and launchSettingsWindow bind on demand
 * through ensureCoreBound; the other operations bind only if the library is already loaded,
 * through bindCoreIfLoaded.
 */
#include "telemetry/CeipImpl.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace zuceip_client {

namespace {

// Defaults of the entry points: queries answer 0, actions do nothing.
int32_t answerZero() { return 0; }
void doNothing() {}

using QueryFn = int32_t (*)();
using ActionFn = void (*)();
using StartFn = int32_t (*)(const char*, const char*, int64_t, int32_t);
using LogUsageFn = void (*)(const char*, const char*, const char*, int32_t, int32_t);
using EnableForClientFn = void (*)(const char*, int8_t);
using CountFn = void (*)(const char*, int32_t);
using EngagementsFn = void (*)(intptr_t, intptr_t, intptr_t, int32_t);
using LocalizedEngagementsFn = void (*)(intptr_t, intptr_t, intptr_t, intptr_t, int32_t);

int32_t startDefault(const char*, const char*, int64_t, int32_t) { return 0; }
void logUsageDefault(const char*, const char*, const char*, int32_t, int32_t) {}
void enableForClientDefault(const char*, int8_t) {}
void countDefault(const char*, int32_t) {}
void engagementsDefault(intptr_t, intptr_t, intptr_t, int32_t) {}
void localizedEngagementsDefault(intptr_t, intptr_t, intptr_t, intptr_t, int32_t) {}

struct Core {
  void* library = nullptr;
  std::once_flag availabilityOnce;
  bool available = false;
  // versionTested is read with acquire and stored with release after library and versionSupported
  // are written, so a thread that sees it true also sees both values.
  std::atomic<bool> versionTested{false};
  std::mutex versionMutex;
  bool versionSupported = false;
  // bindAttempted is set at the start of a bind, so a failed bind is never retried. bound is set
  // once the required symbols are found. engagements is set only when all eight engagement symbols
  // are found as well.
  std::atomic<bool> bindAttempted{false};
  std::atomic<bool> bound{false};
  std::atomic<bool> engagements{false};
  std::atomic<bool> loadedTestMade{false};
  std::mutex bindMutex;

  // lookUp replaces a slot only when its symbol is found, so a partial bind keeps the defaults for
  // the rest.
  std::atomic<ActionFn> launchSettingsWindow{&doNothing};
  std::atomic<QueryFn> isEnabled{&answerZero};
  std::atomic<StartFn> start{&startDefault};
  std::atomic<LogUsageFn> logUsageData{&logUsageDefault};
  std::atomic<ActionFn> stop{&doNothing};
  std::atomic<QueryFn> isInitialized{&answerZero};
  std::atomic<EnableForClientFn> enableForClient{&enableForClientDefault};
  std::atomic<CountFn> addCount{&countDefault};
  std::atomic<CountFn> setCount{&countDefault};
  std::atomic<QueryFn> areEngagementsEnabled{&answerZero};
  std::atomic<QueryFn> areEngagementsSuppressed{&answerZero};
  std::atomic<QueryFn> isEngagementActive{&answerZero};
  std::atomic<EngagementsFn> enableEngagements{&engagementsDefault};
  std::atomic<LocalizedEngagementsFn> enableLocalizedEngagements{&localizedEngagementsDefault};
  std::atomic<ActionFn> suppressEngagement{&doNothing};
  std::atomic<ActionFn> unsuppressEngagement{&doNothing};
  std::atomic<ActionFn> dismissEngagement{&doNothing};
};

Core& core() {
  static Core* c = new Core;  // kept until exit: the exit wait may still use it
  return *c;
}

void* symbol(const char* name) { return dlsym(core().library, name); }

// Replaces the default when found; true when found.
template <class Fn>
bool lookUp(std::atomic<Fn>& slot, const char* name) {
  void* found = symbol(name);
  if (found) slot.store(reinterpret_cast<Fn>(found), std::memory_order_release);
  return found != nullptr;
}

void bindCore() {
  Core& c = core();
  // Stored before any check, so even a bind that returns early counts as attempted.
  c.bindAttempted.store(true);
  // isCoreVersionSupported is what opens the library, so it must run before library is read.
  if (!isCoreVersionSupported() || c.library == nullptr) return;
  // A missing plain settings-window symbol is tolerated only when both localized variants exist.
  bool localized = symbol("UDCCoreLaunchLocalizedSettingsWindow") != nullptr &&
                   symbol("UDCCoreLaunchLocalizedSettingsWindowForClient") != nullptr;
  if (!lookUp(c.launchSettingsWindow, "UDCCoreLaunchSettingsWindow") && !localized) return;
  // Some names are only checked for presence and never stored. The chain stops at the first
  // missing name, so slots already filled keep their real pointers while bound stays false.
  bool ok = lookUp(c.isEnabled, "UDCCoreIsEnabled") && lookUp(c.start, "UDCCoreStart") &&
            symbol("UDCCoreLogMessage") != nullptr &&
            lookUp(c.logUsageData, "UDCCoreLogUsageData") &&
            symbol("UDCCoreLogUsageDataEx") != nullptr && lookUp(c.stop, "UDCCoreStop") &&
            lookUp(c.isInitialized, "UDCCoreIsInitialized") &&
            symbol("UDCCoreIsEnabledForClient") != nullptr &&
            lookUp(c.enableForClient, "UDCCoreEnableForClient") &&
            lookUp(c.addCount, "UDCCoreAddCount") && lookUp(c.setCount, "UDCCoreSetCount");
  if (!ok) return;
  // bound is set before the engagement lookups, which are optional: if they fail, only engagements
  // stays false.
  c.bound.store(true);
  bool engagements = lookUp(c.areEngagementsEnabled, "UDCCoreAreEngagementsEnabled") &&
                     lookUp(c.areEngagementsSuppressed, "UDCCoreAreEngagementsSuppressed") &&
                     lookUp(c.isEngagementActive, "UDCCoreIsEngagementActive") &&
                     lookUp(c.enableEngagements, "UDCCoreEnableEngagements") &&
                     lookUp(c.enableLocalizedEngagements, "UDCCoreEnableLocalizedEngagements") &&
                     lookUp(c.suppressEngagement, "UDCCoreSuppressEngagement") &&
                     lookUp(c.unsuppressEngagement, "UDCCoreUnsuppressEngagement") &&
                     lookUp(c.dismissEngagement, "UDCCoreDismissEngagement");
  c.engagements.store(engagements);
}

template <class Fn>
Fn fn(std::atomic<Fn>& slot) {
  // This acquire load pairs with the release store in lookUp.
  return slot.load(std::memory_order_acquire);
}

}  // namespace

const char* corePath() noexcept {
  // "/opt/" + "zu-ceip" + "/" + "zuceipcore" + ".so"
  static const char* const path = "/opt/zu-ceip/zuceipcore.so";
  return path;
}

bool isCoreAvailable() noexcept {
  Core& c = core();
  // Only tests that the file exists, once per process, without opening it.
  std::call_once(c.availabilityOnce, [&c] { c.available = access(corePath(), F_OK) == 0; });
  return c.available;
}

bool isCoreVersionSupported() noexcept {
  Core& c = core();
  if (!c.versionTested.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(c.versionMutex);
    if (!c.versionTested.load(std::memory_order_relaxed)) {
      c.library = dlopen(corePath(), RTLD_LAZY);
      bool supported = false;
      if (c.library) {
        auto version = reinterpret_cast<QueryFn>(symbol("UDCCoreGetVersion"));
        auto api = reinterpret_cast<QueryFn>(symbol("UDCCoreGetAPIVersion"));
        if (version && api) {
          int32_t v = version();
          // Example: version 3 passes whatever the API version is, version 2 needs API version 2,
          // and version 1 fails.
          supported = v > 2 || (v == 2 && api() == 2);
        }
      }
      c.versionSupported = supported;
      c.versionTested.store(true, std::memory_order_release);
    }
  }
  return c.versionSupported;
}

bool ensureCoreBound() noexcept {
  Core& c = core();
  // Fast path without the lock. The recheck under bindMutex keeps two racing callers from binding
  // twice.
  if (c.bindAttempted.load()) return c.bound.load();
  std::lock_guard<std::mutex> lock(c.bindMutex);
  if (!c.bindAttempted.load()) bindCore();
  return c.bound.load();
}

bool bindCoreIfLoaded() noexcept {
  Core& c = core();
  if (c.loadedTestMade.load()) return c.bound.load();
  std::lock_guard<std::mutex> lock(c.bindMutex);
  // Skipped when ensureCoreBound already tried a bind. Either way the test is recorded as made, so
  // a library loaded by other code later is not picked up here.
  if (!c.loadedTestMade.load() && !c.bindAttempted.load()) {
    // RTLD_NOLOAD gives a handle only when the library is already in the process and never loads
    // it.
    if (void* loaded = dlopen(corePath(), RTLD_LAZY | RTLD_NOLOAD)) {
      dlclose(loaded);  // drops only the count this test took
      // bindCore reaches dlopen through isCoreVersionSupported, which keeps the library open for
      // the slots.
      bindCore();
    }
  }
  c.loadedTestMade.store(true);
  return c.bound.load();
}

// A null client name is stored as empty text.
CeipImpl::CeipImpl(const char* clientName, bool startOnConstruction)
    : clientName_(clientName ? clientName : ""), startOnConstruction_(startOnConstruction) {
  // The destructor calls stop only in this case, so each start made here is paired with one stop.
  if (startOnConstruction_) start();
}

CeipImpl::~CeipImpl() {
  if (startOnConstruction_) stop();
}

// Every operation but isAvailable swallows what the core or the binding throws.
template <class F>
void guarded(F f) {
  try {
    f();
  } catch (...) {
  }
}

template <class F>
bool guardedQuery(F f) {
  try {
    // A throw becomes false, the same answer as a default slot returning 0.
    return f();
  } catch (...) {
    return false;
  }
}

void CeipImpl::start() {
  guarded([this] {
    // start only runs when the bind succeeded; unlike stop, it never falls through to the default.
    if (ensureCoreBound()) fn(core().start)(clientName_.c_str(), "", 0, 0);
  });
}

void CeipImpl::stop() {
  guarded([] {
    bindCoreIfLoaded();
    // When nothing is bound, this calls the default slot and does nothing.
    fn(core().stop)();
  });
}

// Not guarded, because isCoreAvailable neither opens nor binds anything.
bool CeipImpl::isAvailable() { return isCoreAvailable(); }

bool CeipImpl::isInitialized() {
  return guardedQuery([] {
    bindCoreIfLoaded();
    return fn(core().isInitialized)() != 0;
  });
}

bool CeipImpl::areEngagementsSuppressed() {
  return guardedQuery([] {
    bindCoreIfLoaded();
    return fn(core().areEngagementsSuppressed)() != 0;
  });
}

bool CeipImpl::isEngagementActive() {
  return guardedQuery([] {
    bindCoreIfLoaded();
    return fn(core().isEngagementActive)() != 0;
  });
}

bool CeipImpl::isEnabled() {
  return guardedQuery([] {
    ensureCoreBound();
    return fn(core().isEnabled)() != 0;
  });
}

void CeipImpl::enableEngagements(intptr_t a, intptr_t b, intptr_t c, int32_t flag) {
  guarded([=] {
    bindCoreIfLoaded();
    fn(core().enableEngagements)(a, b, c, flag);
  });
}

void CeipImpl::enableLocalizedEngagements(intptr_t a, intptr_t b, intptr_t c, intptr_t d,
                                          int32_t flag) {
  guarded([=] {
    bindCoreIfLoaded();
    fn(core().enableLocalizedEngagements)(a, b, c, d, flag);
  });
}

bool CeipImpl::areEngagementsEnabled() {
  return guardedQuery([] {
    bindCoreIfLoaded();
    // Without the full engagement set, this answers false even when areEngagementsEnabled itself
    // was bound.
    return core().engagements.load() && fn(core().areEngagementsEnabled)() != 0;
  });
}

void CeipImpl::logUsageData(const char* eventName, const char* json, const char* eventId) {
  guarded([=] {
    bindCoreIfLoaded();
    // The two trailing arguments are always 0.
    fn(core().logUsageData)(eventName, json, eventId, 0, 0);
  });
}

void CeipImpl::setCount(const char* name, int32_t value) {
  guarded([=] {
    bindCoreIfLoaded();
    fn(core().setCount)(name, value);
  });
}

void CeipImpl::addCount(const char* name, int32_t value) {
  guarded([=] {
    bindCoreIfLoaded();
    fn(core().addCount)(name, value);
  });
}

void CeipImpl::enableForClient(bool enable) {
  guarded([=] {
    ensureCoreBound();
    // The flag is passed to the library as 1 or 0.
    fn(core().enableForClient)(clientName_.c_str(), enable ? 1 : 0);
  });
}

void CeipImpl::suppressEngagement() {
  guarded([] {
    bindCoreIfLoaded();
    fn(core().suppressEngagement)();
  });
}

void CeipImpl::unsuppressEngagement() {
  guarded([] {
    bindCoreIfLoaded();
    fn(core().unsuppressEngagement)();
  });
}

void CeipImpl::dismissEngagement() {
  guarded([] {
    bindCoreIfLoaded();
    fn(core().dismissEngagement)();
  });
}

void CeipImpl::launchSettingsWindow() {
  guarded([] {
    // Checks that the file exists first, so a missing file stops the call before ensureCoreBound
    // tries to open it.
    if (!isCoreAvailable()) return;
    ensureCoreBound();
    fn(core().launchSettingsWindow)();
  });
}

}  // namespace zuceip_client

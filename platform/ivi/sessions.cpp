// Sessions of the stand-in engine: registry, opening with an option string, disposal, the session
// flags and the recursive session lock.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "ivi_standin_control.h"
#include "ivi_standin_impl.h"
#include "standin.h"

namespace ivistandin {
namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<ViSession, SessionPtr> sessions;
  ViSession last = 0;
  // Bumped under `mutex` by every open and disposal; read without it by every lookup, so it sits
  // on a line of its own that only opens and disposals write.
  alignas(64) std::atomic<std::uint64_t> generation{0};
};

Registry &registry() {
  static Registry *r = new Registry;  // never destroyed: sessions may be used during exit
  return *r;
}

bool parseBoolean(const std::string &text, ViBoolean *out) {
  const std::string v = lower(trim(text));
  if (v == "1" || v == "true" || v == "vi_true") {
    *out = VI_TRUE;
  } else if (v == "0" || v == "false" || v == "vi_false") {
    *out = VI_FALSE;
  } else {
    return false;
  }
  return true;
}

struct Options {
  ViBoolean flags[6] = {VI_TRUE, VI_FALSE, VI_TRUE, VI_FALSE, VI_FALSE, VI_FALSE};
  std::string driverSetup;
};

struct OptionKey {
  const char *name;  // lower case
  ViAttr attribute;
};
const OptionKey kOptionKeys[6] = {
    {"rangecheck", IVI_ATTR_RANGE_CHECK},
    {"queryinstrstatus", IVI_ATTR_QUERY_INSTRUMENT_STATUS},
    {"cache", IVI_ATTR_CACHE},
    {"simulate", IVI_ATTR_SIMULATE},
    {"recordcoercions", IVI_ATTR_RECORD_COERCIONS},
    {"interchangecheck", IVI_ATTR_INTERCHANGE_CHECK},
};

// The item an option string is refused for, told to the caller as the elaboration of the error.
ViStatus refuseOption(ViStatus code, const std::string &item, std::string &why) {
  why = (code == IVI_ERROR_BAD_OPTION_NAME    ? "Unknown option \""
         : code == IVI_ERROR_BAD_OPTION_VALUE ? "Bad value in option \""
                                              : "No value for option \"") +
        trim(item) + "\".";
  return code;
}

ViStatus parseOptions(const char *optionString, Options &out, std::string &why) {
  const std::string text = trim(optionString ? optionString : "");
  if (text.empty()) return VI_SUCCESS;
  if (text.find('=') == std::string::npos) {
    out.driverSetup = text;
    return VI_SUCCESS;
  }
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string item = text.substr(start, comma - start);
    start = comma + 1;
    if (trim(item).empty()) continue;
    const size_t eq = item.find('=');
    if (eq == std::string::npos) return refuseOption(IVI_ERROR_MISSING_OPTION_VALUE, item, why);
    const std::string key = lower(trim(item.substr(0, eq)));
    const std::string value = item.substr(eq + 1);
    if (key == "driversetup") {
      out.driverSetup = value;
      continue;
    }
    int which = -1;
    for (int i = 0; i < 6; ++i)
      if (key == kOptionKeys[i].name) which = i;
    if (which < 0) return refuseOption(IVI_ERROR_BAD_OPTION_NAME, item, why);
    if (trim(value).empty()) return refuseOption(IVI_ERROR_MISSING_OPTION_VALUE, item, why);
    if (!parseBoolean(value, &out.flags[which])) {
      return refuseOption(IVI_ERROR_BAD_OPTION_VALUE, item, why);
    }
  }
  return VI_SUCCESS;
}

// Reads a boolean attribute of a live session; VI_FALSE otherwise.
ViBoolean sessionFlag(ViSession vi, ViAttr id) {
  ViBoolean value = VI_FALSE;
  withSession(vi, [&](Session &s) {
    auto it = s.attributes.find(id);
    if (it != s.attributes.end()) {
      auto slot = it->second.slots.find("");
      const Value &v =
          slot != it->second.slots.end() ? slot->second.value : it->second.defaultValue;
      if (const ViBoolean *b = std::get_if<ViBoolean>(&v)) value = *b;
    }
    return VI_SUCCESS;
  });
  return value;
}

// Each thread remembers the sessions it looked up, valid while the registry's generation stays the
// one it saw: threads working on different sessions then share no lock and no written line. Any
// open or disposal empties every thread's memory at its next lookup.
struct LookupCache {
  std::uint64_t generation = 0;
  std::unordered_map<ViSession, SessionPtr> sessions;
  ~LookupCache() { gone() = true; }
  // Trivially destructible, so still readable after the cache is destroyed at thread exit.
  static bool &gone() {
    thread_local bool flag = false;
    return flag;
  }
};

SessionPtr findLocked(Registry &r, ViSession vi, std::uint64_t *generation) {
  std::lock_guard<std::mutex> g(r.mutex);
  if (generation) *generation = r.generation.load(std::memory_order_relaxed);
  auto it = r.sessions.find(vi);
  return it == r.sessions.end() ? nullptr : it->second;
}

void changed(Registry &r) { r.generation.fetch_add(1, std::memory_order_release); }

}  // namespace

SessionPtr findSession(ViSession vi) {
  if (vi == VI_NULL) return nullptr;
  Registry &r = registry();
  if (LookupCache::gone()) return findLocked(r, vi, nullptr);
  thread_local LookupCache cache;
  const std::uint64_t now = r.generation.load(std::memory_order_acquire);
  if (cache.generation != now) {
    cache.sessions.clear();
    cache.generation = now;
  }
  auto hit = cache.sessions.find(vi);
  if (hit != cache.sessions.end()) return hit->second;
  std::uint64_t seen = 0;
  SessionPtr s = findLocked(r, vi, &seen);
  // Only what the registry held at the generation the cache stands for may be remembered.
  if (s && seen == now) cache.sessions.emplace(vi, s);
  return s;
}

SessionPtr removeSession(ViSession vi) {
  Registry &r = registry();
  std::lock_guard<std::mutex> g(r.mutex);
  auto it = r.sessions.find(vi);
  if (it == r.sessions.end()) return nullptr;
  SessionPtr s = it->second;
  r.sessions.erase(it);
  changed(r);
  return s;
}

int openSessionCount() {
  Registry &r = registry();
  std::lock_guard<std::mutex> g(r.mutex);
  return static_cast<int>(r.sessions.size());
}

namespace impl {

ViStatus Ivi_SpecificDriverNew(ViConstString prefix, ViConstString optionString, ViSession *newVi) {
  return guarded([&]() -> ViStatus {
    if (!prefix || !newVi) return IVI_ERROR_NULL_POINTER;
    Options options;
    std::string why;
    if (ViStatus st = parseOptions(optionString, options, why)) {
      // No session exists yet: the refusal and the item it names wait on the null session.
      Ivi_SetErrorInfo(VI_NULL, VI_FALSE, st, 0, why.c_str());
      return st;
    }
    if (options.driverSetup.size() > 511) options.driverSetup.resize(511);

    Registry &r = registry();
    std::lock_guard<std::mutex> g(r.mutex);
    ViSession handle = r.last;
    do {
      ++handle;  // wraps past 0xFFFFFFFF; 0 and live handles are skipped
    } while (handle == VI_NULL || r.sessions.count(handle));
    auto s = std::make_shared<Session>(handle);
    addInherentAttributes(*s);
    for (int i = 0; i < 6; ++i)
      s->attributes[kOptionKeys[i].attribute].slots[""].value = options.flags[i];
    s->attributes[IVI_ATTR_DRIVER_SETUP].slots[""].value = options.driverSetup;
    s->attributes[IVI_ATTR_DRIVER_PREFIX].slots[""].value = std::string(prefix);
    r.sessions.emplace(handle, s);
    changed(r);
    r.last = handle;
    *newVi = handle;
    return VI_SUCCESS;
  });
}

ViStatus Ivi_Dispose(ViSession vi) {
  return guarded([&]() -> ViStatus {
    SessionPtr s = removeSession(vi);
    if (!s) return IVI_ERROR_INVALID_SESSION_HANDLE;
    {
      std::lock_guard<std::mutex> g(s->lockMutex);
      s->disposed = true;
    }
    s->lockFreed.notify_all();
    releaseRangeTablesOf(vi);
    return VI_SUCCESS;
  });
}

ViStatus Ivi_ValidateSession(ViSession vi) {
  return guarded([&]() -> ViStatus {
    return findSession(vi) ? VI_SUCCESS : IVI_ERROR_INVALID_SESSION_HANDLE;
  });
}

ViBoolean Ivi_SessionIsAvailable(ViSession vi) {
  ViBoolean live = VI_FALSE;
  guarded([&]() -> ViStatus {
    live = findSession(vi) ? VI_TRUE : VI_FALSE;
    return VI_SUCCESS;
  });
  return live;
}

ViBoolean Ivi_RangeChecking(ViSession vi) { return sessionFlag(vi, IVI_ATTR_RANGE_CHECK); }
ViBoolean Ivi_QueryInstrStatus(ViSession vi) {
  return sessionFlag(vi, IVI_ATTR_QUERY_INSTRUMENT_STATUS);
}
ViBoolean Ivi_Simulating(ViSession vi) { return sessionFlag(vi, IVI_ATTR_SIMULATE); }
ViBoolean Ivi_InterchangeCheck(ViSession vi) { return sessionFlag(vi, IVI_ATTR_INTERCHANGE_CHECK); }
// The stand-in has neither specific simulation drivers nor spying.
ViBoolean Ivi_UseSpecificSimulation(ViSession) { return VI_FALSE; }
ViBoolean Ivi_Spying(ViSession) { return VI_FALSE; }

ViBoolean Ivi_NeedToCheckStatus(ViSession vi) {
  ViBoolean need = VI_FALSE;
  withSession(vi, [&](Session &s) {
    need = s.needToCheckStatus ? VI_TRUE : VI_FALSE;
    return VI_SUCCESS;
  });
  return need;
}

ViStatus Ivi_SetNeedToCheckStatus(ViSession vi, ViBoolean needToCheck) {
  return withSession(vi, [&](Session &s) {
    s.needToCheckStatus = needToCheck != VI_FALSE;
    return VI_SUCCESS;
  });
}

// A session of the stand-in is its own specific-driver session and has no I/O session.
ViSession Ivi_SpecificDriverSession(ViSession vi) {
  return Ivi_SessionIsAvailable(vi) ? vi : VI_NULL;
}
ViSession Ivi_IOSession(ViSession) { return VI_NULL; }

ViStatus Ivi_LockSession(ViSession vi, ViBoolean *callerHasLock) {
  return guarded([&]() -> ViStatus {
    if (callerHasLock && *callerHasLock) return VI_SUCCESS;
    SessionPtr s = findSession(vi);
    if (!s) return IVI_ERROR_INVALID_SESSION_HANDLE;
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> g(s->lockMutex);
    if (s->depth > 0 && s->owner == me) {
      ++s->depth;
    } else {
      s->lockFreed.wait(g, [&] { return s->disposed || s->depth == 0; });
      if (s->disposed) return IVI_ERROR_INVALID_SESSION_HANDLE;
      s->owner = me;
      s->depth = 1;
    }
    if (callerHasLock) *callerHasLock = VI_TRUE;
    return VI_SUCCESS;
  });
}

ViStatus Ivi_UnlockSession(ViSession vi, ViBoolean *callerHasLock) {
  return guarded([&]() -> ViStatus {
    if (callerHasLock && !*callerHasLock) return VI_SUCCESS;
    SessionPtr s = findSession(vi);
    if (!s) return IVI_ERROR_INVALID_SESSION_HANDLE;
    bool freed = false;
    {
      std::lock_guard<std::mutex> g(s->lockMutex);
      if (s->depth == 0 || s->owner != std::this_thread::get_id())
        return IVI_ERROR_SESSION_NOT_LOCKED;
      if (--s->depth == 0) {
        s->owner = std::thread::id();
        freed = true;
      }
    }
    if (freed) s->lockFreed.notify_one();
    if (callerHasLock) *callerHasLock = VI_FALSE;
    return VI_SUCCESS;
  });
}

}  // namespace impl
}  // namespace ivistandin

extern "C" __attribute__((visibility("default"))) ViInt32 ivistandin_OpenSessionCount(void) {
  return ivistandin::openSessionCount();
}

// The plug-in's process-wide session registry and the language accessor over it.
//
// Each is built on first use under its creation lock (startup::sessionRegistryCreationLock,
// startup::languageAccessorCreationLock): a creation lock that start-up failed to make raises its
// status without locking; a build that fails (its mutex -52003, or its semaphore's own code)
// raises, leaves nothing behind and is tried again by the next call. The accessor builds the
// registry while it holds its own creation lock; nothing takes the two in the other order. A built
// object is destroyed by an exit handler registered when it was built.
//
// The templates serve any session type; the plug-in's instances are the three functions below.
#pragma once

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

#include "foundation/zuapal/apalStatus.h"
#include "foundation/zuapal/synchronization.h"
#include "foundation/zuhtl/SharedPtr.h"
#include "ivi_engine.h"
#include "miivi/session/LanguageAccessor.h"
#include "miivi/session/SessionRegistry.h"
#include "source/vexaCXP/startup/StartupObjects.h"
#include "zumxl/hostLanguage.h"

namespace vexacxp {

class Session;

namespace registry {

// An object with the mutex of its own that its creation requires, made before the object.
template <class Object>
struct WithMutex {
  template <class... Args>
  explicit WithMutex(nZUAPAL000::tStatus& status, Args&&... args)
      : mutex(status), object(std::forward<Args>(args)..., status) {}
  nZUAPAL000::tMutex mutex;
  Object object;
};

// One object per (Object, Tag), built once under lock; see the file comment.
template <class Object, class Tag>
class CreatedOnce {
 public:
  template <class... Args>
  static Object& get(startup::CreationLock lock, Args&&... args) {
    {
      zuerr::ThrowingApalStatus check;
      check.merge(lock.status);
    }
    // Every frame call asks for the registry: once built, it is handed out without the lock,
    // which all threads would otherwise queue on.
    if (built.load(std::memory_order_acquire)) return object();
    nZUAPAL000::tMutexGuard guard(lock.mutex);
    if (!built.load(std::memory_order_relaxed)) {
      zuerr::ThrowingApalStatus status;  // raises at the end of this scope
      auto* made = new (&storage) Built(status, std::forward<Args>(args)...);
      if (status.isError()) {
        made->~Built();
      } else {
        built.store(true, std::memory_order_release);
        std::atexit(&destroy);
      }
    }
    return object();
  }

  static bool exists() noexcept { return built.load(std::memory_order_acquire); }
  // The built object; only when exists() (under the creation lock).
  static Object& object() noexcept {
    return std::launder(reinterpret_cast<Built*>(&storage))->object;
  }

 private:
  using Built = WithMutex<Object>;
  static void destroy() noexcept {
    built.store(false, std::memory_order_release);
    std::launder(reinterpret_cast<Built*>(&storage))->~Built();
  }

  static typename std::aligned_storage<sizeof(Built), alignof(Built)>::type storage;
  static std::atomic<bool> built;
};

template <class Object, class Tag>
typename std::aligned_storage<sizeof(WithMutex<Object>), alignof(WithMutex<Object>)>::type
    CreatedOnce<Object, Tag>::storage;
template <class Object, class Tag>
std::atomic<bool> CreatedOnce<Object, Tag>::built{false};

struct RegistryTag {};
struct AccessorTag {};

template <class T>
miivi::SessionRegistry<T>& sessionRegistryOf() {
  return CreatedOnce<miivi::SessionRegistry<T>, RegistryTag>::get(
      startup::sessionRegistryCreationLock());
}

template <class T>
miivi::LanguageAccessor<T>& languageAccessorOf() {
  using Accessor = CreatedOnce<miivi::LanguageAccessor<T>, AccessorTag>;
  const startup::CreationLock lock = startup::languageAccessorCreationLock();
  {
    zuerr::ThrowingApalStatus check;
    check.merge(lock.status);
  }
  // The accessor's creation lock is held while the registry is made, as the lock order wants.
  nZUAPAL000::tMutexGuard guard(lock.mutex);
  if (Accessor::exists()) return Accessor::object();
  miivi::SessionRegistry<T>& sessions = sessionRegistryOf<T>();
  const std::uint32_t language = zumxl::getHostLanguage();
  return Accessor::get(lock, static_cast<miivi::SessionRegistryInterface<T>&>(sessions), language);
}

// Of two takes of one handle, one at a time: only the first finds it.
inline std::mutex& takeMutex() {
  static std::mutex mutex;
  return mutex;
}

template <class T>
zuhtl::SharedPtr<T> takeFrom(miivi::SessionRegistry<T>& sessions, ViSession vi) {
  zuhtl::SharedPtr<T> session;
  std::lock_guard<std::mutex> guard(takeMutex());
  session = sessions.get(vi);
  sessions.remove(vi);
  return session;
}

}  // namespace registry

// The registry of the plug-in's sessions, made on first use.
miivi::SessionRegistry<Session>& getSessionRegistry();
// The language accessor over that registry, made (with the registry first) on first use.
miivi::LanguageAccessor<Session>& getLanguageAccessor();
// Takes the session registered under vi out of the registry and returns it; an unknown handle
// raises 0xBFFA1190 and changes nothing.
zuhtl::SharedPtr<Session> takeSessionFromRegistry(ViSession vi);

}  // namespace vexacxp

// The process-wide instances of the registry and the language accessor.
//
// Each instance has a unit mutex of the platform layer with the status of its creation. instance()
// raises that status when it holds an error, without locking; otherwise it builds the object once
// under the mutex: T(tStatus&) records the failures of its own locks, and when it did the object is
// torn down, the error raised and the next call tries again. A built object lives until process
// exit. Code that builds one instance while building another takes the mutexes in that order.
#pragma once

#include <new>
#include <type_traits>

#include "foundation/zuapal/apalStatus.h"
#include "foundation/zuapal/synchronization.h"

namespace miivi {

template <class T>
class Singleton {
 public:
  static T& instance() {
    UnitMutex& unit = unitMutex();
    {
      zuerr::ThrowingApalStatus check;
      check.merge(unit.status);
    }
    VEXA_NS::nZUAPAL000::tMutexGuard guard(unit.mutex);
    static Holder holder;
    if (!holder.built) {
      zuerr::ThrowingApalStatus status;  // raises at the end of this scope
      T* object = new (&holder.storage) T(status);
      if (status.isError())
        object->~T();
      else
        holder.built = true;
    }
    return *reinterpret_cast<T*>(&holder.storage);
  }

  // Created at library start by touchUnitMutex() (or at the first call).
  struct UnitMutex {
    UnitMutex() noexcept : mutex(status) {}
    VEXA_NS::nZUAPAL000::tStatus status;
    VEXA_NS::nZUAPAL000::tMutex mutex;
  };
  static UnitMutex& unitMutex() {
    static UnitMutex unit;
    return unit;
  }

 private:
  struct Holder {
    Holder() noexcept = default;
    ~Holder() {
      if (built) reinterpret_cast<T*>(&storage)->~T();
    }
    typename std::aligned_storage<sizeof(T), alignof(T)>::type storage;
    bool built = false;
  };
};

}  // namespace miivi

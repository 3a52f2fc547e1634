// A process-wide map from key to object, filled on first request through a factory and kept until
// the map is destroyed. Creation runs under the map's recursive, priority-inheriting mutex, so
// each key is created once, one at a time, and a factory that re-enters the map on the same
// thread does not block itself.
#pragma once

#include <exception>
#include <map>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/zuapal/apalStatus.h"
#include "foundation/zuapal/synchronization.h"

namespace atut {

template <class Key, class Object>
class FactoryInterface {
 public:
  using KeyType = Key;
  using ObjectType = Object;
  virtual ~FactoryInterface() {}
  // A new object owned by the caller; throws on failure.
  virtual Object* create(const Key& key) = 0;
  virtual void destroy(Object* object) = 0;
};

template <class Factory>
class MultitonInterface {
 public:
  using Key = typename Factory::KeyType;
  using Object = typename Factory::ObjectType;
  virtual ~MultitonInterface() {}
  // The object of the key, created on first request (never null). Throws what the factory throws.
  virtual Object* get(const Key& key) = 0;
  // A snapshot of every cached object in ascending key order.
  virtual std::vector<Object*> getAll() = 0;
};

template <class Factory>
class Multiton : public MultitonInterface<Factory> {
 public:
  using Key = typename Factory::KeyType;
  using Object = typename Factory::ObjectType;

  // mutexStatus: the status the mutex is made with; one that already holds an error leaves the
  // mutex unmade. An unmade mutex is thrown as -52003 at the end of construction, unless another
  // exception is propagating; then every get and getAll throws it instead of locking.
  explicit Multiton(Factory& factory, VEXA_NS::nZUAPAL000::tStatus mutexStatus = {})
      : cache_(), mutexStatus_(mutexStatus), mutex_(mutexStatus_), factory_(factory) {
    if (std::uncaught_exceptions() == 0) {
      zuerr::ThrowingApalStatus check;
      check.merge(mutexStatus_);
    }
  }

  ~Multiton() override {
    for (auto& entry : cache_) factory_.destroy(entry.second);
  }

  Multiton(const Multiton&) = delete;
  Multiton& operator=(const Multiton&) = delete;

  Object* get(const Key& key) override {
    requireMutex();
    VEXA_NS::nZUAPAL000::tMutexGuard lock(mutex_);
    auto found = cache_.find(key);
    if (found != cache_.end()) return found->second;
    Object* created = factory_.create(key);
    try {
      cache_.emplace(key, created);
    } catch (...) {
      factory_.destroy(created);
      throw;
    }
    return created;
  }

  std::vector<Object*> getAll() override {
    requireMutex();
    VEXA_NS::nZUAPAL000::tMutexGuard lock(mutex_);
    std::vector<Object*> all;
    all.reserve(cache_.size());
    for (auto& entry : cache_) all.push_back(entry.second);
    return all;
  }

 private:
  // Never lock a mutex that was not made: raise its creation failure instead, also while
  // another exception unwinds (a scope-end raise would stay silent then).
  void requireMutex() const {
    if (mutex_.isInitialised()) return;
    zuerr::Exception failure;
    zuerr::setFromApalStatus(mutexStatus_, failure.status);
    throw failure;  // NOLINT(misc-throw-by-value-catch-by-reference): built up, then thrown
  }

  std::map<Key, Object*> cache_;
  VEXA_NS::nZUAPAL000::tStatus mutexStatus_;
  VEXA_NS::nZUAPAL000::tMutex mutex_;
  Factory& factory_;
};

}  // namespace atut

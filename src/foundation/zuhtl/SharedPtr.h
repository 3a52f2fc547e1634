// zuhtl::SharedPtr: a reference-counted pointer whose control block is allocated apart from the
// object without throwing. Counts change atomically, so copies may be made and dropped on several
// threads; the object itself is not protected.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>

#include "foundation/Status.h"
#include "foundation/zuhtl/NonCopyable.h"
#include "foundation/zuhtl/apal/Allocator.h"
#include "foundation/zuhtl/err/Allocator.h"

namespace zuhtl {

template <class T>
struct DeallocatorUsingDelete {
  void operator()(T* object) const noexcept { delete object; }
};

namespace internal {

// Strong count, and a weak count that is 1 while strong owners exist.
class SharedPtrStorageBase : public NonCopyableT<SharedPtrStorageBase> {
 public:
  void acquire() noexcept { strong_.fetch_add(1, std::memory_order_relaxed); }

  // Drops one strong reference; the last one disposes of the object, then of the block.
  void release() noexcept {
    if (strong_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    dispose();
    if (weak_.load(std::memory_order_acquire) == 1 ||
        weak_.fetch_sub(1, std::memory_order_acq_rel) == 1)
      destroy();
  }

  int32_t useCount() const noexcept { return strong_.load(std::memory_order_relaxed); }

 protected:
  SharedPtrStorageBase() noexcept = default;
  virtual void dispose() noexcept = 0;
  virtual void destroy() noexcept = 0;
  virtual ~SharedPtrStorageBase() = default;

 private:
  std::atomic<int32_t> strong_{1};
  std::atomic<int32_t> weak_{1};
};

template <class T, class Alloc, class Dealloc>
class SharedPtrStorageIndirect final
    : public SharedPtrStorageBase,
      public NonCopyableT<SharedPtrStorageIndirect<T, Alloc, Dealloc> > {
 public:
  // A block owning object with one strong reference, or null (memory full recorded).
  static SharedPtrStorageIndirect* create(T* object, zuerr::Status& status) noexcept {
    void* block = Alloc::allocate(sizeof(SharedPtrStorageIndirect));
    if (!block) {
      err::recordMemoryFull(status);
      return nullptr;
    }
    return new (block) SharedPtrStorageIndirect(object);
  }

 private:
  explicit SharedPtrStorageIndirect(T* object) noexcept : object_(object) {}
  ~SharedPtrStorageIndirect() override = default;

  void dispose() noexcept override {
    Dealloc()(object_);
    object_ = nullptr;
  }
  void destroy() noexcept override {
    this->~SharedPtrStorageIndirect();
    Alloc::deallocate(this);
  }

  T* object_;
};

}  // namespace internal

template <class T>
class SharedPtr {
 public:
  using Storage =
      internal::SharedPtrStorageIndirect<T, apal::Allocator, DeallocatorUsingDelete<T> >;

  SharedPtr() noexcept = default;
  // Takes ownership of object. When the control block cannot be allocated the object is deleted,
  // memory full is recorded and the pointer stays empty.
  SharedPtr(T* object, zuerr::Status& status) noexcept {
    if (!object) return;
    storage_ = Storage::create(object, status);
    if (storage_)
      object_ = object;
    else
      DeallocatorUsingDelete<T>()(object);
  }
  SharedPtr(const SharedPtr& other) noexcept : object_(other.object_), storage_(other.storage_) {
    if (storage_) storage_->acquire();
  }
  template <class U>
  SharedPtr(const SharedPtr<U>& other) noexcept : object_(other.object_), storage_(other.storage_) {
    if (storage_) storage_->acquire();
  }
  SharedPtr(SharedPtr&& other) noexcept : object_(other.object_), storage_(other.storage_) {
    other.object_ = nullptr;
    other.storage_ = nullptr;
  }
  SharedPtr& operator=(SharedPtr other) noexcept {
    swap(other);
    return *this;
  }
  ~SharedPtr() {
    if (storage_) storage_->release();
  }

  void swap(SharedPtr& other) noexcept {
    T* o = object_;
    object_ = other.object_;
    other.object_ = o;
    internal::SharedPtrStorageBase* s = storage_;
    storage_ = other.storage_;
    other.storage_ = s;
  }
  void reset() noexcept { SharedPtr().swap(*this); }

  T* get() const noexcept { return object_; }
  T& operator*() const noexcept { return *object_; }
  T* operator->() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }
  int32_t useCount() const noexcept { return storage_ ? storage_->useCount() : 0; }

 private:
  template <class U>
  friend class SharedPtr;

  T* object_ = nullptr;
  internal::SharedPtrStorageBase* storage_ = nullptr;
};

}  // namespace zuhtl

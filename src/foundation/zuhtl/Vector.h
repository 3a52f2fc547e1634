// zuhtl::Vector: a growable array whose allocating operations report failure in a zuerr::Status
// instead of throwing. An operation that may allocate takes the status last and does nothing while
// it holds an error. When an insertion needs room the capacity grows to the largest of the size
// needed, 8 and one and a half times the old capacity; a growth that cannot be allocated records
// zuapalerr_memoryFull (zuhtl/err/Allocator line 32) and leaves the vector as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "foundation/Status.h"
#include "foundation/zuhtl/err/Allocator.h"

namespace zuhtl {

template <class T, class Alloc = err::Allocator<T> >
class Vector {
  // Growth moves the elements; a move that could throw would leave a half-moved array.
  static_assert(std::is_nothrow_move_constructible<T>::value,
                "zuhtl::Vector needs elements that move without throwing");

 public:
  static constexpr size_t kMinimumCapacity = 8;

  Vector() noexcept = default;
  Vector(Vector&& other) noexcept
      : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
  }
  Vector& operator=(Vector&& other) noexcept {
    Vector moved(std::move(other));
    swap(moved);
    return *this;
  }
  Vector(const Vector&) = delete;
  Vector& operator=(const Vector&) = delete;
  ~Vector() {
    clear();
    Alloc::deallocate(data_);
  }

  size_t size() const noexcept { return size_; }
  size_t capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }
  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  T& operator[](size_t i) noexcept { return data_[i]; }
  const T& operator[](size_t i) const noexcept { return data_[i]; }
  T& back() noexcept { return data_[size_ - 1]; }
  const T& back() const noexcept { return data_[size_ - 1]; }
  T* begin() noexcept { return data_; }
  T* end() noexcept { return data_ + size_; }
  const T* begin() const noexcept { return data_; }
  const T* end() const noexcept { return data_ + size_; }

  void swap(Vector& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  // Destroys the elements and keeps the buffer. Never allocates.
  void clear() noexcept {
    for (size_t i = size_; i > 0; --i) data_[i - 1].~T();
    size_ = 0;
  }

  // Room for at least n elements, by the growth rule.
  void reserve(size_t n, zuerr::Status& status) noexcept {
    if (status.isError() || n <= capacity_) return;
    size_t newCapacity = capacity_ > SIZE_MAX / 3 * 2 ? SIZE_MAX : capacity_ + capacity_ / 2;
    if (newCapacity < kMinimumCapacity) newCapacity = kMinimumCapacity;
    if (newCapacity < n) newCapacity = n;
    T* buffer = Alloc::allocate(newCapacity, status);
    if (!buffer) return;
    for (size_t i = 0; i < size_; ++i) {
      new (&buffer[i]) T(std::move(data_[i]));
      data_[i].~T();
    }
    Alloc::deallocate(data_);
    data_ = buffer;
    capacity_ = newCapacity;
  }

  // Appends a copy or the moved element; true when it was appended. A growth failure leaves
  // the vector (and a moved-from argument) unchanged.
  bool push_back(const T& value, zuerr::Status& status) noexcept {
    static_assert(std::is_nothrow_copy_constructible<T>::value,
                  "copying this element may fail; move it in instead");
    if (!makeRoom(status)) return false;
    new (&data_[size_]) T(value);
    ++size_;
    return true;
  }
  bool push_back(T&& value, zuerr::Status& status) noexcept {
    if (!makeRoom(status)) return false;
    new (&data_[size_]) T(std::move(value));
    ++size_;
    return true;
  }

  // Removes the last element. Never allocates.
  void pop_back() noexcept {
    if (size_ == 0) return;
    --size_;
    data_[size_].~T();
  }

 private:
  bool makeRoom(zuerr::Status& status) noexcept {
    if (status.isError()) return false;
    if (size_ == capacity_) {
      if (size_ == SIZE_MAX) {
        err::recordMemoryFull(status);
        return false;
      }
      reserve(size_ + 1, status);
    }
    return !status.isError();
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace zuhtl

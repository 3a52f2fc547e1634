// zuhtl::BasicString: a character string whose allocating operations report failure in a
// zuerr::Status instead of throwing. Every operation that may allocate takes the status last and
// does nothing while it holds an error, so a series of operations is checked once at the end.
// Capacity never drops below 127 characters and grows by at least half.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "foundation/Status.h"
#include "foundation/zuhtl/CharTraits.h"
#include "foundation/zuhtl/err/Allocator.h"

namespace zuhtl {

template <class C, class Traits = CharTraits<C>, class Alloc = err::Allocator<C> >
class BasicString {
 public:
  static constexpr size_t kMinimumCapacity = 127;
  // The position that the searches return when they find nothing.
  static constexpr size_t npos = SIZE_MAX;

  BasicString() noexcept = default;
  // The text's characters; an empty text still gets a buffer.
  BasicString(const C* text, zuerr::Status& status) noexcept {
    init(text, text ? Traits::length(text) : 0, status);
  }
  BasicString(const BasicString& other, zuerr::Status& status) noexcept {
    init(other.data_, other.length_, status);
  }
  BasicString(BasicString&& other) noexcept
      : data_(other.data_), capacity_(other.capacity_), length_(other.length_) {
    other.data_ = nullptr;
    other.capacity_ = 0;
    other.length_ = 0;
  }
  BasicString& operator=(BasicString&& other) noexcept {
    BasicString moved(static_cast<BasicString&&>(other));
    swap(moved);
    return *this;
  }
  BasicString(const BasicString&) = delete;
  BasicString& operator=(const BasicString&) = delete;
  ~BasicString() { Alloc::deallocate(data_); }

  const C* c_str() const noexcept { return data_ ? data_ : kEmpty; }
  const C* data() const noexcept { return c_str(); }
  size_t size() const noexcept { return length_; }
  size_t length() const noexcept { return length_; }
  size_t capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return length_ == 0; }

  void swap(BasicString& other) noexcept {
    C* d = data_;
    data_ = other.data_;
    other.data_ = d;
    const size_t c = capacity_;
    capacity_ = other.capacity_;
    other.capacity_ = c;
    const size_t l = length_;
    length_ = other.length_;
    other.length_ = l;
  }

  // Room for n characters: capacity max(127, n, 1.5 x capacity). A string without buffer always
  // allocates, even for n = 0.
  void reserve(size_t n, zuerr::Status& status) noexcept {
    if (capacity_ >= n && capacity_ != 0) return;
    size_t newCapacity = kMinimumCapacity;
    if (n > newCapacity) newCapacity = n;
    const size_t grown = capacity_ > SIZE_MAX / 3 * 2 ? SIZE_MAX : capacity_ + capacity_ / 2;
    if (grown > newCapacity) newCapacity = grown;
    if (newCapacity == SIZE_MAX) {  // no room for the NUL
      err::recordMemoryFull(status);
      return;
    }
    if (status.isError()) return;
    C* buffer = Alloc::allocate(newCapacity + 1, status);
    if (!buffer) return;
    if (data_) Traits::move(buffer, data_, length_);
    buffer[length_] = C();
    Alloc::deallocate(data_);
    data_ = buffer;
    capacity_ = newCapacity;
  }

  // Appends [first, last), which may lie inside this string.
  BasicString& append(const C* first, const C* last, zuerr::Status& status) noexcept {
    if (status.isError()) return *this;
    const size_t added = static_cast<size_t>(last - first);
    if (added > SIZE_MAX - length_) {
      err::recordMemoryFull(status);
      return *this;
    }
    const std::less<const C*> before;
    const bool inside = data_ && !before(first, data_) && !before(data_ + length_, first);
    const size_t offset = inside ? static_cast<size_t>(first - data_) : 0;
    reserve(length_ + added, status);
    if (status.isError()) return *this;
    if (inside) first = data_ + offset;
    Traits::move(data_ + length_, first, added);
    length_ += added;
    data_[length_] = C();
    return *this;
  }
  BasicString& append(const C* text, zuerr::Status& status) noexcept {
    return append(text, text + Traits::length(text), status);
  }

  // Inserts [first, last) at position (clamped to the length); the range may lie inside this
  // string. An empty range does nothing.
  BasicString& insert(size_t position, const C* first, const C* last,
                      zuerr::Status& status) noexcept {
    if (status.isError() || first == last) return *this;
    const size_t added = static_cast<size_t>(last - first);
    if (added > SIZE_MAX - 1 - length_) {
      err::recordMemoryFull(status);
      return *this;
    }
    const std::less<const C*> before;
    BasicString copy;
    if (data_ && !before(first, data_) && !before(data_ + length_, first)) {
      // The range would move under the insertion: insert a copy of it. Not by calling insert
      // again: gcc -O3 inlines that call into itself and then reports overflows on paths that
      // cannot run (a buffer left null without an error status).
      copy.append(first, last, status);
      if (status.isError()) return *this;
      first = copy.data_;
    }
    if (position > length_) position = length_;
    reserve(length_ + added, status);
    if (status.isError()) return *this;
    Traits::move(data_ + position + added, data_ + position, length_ - position);
    Traits::move(data_ + position, first, added);
    length_ += added;
    data_[length_] = C();
    return *this;
  }

  // Replaces the content; an empty text empties the string and keeps its buffer.
  BasicString& assign(const C* text, zuerr::Status& status) noexcept {
    return assign(text, Traits::length(text), status);
  }
  // Replaces the content by count characters. A larger content gets a buffer of exactly
  // max(127, count), without growth factor; a failure leaves the string unchanged.
  BasicString& assign(const C* from, size_t count, zuerr::Status& status) noexcept {
    if (status.isError()) return *this;
    if (count == 0) return erase(0, length_);
    if (count > capacity_) {
      if (count == SIZE_MAX) {
        err::recordMemoryFull(status);
        return *this;
      }
      const size_t newCapacity = count > kMinimumCapacity ? count : kMinimumCapacity;
      C* buffer = Alloc::allocate(newCapacity + 1, status);
      if (!buffer) return *this;
      Traits::move(buffer, from, count);
      Alloc::deallocate(data_);
      data_ = buffer;
      capacity_ = newCapacity;
    } else {
      Traits::move(data_, from, count);
    }
    length_ = count;
    data_[length_] = C();
    return *this;
  }

  // Removes min(count, length - position) characters at position. Never allocates.
  BasicString& erase(size_t position, size_t count) noexcept {
    if (position > length_) return *this;
    const size_t n = count < length_ - position ? count : length_ - position;
    if (n == 0) return *this;
    Traits::move(data_ + position, data_ + position + n, length_ - position - n);
    length_ -= n;
    data_[length_] = C();
    return *this;
  }

  // Byte-wise comparison after lower-casing each byte with the system's tolower: -1, 0 or 1; a
  // prefix sorts first. Comparing with "" gives 0 exactly for the empty string.
  int compareIgnoreCase(const C* text) const noexcept {
    const C* own = c_str();
    for (size_t i = 0;; ++i) {
      if (i == length_) return text[i] == C() ? 0 : -1;
      if (text[i] == C()) return 1;
      const int a = lower(own[i]);
      const int b = lower(text[i]);
      if (a != b) return a < b ? -1 : 1;
    }
  }

  // The first position at or after start whose byte equals byte ignoring case, or npos.
  size_t findIgnoreCase(C byte, size_t start) const noexcept {
    const int wanted = lower(byte);
    for (size_t i = start; i < length_; ++i)
      if (lower(data_[i]) == wanted) return i;
    return npos;
  }

  // The first position at or after start where text matches ignoring case, or npos.
  size_t findIgnoreCase(const C* text, size_t start) const noexcept {
    const size_t n = Traits::length(text);
    if (start >= length_ || n > length_ - start) return npos;
    for (size_t i = start; i + n <= length_; ++i) {
      size_t j = 0;
      while (j < n && lower(data_[i + j]) == lower(text[j])) ++j;
      if (j == n) return i;
    }
    return npos;
  }

 private:
  static int lower(C c) noexcept { return std::tolower(static_cast<unsigned char>(c)); }

  void init(const C* from, size_t n, zuerr::Status& status) noexcept {
    reserve(n, status);
    if (!data_ || capacity_ < n) return;
    Traits::move(data_, from, n);
    length_ = n;
    data_[length_] = C();
  }

  static constexpr C kEmpty[1] = {C()};

  C* data_ = nullptr;
  size_t capacity_ = 0;
  size_t length_ = 0;
};

using String = BasicString<char, CharTraits<char>, err::Allocator<char> >;

}  // namespace zuhtl

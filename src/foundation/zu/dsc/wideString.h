// Counted wide strings (CzuBStr) and the growable wide string zu::dsc::StringBase.
//
// Counted wide string layout — shared with the system configuration library, which returns
// texts in it and leaves them to the caller to free:
//
//     offset 0          uint32_t  count: the number of characters, not counting the final 0
//     offset 4          wchar_t   characters[count]   (wchar_t is 32 bits)
//     offset 4+4*count  wchar_t   0
//
// The whole block is one malloc allocation of count * 4 + 8 bytes that starts at the count
// word. A handle (wchar_t*) points at the first character, not at the block; the count is read
// from the word before it, and the block is released with free() of that word. A null handle
// is the empty string. Whoever fills such a string for the driver (allocWideString here, the
// system configuration library there) must follow this layout exactly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/zu/dsc/numericCast.h"

// Duplicates a NUL-terminated wide text into a new counted wide string and returns its handle.
// A null text, a text too long for the layout, or a failed allocation gives null.
wchar_t* allocWideString(const wchar_t* text);

// Frees a counted wide string (null is ignored).
void freeWideString(wchar_t* text);

// The character count of a counted wide string; 0 for null.
uint32_t wideStringLength(const wchar_t* text);

// Owning handle to a counted wide string.
class CzuBStr {
 public:
  CzuBStr() noexcept : text_(nullptr) {}
  // Duplicates the other string's text.
  CzuBStr(const CzuBStr& other);
  // takeOwnership: the handle takes over text, which must be a counted wide string (see the
  // layout above). Otherwise text is a NUL-terminated wide text and is duplicated.
  CzuBStr(const wchar_t* text, bool takeOwnership);
  ~CzuBStr();

  // Replaces the text by a duplicate of the other's (self-assignment keeps the text).
  CzuBStr& operator=(const CzuBStr& other);

  // Returns the text and leaves the handle empty; the caller frees it with freeWideString.
  wchar_t* detach() noexcept;
  // The held text, or null for the empty string.
  wchar_t* get() const noexcept { return text_; }
  // The address of the held pointer, for output parameters that hand back a counted wide
  // string. A text already held is freed first, so that filling it cannot leak.
  wchar_t** out() noexcept;
  // The character count.
  uint32_t length() const noexcept { return wideStringLength(text_); }

 private:
  wchar_t* text_;
};

namespace zu {
namespace dsc {

// A growable wide string: begin, end of the characters, end of the storage. The storage, when
// present, always holds a 0 after the characters; without storage data() is an empty text.
template <class Char, class Narrow, class Wide>
class StringBase {
 public:
  StringBase() noexcept : begin_(nullptr), end_(nullptr), capacityEnd_(nullptr) {}
  explicit StringBase(const CzuBStr& text) : StringBase() { assign(text.get()); }
  StringBase(const StringBase&) = delete;
  StringBase& operator=(const StringBase&) = delete;
  ~StringBase() { delete[] begin_; }

  StringBase& operator=(const Char* text) {
    assign(text);
    return *this;
  }

  const Char* data() const noexcept {
    static const Char empty[1] = {0};
    return begin_ != nullptr ? begin_ : empty;
  }
  std::size_t size() const noexcept { return static_cast<std::size_t>(end_ - begin_); }

 private:
  // Characters that fit before the final 0.
  std::size_t capacity() const noexcept {
    return begin_ == nullptr ? 0 : static_cast<std::size_t>(capacityEnd_ - begin_) - 1;
  }

  // Replaces the content by the NUL-terminated text (null counts as empty). Storage is
  // reallocated to n + 1 characters when it holds fewer than n or more than twice n; a failed
  // allocation throws std::bad_alloc and leaves the string as it was.
  void assign(const Char* text) {
    if (text != nullptr && text == begin_) return;
    std::size_t n = 0;
    if (text != nullptr)
      while (text[n] != 0) ++n;
    toUint32(n);
    if (begin_ == nullptr || capacity() < n || capacity() > 2 * n) {
      Char* storage = new Char[n + 1];
      // text may lie inside the old storage: copy before releasing it.
      for (std::size_t i = 0; i < n; ++i) storage[i] = text[i];
      delete[] begin_;
      begin_ = storage;
      capacityEnd_ = storage + n + 1;
    } else {
      for (std::size_t i = 0; i < n; ++i) begin_[i] = text[i];  // moves down within storage
    }
    begin_[n] = 0;
    end_ = begin_ + n;
  }

  Char* begin_;
  Char* end_;
  Char* capacityEnd_;
};

}  // namespace dsc
}  // namespace zu

// A wide-character string as the system configuration library returns text properties: the
// buffer comes from malloc and begins four bytes before the characters with a uint32 holding their
// count; the characters end with a wide NUL. The empty string has no buffer.
#pragma once

#include <cstdint>

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"

namespace zuslid {

class COMString {
 public:
  COMString() noexcept = default;
  ~COMString();
  COMString(const COMString&) = delete;
  COMString& operator=(const COMString&) = delete;

  // The stored character count, 0 for the empty string.
  uint32_t length() const noexcept;
  // Where a property read stores a newly allocated buffer; an earlier buffer must be released
  // first (release()).
  wchar_t** get() noexcept { return &text_; }
  const wchar_t* c_str() const noexcept { return text_ ? text_ : L""; }
  void release() noexcept;

  // The locale's multibyte form, replacing target's content. The text ends before the first wide
  // character that the locale cannot convert. A buffer that cannot be allocated sets
  // zuapalerr_softwareFaultAPALInternalUseOnly with the elaboration "Memory full".
  void toNarrow(zuhtl::String& target, zuerr::Status& status) const noexcept;
  // A hexadecimal number read from the narrow form ("%x"); none sets
  // zuapalerr_softwareFaultAPALInternalUseOnly with the elaboration "Integer not found in string!".
  void toHexInteger(uint32_t* value, zuerr::Status& status) const noexcept;

  // Builds the stored form of text (for whoever fills a string: the system configuration stand-in
  // and tests); null when the buffer cannot be allocated.
  static wchar_t* allocate(const wchar_t* text) noexcept;

 private:
  wchar_t* text_ = nullptr;
};

}  // namespace zuslid

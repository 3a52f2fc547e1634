/*
 * Wide strings live in a malloc block: a 32-bit character count, then the characters and a NUL.
 * text_ points just past the count. allocate builds such a block, length reads the count, and
 * release frees from the block start. toNarrow converts through the current locale, and
 * toHexInteger parses the narrowed text as hexadecimal.
 */
#include "zuslid/COMString.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "foundation/MemoryHook.h"
#include "foundation/StatusCodes.h"
#include "zuslid/utilities/failure.h"

namespace zuslid {
namespace {

constexpr const char* kFile = "zuslid/COMString";

const zuerr::SourceLocation kBufferNotAllocated =
    ZUERR_SOURCE_LOCATION(kFile, 31, zuapalerr_softwareFaultAPALInternalUseOnly);
const zuerr::SourceLocation kNoInteger =
    ZUERR_SOURCE_LOCATION(kFile, 135, zuapalerr_softwareFaultAPALInternalUseOnly);

constexpr size_t kCountBytes = sizeof(uint32_t);

}  // namespace

COMString::~COMString() { release(); }

void COMString::release() noexcept {
  if (!text_) return;
  // free must get the block start, which lies kCountBytes before the characters.
  std::free(reinterpret_cast<char*>(text_) - kCountBytes);
  text_ = nullptr;
}

uint32_t COMString::length() const noexcept {
  if (!text_) return 0;
  uint32_t count = 0;
  std::memcpy(&count, reinterpret_cast<const char*>(text_) - kCountBytes, kCountBytes);
  return count;
}

wchar_t* COMString::allocate(const wchar_t* text) noexcept {
  const size_t n = text ? std::wcslen(text) : 0;
  // The count field holds only 32 bits.
  if (n > UINT32_MAX) return nullptr;
  // With a 4-byte wchar_t, "ab" needs 4 + 3 * 4 = 16 bytes.
  char* block = static_cast<char*>(std::malloc(kCountBytes + (n + 1) * sizeof(wchar_t)));
  if (!block) return nullptr;
  const uint32_t count = static_cast<uint32_t>(n);
  std::memcpy(block, &count, kCountBytes);
  wchar_t* characters = reinterpret_cast<wchar_t*>(block + kCountBytes);
  // A null text gives an empty string with count 0, not a null pointer.
  if (n) std::wmemcpy(characters, text, n);
  characters[n] = L'\0';
  return characters;
}

void COMString::toNarrow(zuhtl::String& target, zuerr::Status& status) const noexcept {
  // An earlier error leaves target unchanged.
  if (status.isError()) return;
  const wchar_t* wide = c_str();
  const size_t n = std::wcslen(wide);
  // Each wide character may take up to MB_CUR_MAX bytes, so the buffer is sized for that: a
  // buffer of n bytes would cut any text that is not plain ASCII.
  const size_t perCharacter = MB_CUR_MAX;
  // On overflow the size is 0, which is reported as a failed allocation.
  const size_t size = n > (SIZE_MAX - 1) / perCharacter ? 0 : n * perCharacter + 1;
  char* buffer = size ? static_cast<char*>(zuerr::allocateMemory(size)) : nullptr;
  if (!buffer) {
    failure::set(status, zuapalerr_softwareFaultAPALInternalUseOnly, kBufferNotAllocated,
                 failure::Item::elaboration, "Memory full");
    return;
  }
  size_t used = 0;
  std::mbstate_t state{};
  for (size_t i = 0; i < n; ++i) {
    const size_t written = std::wcrtomb(buffer + used, wide[i], &state);
    if (written == static_cast<size_t>(-1)) break;  // no form in this locale: the text ends here
    used += written;
  }
  buffer[used] = '\0';
  // An empty result erases target instead of assigning zero characters.
  if (used == 0)
    target.erase(0, target.size());
  else
    target.assign(buffer, used, status);
  // The buffer is freed on both paths, including when assign fails.
  zuerr::freeMemory(buffer);
}

void COMString::toHexInteger(uint32_t* value, zuerr::Status& status) const noexcept {
  if (status.isError()) return;
  zuhtl::String narrow;
  toNarrow(narrow, status);
  if (status.isError()) return;
  // Read as "%x" reads: blanks, an optional sign and "0x", then hexadecimal digits.
  const char* text = narrow.c_str();
  char* end = nullptr;
  // The cast below keeps only the low 32 bits of a wider result.
  const unsigned long read = std::strtoul(text, &end, 16);
  // No digits were read, so the text holds no integer.
  if (end == text) {
    failure::set(status, zuapalerr_softwareFaultAPALInternalUseOnly, kNoInteger,
                 failure::Item::elaboration, "Integer not found in string!");
    return;
  }
  // A null value pointer still parses and reports a missing integer.
  if (value) *value = static_cast<uint32_t>(read);
}

}  // namespace zuslid

/*
 * Builds and releases counted wide strings and the CzuBStr handle that owns one. allocWideString
 * measures the text, sizes the block with overflow checks, writes the count word and then the
 * characters with a final 0, and returns a pointer just past the count word. freeWideString and
 * wideStringLength step back to that word with countWord. Both allocation failures and size errors
 * come back as null instead of as exceptions.
 */
#include "foundation/zu/dsc/wideString.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

static_assert(sizeof(wchar_t) == 4, "counted wide strings hold 32-bit characters");

namespace {

const char kSafeIntegerFile[] = "zu/dsc/safeInteger";

uint32_t* countWord(const wchar_t* text) {
  // A handle points one 32-bit word past the start of its block, so stepping back one uint32_t
  // reaches the count and the address that malloc returned.
  return reinterpret_cast<uint32_t*>(const_cast<wchar_t*>(text)) - 1;
}

// Bytes of the block for count characters: the count word, the characters and the final 0.
uint32_t blockBytes(uint32_t count) {
  // A count of 0xFFFFFFFF leaves no room for the final 0 within a 32-bit count.
  if (count == 0xFFFFFFFFu) throw zu::dsc::exception::OutOfRange(125, kSafeIntegerFile);
  uint32_t bytes;
  // 4 bytes per character plus 8 for the count word and the final 0; a count of 3 gives 3 * 4 + 8
  // = 20 bytes.
  if (__builtin_mul_overflow(count, uint32_t(4), &bytes) ||
      __builtin_add_overflow(bytes, uint32_t(8), &bytes))
    throw zu::dsc::exception::OutOfRange(163, kSafeIntegerFile);
  return bytes;
}

}  // namespace

wchar_t* allocWideString(const wchar_t* text) {
  if (text == nullptr) return nullptr;
  try {
    const uint32_t count = zu::dsc::toUint32(std::wcslen(text));
    void* block = std::malloc(blockBytes(count));
    if (block == nullptr) throw std::bad_alloc();
    auto* word = static_cast<uint32_t*>(block);
    *word = count;
    auto* characters = reinterpret_cast<wchar_t*>(word + 1);
    std::memcpy(characters, text, std::size_t(count) * sizeof(wchar_t));
    characters[count] = 0;
    return characters;
  } catch (const zu::dsc::exception::Exception&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void freeWideString(wchar_t* text) {
  if (text != nullptr) std::free(countWord(text));
}

uint32_t wideStringLength(const wchar_t* text) { return text == nullptr ? 0 : *countWord(text); }

CzuBStr::CzuBStr(const CzuBStr& other) : text_(allocWideString(other.text_)) {}

CzuBStr::CzuBStr(const wchar_t* text, bool takeOwnership)
    : text_(takeOwnership ? const_cast<wchar_t*>(text) : allocWideString(text)) {}

CzuBStr::~CzuBStr() { freeWideString(text_); }

CzuBStr& CzuBStr::operator=(const CzuBStr& other) {
  if (this == &other) return *this;
  // Duplicates before freeing; if the duplicate fails, the handle is left empty rather than
  // throwing.
  wchar_t* copy = allocWideString(other.text_);
  freeWideString(text_);
  text_ = copy;
  return *this;
}

wchar_t* CzuBStr::detach() noexcept {
  wchar_t* text = text_;
  text_ = nullptr;
  return text;
}

wchar_t** CzuBStr::out() noexcept {
  // Freeing before handing out the address keeps a fill from overwriting, and so leaking, a held
  // text.
  freeWideString(text_);
  text_ = nullptr;
  return &text_;
}

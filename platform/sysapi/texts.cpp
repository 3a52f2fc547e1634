// Wide texts of the stand-in, converted with the foundation's UTF-8 code.
#include <cstdlib>
#include <vector>

#include "foundation/zu/dsc/exception.h"
#include "foundation/zu/dsc/utf8.h"
#include "standin_internal.h"

namespace zusysapistandin {

// Reads up to the terminating zero and joins a high surrogate followed by a low one into one code
// point. For example, 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone
// surrogate is kept as it is, and null gives an empty text.
std::wstring joinSurrogates(const wchar_t* text) {
  std::wstring out;
  if (!text) return out;
  for (const wchar_t* p = text; *p; ++p) {
    wchar_t c = *p;
    // p[1] is read only while c is nonzero, so at worst it is the terminator, which fails the
    // low-surrogate test.
    if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
      c = static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00));
      ++p;
    }
    out += c;
  }
  return out;
}

// The buffer is sized from the foundation's length count plus one for a terminator. The
// foundation's exception for malformed input becomes false, and out is assigned only after a
// successful conversion.
bool utf8ToWide(const std::string& text, std::wstring& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  try {
    std::vector<wchar_t> buffer(zu::dsc::Utf8ToWideLength(begin, end) + 1);
    const std::size_t n =
        zu::dsc::Utf8ToWide(begin, end, buffer.data(), buffer.data() + buffer.size());
    out.assign(buffer.data(), n);
    return true;
  } catch (const zu::dsc::exception::Exception&) {
    return false;
  }
}

std::string wideToUtf8(const std::wstring& text) {
  std::vector<char> buffer(zu::dsc::WideToUtf8Length(text.c_str()) + 1);
  const std::size_t n = zu::dsc::WideToUtf8(text.data(), text.data() + text.size(), buffer.data(),
                                            buffer.data() + buffer.size());
  return std::string(buffer.data(), n);
}

// One malloc block of n + 2 uint32 slots holds the count, the n characters and a closing zero, so
// "ab" takes 4 slots. The caller gets the address of the second slot; the block itself starts one
// uint32 before it.
wchar_t* allocCounted(const std::wstring& text) {
  const std::size_t n = text.size();
  auto* block = static_cast<std::uint32_t*>(std::malloc((n + 2) * sizeof(std::uint32_t)));
  if (!block) return nullptr;
  block[0] = static_cast<std::uint32_t>(n);
  auto* chars = reinterpret_cast<wchar_t*>(block + 1);
  for (std::size_t i = 0; i < n; ++i) chars[i] = text[i];
  chars[n] = 0;
  return chars;
}

// Only A to Z fold to lower case; bytes of 0x80 and above, as in UTF-8 sequences, must match
// exactly.
bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace zusysapistandin

#include "sysapicpp/propbag/StringConversion.h"

#include "foundation/zu/dsc/utf8.h"

namespace sysapicpp {
namespace {
bool isContinuation(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x80 && b <= 0xBF;
}
}  // namespace

namespace detail {
std::size_t cutLength(const char* text, std::size_t size, std::size_t limit) {
  if (size <= limit) return size;
  std::size_t cut = limit;
  // The byte just past the cut continues a character: drop that character's bytes before it.
  if (isContinuation(text[cut])) {
    while (cut > 0 && isContinuation(text[cut - 1])) --cut;
    if (cut > 0) --cut;  // the lead byte
  }
  return cut;
}
}  // namespace detail

std::wstring toWideString(const std::string& text) {
  if (text.empty()) return std::wstring();
  const std::size_t size = detail::cutLength(text.data(), text.size(), 0xFFFFFFFFu);
  const char* begin = text.data();
  std::wstring out(zu::dsc::Utf8ToWideLength(begin, begin + size), L'\0');
  if (!out.empty()) zu::dsc::Utf8ToWide(begin, begin + size, &out[0], &out[0] + out.size());
  return out;
}

std::string toUtf8(const wchar_t* text, std::size_t length) {
  if (!text || length == 0) return std::string();
  // At most six bytes a character.
  std::string out(length * 6, '\0');
  out.resize(zu::dsc::WideToUtf8(text, text + length, &out[0], &out[0] + out.size()));
  return out;
}

}  // namespace sysapicpp

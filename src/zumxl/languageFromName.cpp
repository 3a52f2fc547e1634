/*
 * Looks a name up in one of three rows of language names (two-letter, three-letter, full),
 * ignoring ASCII case, and returns the matching column.
 */
#include "zumxl/languageFromName.h"

namespace zumxl {
namespace {

const char* const kNames[3][6] = {
    {"en", "fr", "de", "jp", "ko", "ch"},
    {"eng", "fra", "deu", "jpn", "kor", "chs"},
    {"English", "French", "German", "Japanese", "Korean", "ChineseS"},
};

// One past the last column index, returned when nothing matches.
const std::uint32_t kNoLanguage = 6;

// ASCII-only case folding, whatever the process's locale.
bool equalIgnoringAsciiCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a);
    unsigned char cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return false;
    // Reached only when both strings end at the same position, since differing characters return
    // earlier.
    if (ca == 0) return true;
  }
}

}  // namespace

std::uint32_t languageFromName(const char* name, std::int32_t kind) {
  // kind is checked before it indexes kNames.
  if (name == nullptr || kind < 0 || kind > 2) return kNoLanguage;
  for (std::uint32_t i = 0; i < 6; ++i)
    if (equalIgnoringAsciiCase(name, kNames[kind][i])) return i;
  return kNoLanguage;
}

}  // namespace zumxl

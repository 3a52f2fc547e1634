// The texts of the settings-file reader: trimming, copies, comparison without case.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kalpRuntimeFeatureToggles/cfgInternal.h"

using namespace cfgdetail;

namespace {

// Upper-cases ASCII letters only, independent of the locale.
unsigned char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// A heap copy of [begin, end).
char* copyRange(const char* begin, const char* end) {
  size_t n = static_cast<size_t>(end - begin);
  char* copy = static_cast<char*>(allocate(n + 1));
  if (copy == nullptr) return nullptr;
  memcpy(copy, begin, n);
  copy[n] = '\0';
  return copy;
}

}  // namespace

// A null pointer comes back as null, so callers may pass it on.
const char* cfgSkipSpace(const char* text) {
  while (text && isSpace(static_cast<unsigned char>(*text))) ++text;
  return text;
}

char* cfgTrimmedCopy(const char* text) {
  if (text == nullptr) return nullptr;
  const char* begin = cfgSkipSpace(text);
  return copyRange(begin, trimmedEnd(begin, begin + strlen(begin)));
}

char* cfgDuplicate(const char* text) {
  if (text == nullptr) return nullptr;
  return copyRange(text, text + strlen(text));
}

int cfgIsNonBlank(const char* text) {
  if (text == nullptr) return 0;
  for (; *text; ++text)
    if (!isSpace(static_cast<unsigned char>(*text))) return 1;
  return 0;
}

// One pair is removed only when the text both starts and ends with '"' and has at least two
// characters: "\"\"" becomes empty, and a lone quote stays.
void cfgStripQuotes(char* value) {
  if (value == nullptr) return;
  size_t n = strlen(value);
  if (n >= 2 && value[0] == '"' && value[n - 1] == '"') {
    memmove(value, value + 1, n - 2);
    value[n - 2] = '\0';
  }
}

// Leading white space of both texts is skipped and trailing white space is ignored, so "  Abc "
// equals "abc"; white space inside the text is compared exactly. A null sorts before any text.
// Otherwise the first differing upper-cased byte decides, and a text that runs out first sorts
// first.
int cfgCompareNoCase(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return (a == b) ? 0 : (a == nullptr ? -1 : 1);
  a = cfgSkipSpace(a);
  b = cfgSkipSpace(b);
  for (;; ++a, ++b) {
    if (*a == '\0' || *b == '\0') {
      if (*a == '\0' && !cfgIsNonBlank(b)) return 0;
      if (*b == '\0' && !cfgIsNonBlank(a)) return 0;
      return *a == '\0' ? -1 : 1;
    }
    unsigned char ca = upper(static_cast<unsigned char>(*a));
    unsigned char cb = upper(static_cast<unsigned char>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
}

// Only the first " Line" is looked at. "Msg Line12" gives 12 and base "Msg", while "Msg Line",
// "Msg Line1x" and numbers beyond the range of long give found = 0. base receives the untrimmed
// text before " Line".
void cfgParseLineSuffix(const char* key, int* found, long* number, char* base) {
  *found = 0;
  if (key == nullptr) return;
  const char* at = strstr(key, " Line");
  if (at == nullptr) return;
  const char* digits = at + 5;
  if (*digits == '\0') return;
  for (const char* d = digits; *d; ++d)
    if (*d < '0' || *d > '9') return;
  errno = 0;
  long value = strtol(digits, nullptr, 10);
  if (errno == ERANGE) return;
  *found = 1;
  *number = value;
  if (base) {
    memcpy(base, key, static_cast<size_t>(at - key));
    base[at - key] = '\0';
  }
}

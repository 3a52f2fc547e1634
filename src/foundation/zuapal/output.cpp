/*
 * Keeps the writer and formatter hooks in atomic function pointers, so they can be swapped with
 * exchange while other threads format. tracePrintf and formatText load the current hook on each
 * call. formatUnsigned does not use the hooks.
 */
#include "foundation/zuapal/output.h"

#include <atomic>
#include <cstdio>

namespace VEXA_NS {
namespace nZUAPAL000 {

namespace {
std::atomic<tTextWriter> textWriter{&writeStderr};
std::atomic<tFormatter> formatter{&std::vsnprintf};
}  // namespace

void writeStderr(const char* text) { std::fputs(text, stderr); }

tTextWriter setTextWriter(tTextWriter writer) noexcept {
  return textWriter.exchange(writer != nullptr ? writer : &writeStderr);
}

tFormatter setFormatter(tFormatter newFormatter) noexcept {
  return formatter.exchange(newFormatter != nullptr ? newFormatter : &std::vsnprintf);
}

int formatText(char* buffer, std::size_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = formatter.load()(buffer, size, format, arguments);
  va_end(arguments);
  return result;
}

void tracePrintf(const char* format, ...) {
  char buffer[512];
  // Starts with an empty text so the writer gets an empty text even when the formatter writes
  // nothing.
  buffer[0] = '\0';
  va_list arguments;
  va_start(arguments, format);
  formatter.load()(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  // Forces termination even if a replacement formatter leaves the buffer unterminated.
  buffer[sizeof buffer - 1] = '\0';
  textWriter.load()(buffer);
}

char* formatUnsigned(char* out, uint64_t value, unsigned base) noexcept {
  if (base < 2 || base > 36) {
    *out = '\0';
    return out;
  }
  if (base == 16) {
    *out++ = '0';
    *out++ = 'x';
  } else if (base != 10) {
    // Writes the base itself in decimal as the prefix; this nested call takes the base-10 path,
    // which has no prefix.
    out = formatUnsigned(out, base, 10);
    *out++ = '#';
  }
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // A uint64_t has at most 64 digits, reached in base 2. Digits come out least significant first,
  // so for 15 in base 8 the buffer holds "71" and is written reversed as "17".
  char reversed[64];
  int n = 0;
  do {
    reversed[n++] = kDigits[value % base];
    value /= base;
  } while (value != 0);
  while (n > 0) *out++ = reversed[--n];
  *out = '\0';
  return out;
}

}  // namespace nZUAPAL000
}  // namespace VEXA_NS

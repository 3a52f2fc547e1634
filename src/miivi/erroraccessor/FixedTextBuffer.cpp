/*
 * Copies as much of text as fits before the terminating NUL and reports whether all of it fitted.
 */
#include "miivi/erroraccessor/FixedTextBuffer.h"

#include <cstring>

namespace miivi {

bool FixedTextBuffer::append(const char* text) noexcept {
  if (text == nullptr || *text == '\0') return true;
  // With capacity 5 and 4 written, only the NUL's byte is left, so nothing is taken.
  if (capacity <= written + 1) return false;
  const std::uint64_t room = capacity - written - 1;
  const std::uint64_t length = std::strlen(text);
  const std::uint64_t n = length < room ? length : room;
  std::memcpy(buffer + written, text, n);
  written += n;
  buffer[written] = '\0';
  return n == length;
}

}  // namespace miivi

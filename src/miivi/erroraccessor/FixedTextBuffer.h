// A writer over a caller's character array that never allocates and never writes past its
// capacity (bytes, the terminating NUL included); after a write the text is NUL-terminated.
#pragma once

#include <cstdint>

namespace miivi {

class FixedTextBuffer {
 public:
  FixedTextBuffer(char* buffer, std::uint64_t capacity) noexcept
      : buffer(buffer), capacity(capacity), written(0) {}

  // Appends as much of text as fits before the NUL; true when all of it fitted. An empty text
  // writes nothing at all (not even the NUL); a full buffer (or capacity 0) takes nothing.
  bool append(const char* text) noexcept;

  std::uint64_t length() const noexcept { return written; }

 private:
  char* buffer;
  std::uint64_t capacity;
  std::uint64_t written;
};

}  // namespace miivi

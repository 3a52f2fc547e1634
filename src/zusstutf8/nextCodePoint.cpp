/*
 * Decodes the code point at a cursor and moves the cursor past it, falling back to a single byte
 * when the sequence would run past the end or into a NUL.
 */
#include "zusstutf8/nextCodePoint.h"

namespace zusstutf8 {
namespace {

// Number of bytes the lead byte calls for (1 for every byte that is its own value).
inline int sequenceLength(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

inline std::uint32_t decode(const unsigned char* p, int length) {
  static const unsigned char leadMask[5] = {0, 0xFF, 0x1F, 0x0F, 0x07};
  // For C3 A9, 0xC3 & 0x1F is 3; shifted by six that gives 0xC0, and or-ing in 0x29 gives 0xE9.
  std::uint32_t value = p[0] & leadMask[length];
  for (int i = 1; i < length; ++i) value = (value << 6) | (p[i] & 0x3F);
  return value;
}

}  // namespace

std::uint32_t nextCodePoint(const char*& cursor, const char* end) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(cursor);
  int length = sequenceLength(p[0]);
  if (length > end - cursor) length = 1;
  cursor += length;
  return decode(p, length);
}

std::uint32_t nextCodePoint(const char*& cursor) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(cursor);
  int length = sequenceLength(p[0]);
  for (int i = 1; i < length; ++i) {
    // Each following byte is checked before the next one is read, so the terminator is never
    // passed.
    if (p[i] == 0) {
      length = 1;
      break;
    }
  }
  cursor += length;
  return decode(p, length);
}

}  // namespace zusstutf8

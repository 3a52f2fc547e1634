// Reading one code point out of UTF-8 text, as the case-insensitive comparisons and the channel
// parsers need it. Continuation bytes are not checked; only their six low bits count.
#pragma once

#include <cstdint>

namespace zusstutf8 {

// Reads the sequence at cursor and advances cursor past it. A lead byte 110xxxxx takes two
// bytes, 1110xxxx three, 11110xxx four; any other byte is its own value and takes one byte.
// Never reads at or after end: a sequence that the end cuts short yields its lead byte and
// advances one byte. Requires cursor < end.
std::uint32_t nextCodePoint(const char*& cursor, const char* end);

// The same over NUL-terminated text: a NUL where a following byte belongs counts as the end,
// so the reader never steps over the terminator. Requires *cursor != 0.
std::uint32_t nextCodePoint(const char*& cursor);

}  // namespace zusstutf8

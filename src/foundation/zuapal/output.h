// Output hooks of the platform layer: where formatted text goes and how it is formatted.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "foundation/flavour.h"

namespace VEXA_NS {
namespace nZUAPAL000 {

// Writes one text; the default writes it to standard error.
using tTextWriter = void (*)(const char* text);
// Formats like vsnprintf (the default).
using tFormatter = int (*)(char* buffer, std::size_t size, const char* format, va_list arguments);

void writeStderr(const char* text);

// Install a hook and return the one it replaces; null restores the default.
tTextWriter setTextWriter(tTextWriter writer) noexcept;
tFormatter setFormatter(tFormatter formatter) noexcept;

// Formats through the formatter hook into buffer (size bytes); returns what the formatter
// returns. The status payload items format their numbers through it.
int formatText(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Formats into a 512-byte buffer through the formatter (the last byte always NUL) and hands
// the text to the writer.
void tracePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes value in base (2 to 36, digits 0-9 and A-Z) at out, NUL-terminated, and returns the
// position of the NUL. Base 16 is prefixed "0x", base 10 has no prefix, any other base is
// prefixed by the base in decimal and "#" (fifteen in base 8 is "8#17"). Needs at most 70
// bytes. A base outside 2 to 36 writes an empty text.
char* formatUnsigned(char* out, uint64_t value, unsigned base) noexcept;

}  // namespace nZUAPAL000
}  // namespace VEXA_NS

// Conversion of text in the locale's multibyte encoding (resource names as the caller wrote them)
// into UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace zusstutf8 {

// Converts input into output and returns 0, or returns a negative platform status and leaves
// output unchanged:
//   - null or empty input: 0, output unchanged;
//   - only bytes below 0x80: copied as they are;
//   - other bytes with asciiOnly non-zero: -52002;
//   - text the locale cannot decode, or that decodes to something other than Unicode scalar values
//     (surrogates, values above U+10FFFF): -52027;
//   - no memory for the wide-character copy: -52000 (zuapalerr_memoryFull).
// Decoding follows the calling thread's locale (LC_CTYPE).
std::int32_t mbsToUtf8(const char* input, std::int32_t asciiOnly, std::string& output);

}  // namespace zusstutf8

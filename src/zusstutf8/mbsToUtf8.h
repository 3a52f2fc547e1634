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

// Strict reading of one UTF-8 code point at cursor (not past end). On 0 the code point is stored
// and the cursor moves past it; otherwise the cursor stays:
//   1 at the end, or a sequence cut off by the end;  2 not a lead byte (10xxxxxx or 11111xxx);
//   3 a following byte that is not 10xxxxxx;  4 an overlong form;
//   5 a surrogate (U+D800..U+DFFF) or a value above U+10FFFF.
std::int32_t decodeCodePoint(const char*& cursor, const char* end, std::uint32_t& codePoint);

// Converts UTF-8 input into the locale's multibyte encoding and returns 0, or returns a negative
// platform status and leaves output unchanged:
//   - null or empty input: 0, output unchanged;
//   - only bytes below 0x80: copied as they are;
//   - invalid UTF-8 (checked first, whatever asciiOnly says), or a character that the locale
//     cannot represent: -52027;
//   - other bytes with asciiOnly non-zero: -52002;
//   - no memory for a conversion buffer: -52000 (zuapalerr_memoryFull).
std::int32_t utf8ToMbs(const char* input, std::int32_t asciiOnly, std::string& output);

// utf8ToMbs into a fresh string; a failure is thrown as zuerr::Exception with the record
// zusstutf8/mbsToUtf8 line 99, expression "err".
std::string utf8ToMbsOrThrow(const char* input, std::int32_t asciiOnly);

// mbsToUtf8 into a fresh string; a failure is thrown as zuerr::Exception with the record
// zusstutf8/mbsToUtf8 line 77, expression "err".
std::string mbsToUtf8OrThrow(const char* input, std::int32_t asciiOnly);

}  // namespace zusstutf8

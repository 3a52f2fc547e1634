// Conversions between text in the locale's multibyte encoding (resource names, channel lists and
// texts as the caller wrote them) and UTF-8, with a strict reader of one UTF-8 code point.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/SourceLocation.h"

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

// Reads one strictly valid UTF-8 sequence at cursor, never at or past end. On success stores the
// code point, advances cursor past the sequence and returns 0; otherwise leaves cursor alone and
// returns why:
//   1  cursor is at end, or the end cuts the sequence short;
//   2  not a lead byte (a continuation byte 10xxxxxx, or 11111xxx);
//   3  a following byte is not a continuation byte;
//   4  an overlong form (the value fits in fewer bytes);
//   5  a surrogate (U+D800..U+DFFF) or a value above U+10FFFF.
std::int32_t decodeCodePoint(const char*& cursor, const char* end, std::uint32_t& codePoint);

// Converts UTF-8 input into the locale's multibyte encoding and returns 0, or returns a negative
// platform status and leaves output unchanged:
//   - null or empty input: 0, output unchanged;
//   - only bytes below 0x80: copied as they are;
//   - input that is not strictly valid UTF-8 (decodeCodePoint): -52027, whatever asciiOnly is;
//   - valid text with other bytes and asciiOnly non-zero: -52002;
//   - a character the locale cannot represent: -52027;
//   - no memory for the conversion: -52000 (zuapalerr_memoryFull).
// Encoding follows the calling thread's locale (LC_CTYPE).
std::int32_t utf8ToMbs(const char* input, std::int32_t asciiOnly, std::string& output);

// The conversions that throw: a negative status becomes a zuerr::Exception with that code and
// the record kMbsToUtf8Failed or kUtf8ToMbsFailed, which callers that throw after the status
// forms use as well.
std::string mbsToUtf8OrThrow(const char* input, std::int32_t asciiOnly);
std::string utf8ToMbsOrThrow(const char* input, std::int32_t asciiOnly);
extern const zuerr::SourceLocation kMbsToUtf8Failed;  // zusstutf8/mbsToUtf8 line 77, "err"
extern const zuerr::SourceLocation kUtf8ToMbsFailed;  // zusstutf8/mbsToUtf8 line 99, "err"

}  // namespace zusstutf8

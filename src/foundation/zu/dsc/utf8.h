// Conversion between UTF-8 and wide (32-bit wchar_t) text.
//
// Decoding accepts the one- to four-byte forms of UTF-8 and the six-byte form of RFC 2279
// (leads 0xF8 to 0xFD, five continuation bytes); overlong two-, three- and four-byte forms
// are rejected, surrogates and values above 0x10FFFF are not. Encoding writes the RFC 2279
// forms of one to six bytes and "?" for values of 0x80000000 and more.
//
// Failures throw zu::dsc::exception::InvalidSequence (malformed or truncated input),
// InvalidArgument (null or reversed output range) or BufferOverflow (output full while input
// remains). No function reads before begin or at or after end of its input.
#pragma once

#include <cstddef>

namespace zu {
namespace dsc {

// Number of wide characters that Utf8ToWide makes of [begin, end); a null begin gives 0.
std::size_t Utf8ToWideLength(const char* begin, const char* end);

// Decodes [begin, end) into [outBegin, outEnd); returns the number of characters written.
// No terminating 0 is written.
std::size_t Utf8ToWide(const char* begin, const char* end, wchar_t* outBegin, wchar_t* outEnd);

// Number of bytes that WideToUtf8 makes of a NUL-terminated wide text (null gives 0).
std::size_t WideToUtf8Length(const wchar_t* text);

// Encodes [begin, end) into [outBegin, outEnd); returns the number of bytes written.
// No terminating NUL is written.
std::size_t WideToUtf8(const wchar_t* begin, const wchar_t* end, char* outBegin, char* outEnd);

}  // namespace dsc
}  // namespace zu

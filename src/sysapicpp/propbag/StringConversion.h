// Text conversion at the edge of the system configuration library: UTF-8 inside the driver,
// 32-bit wide texts at the library.
#pragma once

#include <cstddef>
#include <string>

namespace sysapicpp {

// UTF-8 to wide. A text longer than 0xFFFFFFFF bytes is cut there, and when the cut falls inside
// a character the whole character is dropped. Invalid UTF-8 throws the conversion's exception.
std::wstring toWideString(const std::string& text);

// Wide to UTF-8, the first `length` characters of text (null gives the empty text).
std::string toUtf8(const wchar_t* text, std::size_t length);

namespace detail {
// The number of bytes of text (size bytes) kept under a limit of `limit` bytes: size when it
// fits; otherwise limit, moved back to the lead byte of the character that the cut would split.
std::size_t cutLength(const char* text, std::size_t size, std::size_t limit);
}  // namespace detail

}  // namespace sysapicpp

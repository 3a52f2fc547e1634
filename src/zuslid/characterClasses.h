// The character classes of channel lists, shared by the channel parsers. Only bytes 1..127 are
// ever classified; bytes of 0x80 and above belong to no class.
#pragma once

namespace zuslid {

// A letter, a digit, '_' or '!'.
bool isChannelNameCharacter(char c) noexcept;
// '-' or ':'.
bool isRangeSeparator(char c) noexcept;
// ','.
bool isListSeparator(char c) noexcept;
// The white space of channel lists: space and 0x09-0x0D (tab, line feed, vertical tab, form feed,
// carriage return), whatever the locale. Every trim and every blank test of a channel list uses
// this one class.
bool isWhiteSpace(char c) noexcept;
// Past the white space at text; null stays null.
const char* skipWhiteSpace(const char* text) noexcept;
// At the first ',' or the terminating NUL; null stays null.
const char* skipToListSeparator(const char* text) noexcept;

}  // namespace zuslid

/*
 * Byte classifiers and skippers that the channel parsers use to cut up channel lists.
 */
#include "zuslid/characterClasses.h"

#include <cctype>

namespace zuslid {
namespace {

bool isSevenBit(char c) noexcept {
  // Through signed char, NUL becomes 0 and bytes 0x80 and above become negative, so only 1..127
  // pass.
  const signed char s = static_cast<signed char>(c);
  return s >= 1;
}

}  // namespace

bool isChannelNameCharacter(char c) noexcept {
  // The seven-bit test runs first, so a locale whose isalnum accepts high bytes cannot widen the
  // class.
  return isSevenBit(c) && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '!');
}

bool isRangeSeparator(char c) noexcept { return c == '-' || c == ':'; }

bool isListSeparator(char c) noexcept { return c == ','; }

bool isWhiteSpace(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

const char* skipWhiteSpace(const char* text) noexcept {
  if (!text) return text;
  while (isWhiteSpace(*text)) ++text;
  return text;
}

const char* skipToListSeparator(const char* text) noexcept {
  if (!text) return text;
  while (*text != '\0' && !isListSeparator(*text)) ++text;
  return text;
}

}  // namespace zuslid

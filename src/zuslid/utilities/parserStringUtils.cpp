/*
 * Converts DriverSetup option text into trimmed tokens, booleans and integers. readToken cuts a
 * token at a stop byte and trims it. The integer functions all rest on unsignedValue, which parses
 * plain decimal digits with overflow checks, and the narrower types range-check the wider result.
 * Each function returns at once when status.code is negative, and every rejection goes through
 * reject with one shared record.
 */
#include "zuslid/utilities/parserStringUtils.h"

#include <limits>

#include "foundation/StatusCodes.h"
#include "foundation/flavour.h"
#include "zuslid/utilities/failure.h"

namespace zuslid {
namespace {

// Every rejection of a value function shares one record.
const zuerr::SourceLocation kBadOptionValue = ZUERR_SOURCE_LOCATION(
    "zuslid/utilities/parserStringUtils", __LINE__, ivierrors::ERR_BAD_OPTION_VALUE);

inline void reject(zuerr::Status& status) {
  failure::set(status, ivierrors::ERR_BAD_OPTION_VALUE, kBadOptionValue);
}

inline bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Decimal digits of [first, first + length) into an unsigned 64-bit value; false when a byte is no
// digit or the value does not fit.
bool accumulateDecimal(const char* first, std::size_t length, std::uint64_t& value) {
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = first[i];
    if (c < '0' || c > '9') return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // The overflow test comes before the multiply. With value 1844674407370955161, digit 5 gives
    // (max - 5) / 10 = 1844674407370955161, so the result 18446744073709551615 is taken; digit 6
    // gives 1844674407370955160, and the value is refused.
    if (value > (max - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

std::uint64_t unsignedValue(const char* first, std::size_t length, zuerr::Status& status) {
  if (status.code < 0) return 0;
  std::uint64_t value = 0;
  // Empty text, a sign and any other non-digit are refused; "+5" fails inside accumulateDecimal.
  if (length == 0 || first[0] == '-' || !accumulateDecimal(first, length, value)) {
    reject(status);
    return 0;
  }
  return value;
}

}  // namespace

void trim(String& text, zuerr::Status& status) {
  if (status.code < 0 || text.length() == 0) return;
  std::size_t last = text.length();
  while (last > 0 && isTrimmed(text.data()[last - 1])) --last;
  // Trailing bytes go first so the leading scan stops at the new end; an all-blank text becomes
  // empty.
  text.erase(last, text.length() - last);
  std::size_t first = 0;
  while (first < last && isTrimmed(text.data()[first])) ++first;
  text.erase(0, first);
}

bool readToken(const String& text, std::size_t& position, std::size_t end, char stop, String& token,
               zuerr::Status& status) {
  if (status.code < 0) return false;
  // The token is emptied first, so a false return never leaves an old token behind.
  token.erase(0, token.length());
  if (position >= end) return false;
  std::size_t next = end;
  // The stop byte is matched ignoring case, and one found at or past end counts as missing.
  std::size_t stopAt = text.findIgnoreCase(stop, position);
  if (stopAt != String::npos && stopAt < end) {
    next = stopAt + 1;
  } else {
    stopAt = end;
  }
  token.assign(text.data() + position, stopAt - position, status);
  trim(token, status);
  if (status.code < 0) return false;
  if (token.length() == 0) {
    reject(status);
    return false;
  }
  // position moves only on success. With "a,,b" the second call finds an empty token and is
  // refused. With "a," it yields "a" and leaves position at end, so the next call returns false
  // without error.
  position = next;
  return true;
}

bool toBool(const String& text, zuerr::Status& status) {
  if (status.code < 0) return false;
  // Each spelling is compared against the whole text as given; nothing is trimmed here.
  static const char* const kTrue[] = {"1", "VI_TRUE", "true"};
  static const char* const kFalse[] = {"0", "VI_FALSE", "false"};
  for (const char* spelling : kTrue)
    if (text.compareIgnoreCase(spelling) == 0) return true;
  for (const char* spelling : kFalse)
    if (text.compareIgnoreCase(spelling) == 0) return false;
  reject(status);
  return false;
}

std::uint64_t toUInt64(const String& text, zuerr::Status& status) {
  return unsignedValue(text.data(), text.length(), status);
}

std::uint32_t toUInt32(const String& text, zuerr::Status& status) {
  if (status.code < 0) return 0;
  const std::uint64_t value = toUInt64(text, status);
  if (status.code < 0) return 0;
  if (value > std::numeric_limits<std::uint32_t>::max()) {
    reject(status);
    return 0;
  }
  return static_cast<std::uint32_t>(value);
}

std::int64_t toInt64(const String& text, zuerr::Status& status) {
  if (status.code < 0) return 0;
  const char* first = text.data();
  std::size_t length = text.length();
  // A lone "-" would reach unsignedValue as empty text; it is refused here with the same error.
  if (length == 0 || (length == 1 && first[0] == '-')) {
    reject(status);
    return 0;
  }
  const bool negative = first[0] == '-';
  if (negative) {
    ++first;
    --length;
  }
  const std::uint64_t magnitude = unsignedValue(first, length, status);
  if (status.code < 0) return 0;
  // The magnitude may not exceed 9223372036854775807, so the lowest accepted value is
  // -9223372036854775807.
  if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    reject(status);
    return 0;
  }
  const std::int64_t value = static_cast<std::int64_t>(magnitude);
  return negative ? -value : value;
}

std::int32_t toInt32(const String& text, zuerr::Status& status) {
  if (status.code < 0) return 0;
  const std::int64_t value = toInt64(text, status);
  if (status.code < 0) return 0;
  // For example, 2147483648 parses as an int64 and is refused here.
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    reject(status);
    return 0;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace zuslid

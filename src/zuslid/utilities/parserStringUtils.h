// Value functions of the DriverSetup parsers: trimming, token reading, boolean and integer
// conversion. Each does nothing (returning 0 or false) when the status already holds an error,
// and reports a bad value as ivierrors::ERR_BAD_OPTION_VALUE without any item; none throws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"

namespace zuslid {

using String = zuhtl::String;

// Removes space, tab, carriage return and line feed at both ends (not vertical tab or form feed).
void trim(String& text, zuerr::Status& status);

// Reads the trimmed text from position up to the next stop byte before end (or to end). True when
// a non-empty token was read, with position just after the stop byte (or at end). False without
// error when position is not before end; false with an error, position unchanged, when the token
// is empty.
bool readToken(const String& text, std::size_t& position, std::size_t end, char stop, String& token,
               zuerr::Status& status);

// "1", "VI_TRUE", "true" and "0", "VI_FALSE", "false", ignoring ASCII case.
bool toBool(const String& text, zuerr::Status& status);

// Decimal digits only; values above 18446744073709551615 are rejected.
std::uint64_t toUInt64(const String& text, zuerr::Status& status);
// Decimal digits only, at most 4294967295.
std::uint32_t toUInt32(const String& text, zuerr::Status& status);
// Decimal digits with one optional leading "-", magnitude below 2^63.
std::int64_t toInt64(const String& text, zuerr::Status& status);
// As toInt64, within -2147483648 to 2147483647.
std::int32_t toInt32(const String& text, zuerr::Status& status);

}  // namespace zuslid

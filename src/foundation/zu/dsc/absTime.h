// Absolute time on the 1904 epoch and its conversion from and to local calendar time.
#pragma once

#include <climits>
#include <cstdint>
#include <ctime>

namespace zu {
namespace dsc {

// A point in time: seconds counted from 1904-01-01 00:00:00 UTC plus a fraction of a second in
// units of 2^-64 s. 16 bytes, fraction first (the layout of the system configuration library's
// timestamps).
struct AbsTime {
  uint64_t fraction;
  int64_t seconds;
};

// The Unix epoch (1970-01-01 00:00:00 UTC) in seconds after the 1904 origin.
constexpr int64_t kUnixEpochInAbsSeconds = 2082844800;

// The lowest absolute time (fraction 0, the smallest seconds value).
constexpr AbsTime kLowestAbsTime = {0, INT64_MIN};

// Converts an absolute time into local calendar time (localtime_r) and returns out. The whole
// seconds are the time truncated toward zero, or, when round is set, rounded to the nearest
// second with an exact half going to the even second. Throws
// zu::dsc::exception::OutOfRange when the time has no local calendar form.
std::tm& absTimeToLocalTime(std::tm& out, const AbsTime& time, bool round);

// Converts local calendar time (as mktime reads it, tm_isdst included) into an absolute time
// with fraction 0. Throws zu::dsc::exception::OutOfRange for a time that mktime cannot convert
// or that is not after the Unix epoch.
AbsTime LocalDateTimeToAbsTime(const std::tm& local);

}  // namespace dsc
}  // namespace zu

// Runs with TZ=UTC (see CMakeLists.txt): local time is UTC.
#include "foundation/zu/dsc/absTime.h"

#include <gtest/gtest.h>

#include "dscTestSupport.h"

namespace {

using zu::dsc::AbsTime;
using zu::dsc::absTimeToLocalTime;
using zu::dsc::kUnixEpochInAbsSeconds;
using zu::dsc::LocalDateTimeToAbsTime;

// The fraction counts units of 2^-64 seconds, so the top bit alone is half a second, and 3 << 62
// is 0.75.
constexpr uint64_t kHalf = uint64_t(1) << 63;

// Builds a std::tm from everyday numbers: tm_year counts from 1900 and tm_mon from 0.
std::tm calendar(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = 0;
  return t;
}

struct ToLocalCase {
  const char* what;
  int64_t unixSeconds;  // whole seconds of the absolute time, on the Unix epoch
  // A positive fraction added to unixSeconds; a negative time uses a lower whole part, so -3.5 is
  // -4 plus kHalf, and -0.25 is -1 plus 0.75.
  uint64_t fraction;
  // true rounds half to even; false truncates toward zero.
  bool round;
  // The whole seconds expected, as a Unix time, compared through gmtime_r.
  int64_t expectedUnix;
};

TEST(AbsTimeToLocalTime, TruncatesTowardZeroOrRoundsHalfToEven) {
  const ToLocalCase cases[] = {
      {"half at zero rounds to even 0", 0, kHalf, true, 0},
      {"one and a half rounds to even 2", 1, kHalf, true, 2},
      {"one and a half truncates to 1", 1, kHalf, false, 1},
      {"just above half rounds up", 0, kHalf + 1, true, 1},
      {"just below half rounds down", 2, kHalf - 1, true, 2},
      {"-3.5 truncates toward zero to -3", -4, kHalf, false, -3},
      {"-3.5 rounds to even -4", -4, kHalf, true, -4},
      {"-4.5 rounds to even -4", -5, kHalf, true, -4},
      {"-0.25 truncates to 0", -1, uint64_t(3) << 62, false, 0},
      {"whole seconds stay", 946684800, 0, true, 946684800},
      {"whole negative seconds stay", -86400, 0, false, -86400},
  };
  for (const ToLocalCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::tm out{};
    // Moves the Unix seconds onto the absolute epoch by adding kUnixEpochInAbsSeconds.
    const AbsTime t{c.fraction, c.unixSeconds + kUnixEpochInAbsSeconds};
    // absTimeToLocalTime fills the caller's tm and returns a reference to that same object.
    std::tm& result = absTimeToLocalTime(out, t, c.round);
    EXPECT_EQ(&out, &result);
    std::tm expected{};
    const std::time_t unixTime = static_cast<std::time_t>(c.expectedUnix);
    // gmtime_r yields the expected calendar fields for the rounded Unix time.
    ASSERT_NE(nullptr, gmtime_r(&unixTime, &expected));
    EXPECT_EQ(expected.tm_year, out.tm_year);
    EXPECT_EQ(expected.tm_yday, out.tm_yday);
    EXPECT_EQ(expected.tm_hour, out.tm_hour);
    EXPECT_EQ(expected.tm_min, out.tm_min);
    EXPECT_EQ(expected.tm_sec, out.tm_sec);
  }
}

TEST(AbsTimeToLocalTime, TheEpochOfTheAbsoluteTimeIs1904) {
  std::tm out{};
  absTimeToLocalTime(out, AbsTime{0, 0}, false);
  // tm_year 4 is 1904, so 0 seconds is the very start of 1904.
  EXPECT_EQ(4, out.tm_year);
  EXPECT_EQ(0, out.tm_yday);
  EXPECT_EQ(0, out.tm_hour);
}

TEST(AbsTimeToLocalTime, TimesWithoutCalendarFormThrowOutOfRange) {
  std::tm out{};
  for (const AbsTime t :
       {zu::dsc::kLowestAbsTime, AbsTime{~uint64_t(0), INT64_MAX}, AbsTime{0, INT64_MAX}}) {
    expectThrown(Thrown::outOfRange, 71, [&] { absTimeToLocalTime(out, t, true); });
  }
}

TEST(LocalDateTimeToAbsTime, ConvertsTimesAfterTheUnixEpoch) {
  const AbsTime t = LocalDateTimeToAbsTime(calendar(2000, 1, 1, 0, 0, 0));
  EXPECT_EQ(0u, t.fraction);
  // 2000-01-01 is 946684800 Unix seconds; the result is shifted by the epoch offset and has no
  // fraction.
  EXPECT_EQ(946684800 + kUnixEpochInAbsSeconds, t.seconds);
  EXPECT_EQ(1 + kUnixEpochInAbsSeconds,
            LocalDateTimeToAbsTime(calendar(1970, 1, 1, 0, 0, 1)).seconds);

  // Back to the same calendar time.
  std::tm back{};
  absTimeToLocalTime(back, t, false);
  EXPECT_EQ(100, back.tm_year);
  EXPECT_EQ(0, back.tm_mon);
  EXPECT_EQ(1, back.tm_mday);
}

TEST(LocalDateTimeToAbsTime, TimesNotAfterTheUnixEpochThrowOutOfRange) {
  // Only times strictly after the Unix epoch are accepted: 1970-01-01 00:00:00 itself throws, and
  // so do the 1960 and 1903 dates.
  for (const std::tm& t : {calendar(1960, 6, 1, 12, 0, 0), calendar(1970, 1, 1, 0, 0, 0),
                           calendar(1903, 12, 31, 23, 59, 59)}) {
    expectThrown(Thrown::outOfRange, 44, [&] { LocalDateTimeToAbsTime(t); });
  }
}

}  // namespace

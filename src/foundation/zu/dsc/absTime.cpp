#include "foundation/zu/dsc/absTime.h"

#include "foundation/zu/dsc/exception.h"

namespace zu {
namespace dsc {

namespace {
const char kFile[] = "zu/dsc/absTime";
constexpr int32_t kLineFromLocal = 44;
constexpr int32_t kLineToLocal = 71;
constexpr uint64_t kHalfSecond = uint64_t(1) << 63;

[[noreturn]] void noLocalForm() { throw exception::OutOfRange(kLineToLocal, kFile); }
}  // namespace

std::tm& absTimeToLocalTime(std::tm& out, const AbsTime& time, bool round) {
  // Times near the ends of the 64-bit range have no Unix form; they fail like any other time
  // that localtime_r cannot convert.
  int64_t seconds;
  if (__builtin_sub_overflow(time.seconds, kUnixEpochInAbsSeconds, &seconds)) noLocalForm();
  int64_t up = 0;
  if (round) {
    if (time.fraction > kHalfSecond || (time.fraction == kHalfSecond && (seconds & 1) != 0)) up = 1;
  } else if (seconds < 0 && time.fraction != 0) {
    up = 1;  // toward zero: -4.5 s is -4 s
  }
  if (__builtin_add_overflow(seconds, up, &seconds)) noLocalForm();
  const std::time_t unixTime = static_cast<std::time_t>(seconds);
  if (localtime_r(&unixTime, &out) == nullptr) noLocalForm();
  return out;
}

AbsTime LocalDateTimeToAbsTime(const std::tm& local) {
  std::tm copy = local;
  const std::time_t unixTime = std::mktime(&copy);
  if (unixTime <= 0) throw exception::OutOfRange(kLineFromLocal, kFile);
  return AbsTime{0, static_cast<int64_t>(unixTime) + kUnixEpochInAbsSeconds};
}

}  // namespace dsc
}  // namespace zu

/*
 * Builds the process-wide usage-data client and a wrapper that delays process exit. The wrapper
 * forwards every call to an inner client, and on each stop it records the time from an injectable
 * clock. Its destructor asks pendingWaitNanoseconds how long remains of the minimum delay and
 * sleeps for that long through an injectable sleeper.
 */
#include "telemetry/HackyCEIPForDrivers.h"

#include <cerrno>
#include <ctime>

#include "kalpRuntimeFeatureToggles/RuntimeFeatureToggles.h"
#include "telemetry/CeipImpl.h"

namespace ceipdrivertools {

int64_t HackyCEIPForDrivers::monotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Seconds are scaled to nanoseconds, so 3 s plus 500 ns gives 3,000,000,500.
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void HackyCEIPForDrivers::sleepNanoseconds(int64_t ns) {
  // The wait is split into seconds and nanoseconds. For example, 25,000,000 ns becomes 0 s and
  // 25,000,000 ns.
  timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  timespec rest{};
  while (nanosleep(&wait, &rest) != 0 && errno == EINTR) wait = rest;
}

HackyCEIPForDrivers::HackyCEIPForDrivers(zuceip_client_interface::CeipInterface& inner,
                                         int64_t minimumDelayMs, Clock clock, Sleeper sleeper)
    : inner_(inner), minimumDelayMs_(minimumDelayMs), clock_(clock), sleeper_(sleeper) {}

void HackyCEIPForDrivers::stop() {
  inner_.stop();
  // The time is stored before the flag is set, so anyone who sees stopped_ true also reads a
  // recorded stop time.
  lastStop_.store(clock_());
  stopped_.store(true);
}

int64_t HackyCEIPForDrivers::pendingWaitNanoseconds() const {
  if (!stopped_.load() || minimumDelayMs_ <= 0) return 0;
  // Integer division truncates, so 10.9 ms elapsed counts as 10. With a 25 ms delay, that leaves
  // 15 ms, which is 15,000,000 ns.
  int64_t elapsedMs = (clock_() - lastStop_.load()) / 1000000;
  if (elapsedMs >= minimumDelayMs_) return 0;
  // A clock that seems to run backwards never makes the wait longer than the delay.
  int64_t remainingMs = minimumDelayMs_ - (elapsedMs < 0 ? 0 : elapsedMs);
  return remainingMs * 1000000;
}

HackyCEIPForDrivers::~HackyCEIPForDrivers() {
  int64_t wait = pendingWaitNanoseconds();
  if (wait > 0) sleeper_(wait);
}

}  // namespace ceipdrivertools

namespace vexa {

zuceip_client_interface::CeipInterface& getCeipClient() {
  // The toggle is checked on every call. Once the toggle has been on, the statics exist, but while
  // it is off the noop client is still returned.
  if (getRuntimeFeatureToggles().isCEIPEnabled()) {
    static zuceip_client::CeipImpl client("VEXA", false);
    // delayed is constructed after client, so it is destroyed first. Its exit wait therefore runs
    // while the client it wraps still exists.
    static ceipdrivertools::HackyCEIPForDrivers delayed(client, 25);
    return delayed;
  }
  static zuceip_client_interface::NoopCeip noop;
  return noop;
}

}  // namespace vexa

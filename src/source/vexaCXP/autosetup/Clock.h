// Time as auto-setup sees it: the elapsed milliseconds of its waits and its sleeps. Auto-setup
// reaches time only through this interface, so that tests can run its waits without waiting.
#pragma once

#include <cstdint>

namespace vexaautosetup {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary fixed point; never goes back.
  virtual std::int64_t milliseconds() const = 0;
  // Sleeps for the whole time, resuming after a signal; 0 or less returns at once.
  virtual void sleep(std::int64_t milliseconds) const = 0;
};

// The system's monotonic clock and its sleep.
const Clock& systemClock() noexcept;

}  // namespace vexaautosetup

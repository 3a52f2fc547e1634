#include "source/vexaCXP/autosetup/Clock.h"

#include <chrono>
#include <thread>

namespace vexaautosetup {
namespace {

class SystemClock final : public Clock {
 public:
  std::int64_t milliseconds() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  // sleep_for goes on sleeping for the time left when a signal interrupts it.
  void sleep(std::int64_t milliseconds) const override {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

}  // namespace

const Clock& systemClock() noexcept {
  static const SystemClock clock;
  return clock;
}

}  // namespace vexaautosetup

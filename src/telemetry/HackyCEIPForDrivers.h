// A client that forwards to another and, when destroyed, waits until a minimum delay has passed
// since its last stop, so that the core library can finish a burst before the process ends.
// Time comes from the monotonic clock (a wall-clock step must not stall exit); the wait is
// clamped to 0 .. minimum delay.
#pragma once

#include <atomic>
#include <cstdint>

#include "telemetry/CeipInterface.h"

namespace ceipdrivertools {

class HackyCEIPForDrivers : public zuceip_client_interface::CeipInterface {
 public:
  using Clock = int64_t (*)();           // nanoseconds
  using Sleeper = void (*)(int64_t ns);  // waits, resuming after signals

  static int64_t monotonicNanoseconds();
  static void sleepNanoseconds(int64_t ns);

  HackyCEIPForDrivers(zuceip_client_interface::CeipInterface& inner, int64_t minimumDelayMs,
                      Clock clock = &monotonicNanoseconds, Sleeper sleeper = &sleepNanoseconds);
  ~HackyCEIPForDrivers() override;

  void start() override { inner_.start(); }
  void stop() override;
  bool isAvailable() override { return inner_.isAvailable(); }
  bool isInitialized() override { return inner_.isInitialized(); }
  bool areEngagementsSuppressed() override { return inner_.areEngagementsSuppressed(); }
  bool isEngagementActive() override { return inner_.isEngagementActive(); }
  bool isEnabled() override { return inner_.isEnabled(); }
  void enableEngagements(intptr_t a, intptr_t b, intptr_t c, int32_t flag) override {
    inner_.enableEngagements(a, b, c, flag);
  }
  void enableLocalizedEngagements(intptr_t a, intptr_t b, intptr_t c, intptr_t d,
                                  int32_t flag) override {
    inner_.enableLocalizedEngagements(a, b, c, d, flag);
  }
  bool areEngagementsEnabled() override { return inner_.areEngagementsEnabled(); }
  void logUsageData(const char* eventName, const char* json, const char* eventId) override {
    inner_.logUsageData(eventName, json, eventId);
  }
  void setCount(const char* name, int32_t value) override { inner_.setCount(name, value); }
  void addCount(const char* name, int32_t value) override { inner_.addCount(name, value); }
  void enableForClient(bool enable) override { inner_.enableForClient(enable); }
  void suppressEngagement() override { inner_.suppressEngagement(); }
  void unsuppressEngagement() override { inner_.unsuppressEngagement(); }
  void dismissEngagement() override { inner_.dismissEngagement(); }
  void launchSettingsWindow() override { inner_.launchSettingsWindow(); }

  // The wait the destructor would make now, in nanoseconds (0 .. minimum delay).
  int64_t pendingWaitNanoseconds() const;

 private:
  zuceip_client_interface::CeipInterface& inner_;
  int64_t minimumDelayMs_;
  Clock clock_;
  Sleeper sleeper_;
  std::atomic<int64_t> lastStop_{0};
  std::atomic<bool> stopped_{false};
};

}  // namespace ceipdrivertools

namespace vexa {
// The process-wide client: the real one while the toggle "CEIP" is on (asked on every call),
// otherwise the one that does nothing.
zuceip_client_interface::CeipInterface& getCeipClient();
}  // namespace vexa

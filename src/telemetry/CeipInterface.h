// The usage-data client through which the driver talks to the optional core library, and the
// client that does nothing (used while the toggle "CEIP" is off).
#pragma once

#include <cstdint>

namespace zuceip_client_interface {

// The operations the driver calls on a usage-data client. The implementations shown are CeipImpl,
// which talks to the core library; HackyCEIPForDrivers, which forwards every call to another
// client and adds an exit wait; and NoopCeip. Callers obtain one through vexa::getCeipClient.
class CeipInterface {
 public:
  // Virtual, so destroying a client through this interface runs the derived destructor.
  virtual ~CeipInterface() {}
  // start and stop bracket a burst of logUsageData calls. DelayLogger starts the client before it
  // flushes and stops it afterwards, and HackyCEIPForDrivers measures its exit wait from the last
  // stop.
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool isAvailable() = 0;
  virtual bool isInitialized() = 0;
  virtual bool areEngagementsSuppressed() = 0;
  virtual bool isEngagementActive() = 0;
  virtual bool isEnabled() = 0;
  virtual void enableEngagements(intptr_t a, intptr_t b, intptr_t c, int32_t flag) = 0;
  virtual void enableLocalizedEngagements(intptr_t a, intptr_t b, intptr_t c, intptr_t d,
                                          int32_t flag) = 0;
  virtual bool areEngagementsEnabled() = 0;
  // DelayLogger never passes a null json here; it substitutes an empty string for an event queued
  // without one.
  virtual void logUsageData(const char* eventName, const char* json, const char* eventId) = 0;
  virtual void setCount(const char* name, int32_t value) = 0;
  virtual void addCount(const char* name, int32_t value) = 0;
  virtual void enableForClient(bool enable) = 0;
  virtual void suppressEngagement() = 0;
  virtual void unsuppressEngagement() = 0;
  virtual void dismissEngagement() = 0;
  virtual void launchSettingsWindow() = 0;
};

// Every query answers false and every action does nothing, so callers need no separate check when
// the toggle is off. getCeipClient hands out a single static instance of it.
class NoopCeip : public CeipInterface {
 public:
  void start() override {}
  void stop() override {}
  bool isAvailable() override { return false; }
  bool isInitialized() override { return false; }
  bool areEngagementsSuppressed() override { return false; }
  bool isEngagementActive() override { return false; }
  bool isEnabled() override { return false; }
  void enableEngagements(intptr_t, intptr_t, intptr_t, int32_t) override {}
  void enableLocalizedEngagements(intptr_t, intptr_t, intptr_t, intptr_t, int32_t) override {}
  bool areEngagementsEnabled() override { return false; }
  void logUsageData(const char*, const char*, const char*) override {}
  void setCount(const char*, int32_t) override {}
  void addCount(const char*, int32_t) override {}
  void enableForClient(bool) override {}
  void suppressEngagement() override {}
  void unsuppressEngagement() override {}
  void dismissEngagement() override {}
  void launchSettingsWindow() override {}
};

}  // namespace zuceip_client_interface

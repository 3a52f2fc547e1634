// The usage event of a plug-in load. The factory reports every load through this sink; the
// process-wide sink discards events until the usage telemetry is wired in.
#pragma once

#include <string>

namespace vexa {

class UsageEventSinkInterface {
 public:
  virtual ~UsageEventSinkInterface() {}
  // One event: its name and its JSON object.
  virtual void logEvent(const char* eventName, const std::string& json) = 0;
};

// The sink that drops every event.
class DiscardingUsageEventSink : public UsageEventSinkInterface {
 public:
  void logEvent(const char*, const std::string&) override {}
};

// Queues DVL_PLUGIN {"dvl_plugin": library, "driver_api": api} on the sink.
class DvlPluginLogger {
 public:
  explicit DvlPluginLogger(const char* driverApi) : driverApi_(driverApi) {}
  void log(const char* library, UsageEventSinkInterface& sink) const;

 private:
  const char* driverApi_;
};

}  // namespace vexa

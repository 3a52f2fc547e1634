// Test fixture: a usage-data client that records every call, with answers the test chooses.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "telemetry/CeipInterface.h"

namespace ceiptest {

// Implements the usage-data interface for tests by appending one text entry per recorded call to a
// mutex-guarded list. The three probe methods return whatever the public flags hold, so a test can
// set its answers before the code under test asks. The engagement, count and settings methods do
// nothing and record nothing.
class RecordingClient : public zuceip_client_interface::CeipInterface {
 public:
  bool available = true;
  bool enabled = true;
  bool initialized = false;

  // Returns a copy taken under the lock, so a test can read the entries while other threads are
  // still recording.
  std::vector<std::string> calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

  void start() override { note("start"); }
  void stop() override { note("stop"); }
  // The comma operator records the call first and then yields the flag, so every probe leaves an
  // entry whatever it answers.
  bool isAvailable() override { return note("isAvailable"), available; }
  bool isInitialized() override { return note("isInitialized"), initialized; }
  bool areEngagementsSuppressed() override { return false; }
  bool isEngagementActive() override { return false; }
  bool isEnabled() override { return note("isEnabled"), enabled; }
  void enableEngagements(intptr_t, intptr_t, intptr_t, int32_t) override {}
  void enableLocalizedEngagements(intptr_t, intptr_t, intptr_t, intptr_t, int32_t) override {}
  bool areEngagementsEnabled() override { return false; }
  void logUsageData(const char* name, const char* json, const char* id) override {
    // The fields are joined with '|', so a test can compare one string per logged event, such as
    // "log|name|json|id".
    note(std::string("log|") + name + "|" + json + "|" + id);
  }
  void setCount(const char*, int32_t) override {}
  void addCount(const char*, int32_t) override {}
  void enableForClient(bool) override {}
  void suppressEngagement() override {}
  void unsuppressEngagement() override {}
  void dismissEngagement() override {}
  void launchSettingsWindow() override {}

 private:
  void note(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(call);
  }
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

}  // namespace ceiptest

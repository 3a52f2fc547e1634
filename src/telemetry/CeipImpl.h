// The client of the usage-data core library "/opt/zu-ceip/zuceipcore.so".
//
// The core is opened at most once per process and never closed. It is usable (bound) only when
// its version is above 2, or 2 with API version 2, and every required entry point is present
// (the plain settings window may be replaced by both localized forms). A core that is missing,
// too old or incomplete is never an error: the operations then do nothing and answer false.
#pragma once

#include <string>

#include "telemetry/CeipInterface.h"

namespace zuceip_client {

// The core library's path.
const char* corePath() noexcept;

// Whether the core file exists (tested once, without loading it).
bool isCoreAvailable() noexcept;
// Opens the core (once) and applies the version rule.
bool isCoreVersionSupported() noexcept;
// Binds the core unless that was attempted; returns the bound flag.
bool ensureCoreBound() noexcept;
// Binds the core only when something else in the process has loaded it; never loads it.
bool bindCoreIfLoaded() noexcept;

class CeipImpl : public zuceip_client_interface::CeipInterface {
 public:
  CeipImpl(const char* clientName, bool startOnConstruction);
  ~CeipImpl() override;

  void start() override;
  void stop() override;
  bool isAvailable() override;
  bool isInitialized() override;
  bool areEngagementsSuppressed() override;
  bool isEngagementActive() override;
  bool isEnabled() override;
  void enableEngagements(intptr_t a, intptr_t b, intptr_t c, int32_t flag) override;
  void enableLocalizedEngagements(intptr_t a, intptr_t b, intptr_t c, intptr_t d,
                                  int32_t flag) override;
  bool areEngagementsEnabled() override;
  void logUsageData(const char* eventName, const char* json, const char* eventId) override;
  void setCount(const char* name, int32_t value) override;
  void addCount(const char* name, int32_t value) override;
  void enableForClient(bool enable) override;
  void suppressEngagement() override;
  void unsuppressEngagement() override;
  void dismissEngagement() override;
  void launchSettingsWindow() override;

 private:
  std::string clientName_;
  bool startOnConstruction_;
};

}  // namespace zuceip_client

/*
 * Exports the usage-data core's C entry points so that each call appends one line to the log file
 * named by ZUCEIP_STANDIN_LOG: the entry point's name, then its '|'-separated arguments. Each call
 * then returns a fixed or environment-chosen answer. Compile definitions pick the reported version
 * pair and decide which settings-window and engagement entry points exist at all. The only state
 * shared between calls is the initialized flag, which UDCCoreStart sets, UDCCoreStop clears and
 * UDCCoreIsInitialized reads.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ceipcore_standin.h"
#include "standin_log.h"
#include "telemetry/UsageEventIds.h"

namespace {

// A plain int touched only through the __atomic builtins, so concurrent Start, Stop and
// IsInitialized calls do not race on it; relaxed order is enough because nothing else is published
// along with it.
int initialized = 0;

void writeLine(const std::string& line) { standin::appendLogLine("ZUCEIP_STANDIN_LOG", line); }

// Turns a null argument into "(null)", since building a std::string from a null pointer is
// undefined.
std::string text(const char* t) { return t ? t : "(null)"; }

// An unset variable gives the fallback; a set one must match exactly, so
// ZUCEIP_STANDIN_ENABLED=true answers false rather than the default.
bool envIs(const char* name, const char* value, bool fallback) {
  const char* v = std::getenv(name);
  return v ? std::strcmp(v, value) == 0 : fallback;
}

// True only when name and id are both non-null and belong to the same one of the six listed
// events; an id known under another event's name still counts as unknown.
bool knownId(const char* name, const char* id) {
  using namespace ceipdrivertools::events;
  for (const auto& e : {kDriverProductVersion, kRuntimeEnvironment, kInstrumentUsed,
                        kDriverFunctionInvoked, kDvlPlugin, kDriverAttributeSet})
    if (name && id && std::strcmp(e.name, name) == 0 && std::strcmp(e.id, id) == 0) return true;
  return false;
}

}  // namespace

#if defined(CEIP_VARIANT_V2API1)
constexpr int32_t kVersion = 2, kApiVersion = 1;
#elif defined(CEIP_VARIANT_V2API2)
constexpr int32_t kVersion = 2, kApiVersion = 2;
#else
// Any build without a v2 variant definition reports version 3, API 1.
constexpr int32_t kVersion = 3, kApiVersion = 1;
#endif

ZUCEIP_STANDIN_EXPORT int32_t UDCCoreGetVersion() {
  writeLine("GetVersion");
  return kVersion;
}
ZUCEIP_STANDIN_EXPORT int32_t UDCCoreGetAPIVersion() {
  writeLine("GetAPIVersion");
  return kApiVersion;
}

#if defined(CEIP_VARIANT_LOCALIZEDBOTH) || defined(CEIP_VARIANT_LOCALIZEDONE)
ZUCEIP_STANDIN_EXPORT void UDCCoreLaunchLocalizedSettingsWindow(int32_t language) {
  writeLine("LaunchLocalizedSettingsWindow|" + std::to_string(language));
}
#endif
#if defined(CEIP_VARIANT_LOCALIZEDBOTH)
ZUCEIP_STANDIN_EXPORT void UDCCoreLaunchLocalizedSettingsWindowForClient(const char* client,
                                                                         int32_t language) {
  writeLine("LaunchLocalizedSettingsWindowForClient|" + text(client) + "|" +
            std::to_string(language));
}
#endif
#if !defined(CEIP_VARIANT_LOCALIZEDBOTH) && !defined(CEIP_VARIANT_LOCALIZEDONE)
ZUCEIP_STANDIN_EXPORT void UDCCoreLaunchSettingsWindow() { writeLine("LaunchSettingsWindow"); }
#endif

ZUCEIP_STANDIN_EXPORT int32_t UDCCoreIsEnabled() {
  writeLine("IsEnabled");
  // Without the variable the core answers enabled.
  return envIs("ZUCEIP_STANDIN_ENABLED", "1", true) ? 1 : 0;
}
ZUCEIP_STANDIN_EXPORT int32_t UDCCoreStart(const char* client, const char* extra, int64_t a,
                                           int32_t b) {
  // The arguments are only logged; every start sets the flag and answers 0.
  writeLine("Start|" + text(client) + "|" + text(extra) + "|" + std::to_string(a) + "|" +
            std::to_string(b));
  __atomic_store_n(&initialized, 1, __ATOMIC_RELAXED);
  return 0;
}
ZUCEIP_STANDIN_EXPORT void UDCCoreLogMessage(const char* message) {
  writeLine("LogMessage|" + text(message));
}
ZUCEIP_STANDIN_EXPORT void UDCCoreLogUsageData(const char* name, const char* json, const char* id,
                                               int32_t a, int32_t b) {
  // The suffix marks a name/id pair that knownId rejects, e.g. a known event name logged with the
  // identifier of a different event.
  writeLine("LogUsageData|" + text(name) + "|" + text(json) + "|" + text(id) + "|" +
            std::to_string(a) + "|" + std::to_string(b) + (knownId(name, id) ? "" : "|unknown-id"));
}
ZUCEIP_STANDIN_EXPORT void UDCCoreLogUsageDataEx(const char* name, const char* json,
                                                 const char* id) {
  writeLine("LogUsageDataEx|" + text(name) + "|" + text(json) + "|" + text(id));
}
ZUCEIP_STANDIN_EXPORT void UDCCoreStop() {
  writeLine("Stop");
  __atomic_store_n(&initialized, 0, __ATOMIC_RELAXED);
}
ZUCEIP_STANDIN_EXPORT int32_t UDCCoreIsInitialized() {
  writeLine("IsInitialized");
  // Either source is enough: with ZUCEIP_STANDIN_INITIALIZED=1 the answer stays 1 even after
  // UDCCoreStop has cleared the flag.
  return envIs("ZUCEIP_STANDIN_INITIALIZED", "1", false) ||
                 __atomic_load_n(&initialized, __ATOMIC_RELAXED)
             ? 1
             : 0;
}
// This and the three engagement queries below answer 1 whatever was logged, enabled or suppressed
// before.
ZUCEIP_STANDIN_EXPORT int32_t UDCCoreIsEnabledForClient(const char* client) {
  writeLine("IsEnabledForClient|" + text(client));
  return 1;
}
ZUCEIP_STANDIN_EXPORT void UDCCoreEnableForClient(const char* client, int8_t enable) {
  // int8_t promotes to int for std::to_string, so enable is logged as a number such as 1, not as a
  // character.
  writeLine("EnableForClient|" + text(client) + "|" + std::to_string(enable));
}
ZUCEIP_STANDIN_EXPORT void UDCCoreAddCount(const char* name, int32_t value) {
  writeLine("AddCount|" + text(name) + "|" + std::to_string(value));
}
ZUCEIP_STANDIN_EXPORT void UDCCoreSetCount(const char* name, int32_t value) {
  writeLine("SetCount|" + text(name) + "|" + std::to_string(value));
}

ZUCEIP_STANDIN_EXPORT int32_t UDCCoreAreEngagementsEnabled() {
  writeLine("AreEngagementsEnabled");
  return 1;
}
ZUCEIP_STANDIN_EXPORT int32_t UDCCoreAreEngagementsSuppressed() {
  writeLine("AreEngagementsSuppressed");
  return 1;
}
ZUCEIP_STANDIN_EXPORT int32_t UDCCoreIsEngagementActive() {
  writeLine("IsEngagementActive");
  return 1;
}
ZUCEIP_STANDIN_EXPORT void UDCCoreEnableEngagements(intptr_t a, intptr_t b, intptr_t c,
                                                    int32_t flag) {
  // The intptr_t values are logged as decimal numbers and never dereferenced.
  writeLine("EnableEngagements|" + std::to_string(a) + "|" + std::to_string(b) + "|" +
            std::to_string(c) + "|" + std::to_string(flag));
}
ZUCEIP_STANDIN_EXPORT void UDCCoreEnableLocalizedEngagements(intptr_t a, intptr_t b, intptr_t c,
                                                             intptr_t d, int32_t flag) {
  writeLine("EnableLocalizedEngagements|" + std::to_string(a) + "|" + std::to_string(b) + "|" +
            std::to_string(c) + "|" + std::to_string(d) + "|" + std::to_string(flag));
}
ZUCEIP_STANDIN_EXPORT void UDCCoreSuppressEngagement() { writeLine("SuppressEngagement"); }
ZUCEIP_STANDIN_EXPORT void UDCCoreUnsuppressEngagement() { writeLine("UnsuppressEngagement"); }
#if !defined(CEIP_VARIANT_NOENGAGEMENT)
// The noengagement variant's library lacks this symbol.
ZUCEIP_STANDIN_EXPORT void UDCCoreDismissEngagement() { writeLine("DismissEngagement"); }
#endif

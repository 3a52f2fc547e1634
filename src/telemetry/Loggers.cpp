/*
 * Builds usage-event documents and hands them to a delay queue. Each logger keeps its own
 * mutex-guarded record of what it has already sent, so repeats are dropped. Most loggers wrap
 * their work in quietly, so a failure loses the event instead of the caller's call. The graphical
 * host's state is read through symbols looked up in the main program. The vexa getters supply one
 * static logger of each kind, all tagged with the API name "VEXA".
 */
#include "telemetry/Loggers.h"

#include <dlfcn.h>

#include <algorithm>

#include "telemetry/UsageEventDocument.h"
#include "vexa.h"

namespace ceipdrivertools {

namespace {

// Logging must never disturb the call that reports: anything thrown is dropped with the event.
template <class F>
void quietly(F f) noexcept {
  try {
    f();
  } catch (...) {
  }
}

}  // namespace

void VersionLogger::log(DelayLoggerInterface& queue) {
  // The exchange makes the first call the only one that reports, for the life of this logger, even
  // across threads.
  if (reported_.exchange(1) == 1) return;
  UsageEventDocument document;
  document.addString("name", kDriverLibraryName);
  document.addString("version", kDriverVersion);
  queue.log(events::kDriverProductVersion, document.text());
}

RuntimeEnvironmentLogger::RuntimeEnvironmentLogger(const char* apiName) : apiName_(apiName) {}

void RuntimeEnvironmentLogger::log(DelayLoggerInterface& queue) {
  quietly([&] {
    std::lock_guard<std::mutex> lock(mutex_);
    // The environment is logged once per value. setRuntimeEnvironment clears reported_ only when
    // the value actually changes.
    if (reported_) return;
    UsageEventDocument document;
    document.addString("runtime_environment", environment_.c_str());
    document.addString("runtime_environment_version", version_.c_str());
    document.addString("driver_api", apiName_.c_str());
    queue.log(events::kRuntimeEnvironment, document.text());
    reported_ = true;
  });
}

void RuntimeEnvironmentLogger::setRuntimeEnvironment(const char* environment, const char* version) {
  quietly([&] {
    // The new values are built before the lock is taken. A null argument is treated as an empty
    // string.
    std::string e = environment ? environment : "";
    std::string v = version ? version : "";
    std::lock_guard<std::mutex> lock(mutex_);
    // Setting the same pair again keeps reported_ as it is, so a repeated setup produces no
    // duplicate event.
    if (e == environment_ && v == version_) return;
    environment_ = std::move(e);
    version_ = std::move(v);
    reported_ = false;
  });
}

InstrumentLogger::InstrumentLogger(const char* apiName) : apiName_(apiName) {}

void InstrumentLogger::log(const char* model, const char* serialNumber, bool volatileSimulation,
                           bool simulated, DelayLoggerInterface& queue) {
  quietly([&] {
    std::lock_guard<std::mutex> lock(mutex_);
    // The deduplication key is the whole tuple. A null model and an empty model compare equal, and
    // the same instrument under a different simulation flag counts as new.
    auto record = std::make_tuple(std::string(model ? model : ""),
                                  std::string(serialNumber ? serialNumber : ""), volatileSimulation,
                                  simulated);
    if (!reported_.insert(std::move(record)).second) return;
    UsageEventDocument document;
    document.addString("instrument_model_name", model);
    document.addString("instrument_serial_number", serialNumber);
    // volatileSimulation takes precedence. Both flags true gives "volatile_simulation".
    document.addString("instrument_simulation_type", volatileSimulation ? "volatile_simulation"
                                                     : simulated        ? "persistent_simulation"
                                                                        : "not_simulated");
    document.addString("driver_api", apiName_.c_str());
    queue.log(events::kInstrumentUsed, document.text());
  });
}

FunctionLogger::FunctionLogger(const char* apiName) : apiName_(apiName) {}

void FunctionLogger::log(const char* functionName, DelayLoggerInterface& queue) {
  quietly([&] {
    std::lock_guard<std::mutex> lock(mutex_);
    // Each distinct function name is reported once for the life of this logger.
    if (!reported_.insert(functionName).second) return;
    UsageEventDocument document;
    document.addString("function_name", functionName);
    document.addString("driver_api", apiName_.c_str());
    queue.log(events::kDriverFunctionInvoked, document.text());
  });
}

DVLPluginLogger::DVLPluginLogger(const char* apiName) : apiName_(apiName) {}

void DVLPluginLogger::log(const char* pluginLibrary, DelayLoggerInterface& queue) {
  // Unlike the other loggers, there is no deduplication and no quietly wrapper: every call queues
  // an event.
  UsageEventDocument document;
  document.addString("dvl_plugin", pluginLibrary);
  document.addString("driver_api", apiName_.c_str());
  queue.log(events::kDvlPlugin, document.text());
}

AttributeLogger<int>::AttributeLogger(std::set<int32_t> tracked, const char* apiName)
    : tracked_(std::move(tracked)), apiName_(apiName) {}

void AttributeLogger<int>::log(int32_t attributeId, int value, DelayLoggerInterface& queue) {
  quietly([&] {
    std::lock_guard<std::mutex> lock(mutex_);
    // Attributes outside the set given at construction are ignored entirely.
    if (tracked_.count(attributeId) == 0) return;
    auto pair = std::make_pair(attributeId, value);
    // Both searches are linear over small vectors. A repeated (attribute, value) pair is dropped
    // before any counting happens.
    if (std::find(reported_.begin(), reported_.end(), pair) != reported_.end()) return;
    auto counter = std::find_if(counters_.begin(), counters_.end(),
                                [&](const auto& c) { return c.first == attributeId; });
    if (counter == counters_.end()) {
      counters_.emplace_back(attributeId, 0u);
      counter = counters_.end() - 1;
    }
    // Each attribute reports at most kMaxValuesPerAttribute distinct values. Once it reaches the
    // limit, new values are neither recorded nor counted.
    if (counter->second >= kMaxValuesPerAttribute) return;
    reported_.push_back(pair);
    ++counter->second;
    UsageEventDocument document;
    document.addInt("attribute_id", attributeId);
    document.addInt("attribute_value", value);
    document.addString("driver_api", apiName_.c_str());
    queue.log(events::kDriverAttributeSet, document.text());
  });
}

// --- The graphical host ----------------------------------------------------------------------

namespace {

using AppFn = void* (*)();
using FlagFn = int32_t (*)(void*);
using VersionFn = uint32_t (*)(void*);

// The host's functions are looked up on the main program, where the host defines them.
void* hostSymbol(const char* name) {
  // dlopen with a null name gives a handle to the main program. It is opened once and then reused
  // for every lookup.
  static void* program = dlopen(nullptr, RTLD_NOW);
  return program ? dlsym(program, name) : nullptr;
}

}  // namespace

const char* QuiveraEnvironmentGetter::kindText(bool runTime, bool fullRunTime, bool boundApp,
                                               bool topLevel) {
  // Only these five combinations of the four flags have names. Any other combination, such as all
  // four true, falls through to the unknown kind.
  if (runTime && !fullRunTime && boundApp) return "Quivera Built Application w/ Run Time Engine";
  if (runTime && !fullRunTime && !boundApp && !topLevel) return "Quivera Run Time Engine";
  if (!runTime && fullRunTime && boundApp)
    return "Quivera Built Application w/ Full Featured Run Time Engine";
  if (!runTime && fullRunTime && !boundApp && !topLevel)
    return "Quivera Full Featured Run Time Engine";
  if (!runTime && !fullRunTime && !boundApp && topLevel) return "Quivera Editor";
  return "Quivera (unknown)";
}

std::string QuiveraEnvironmentGetter::versionText(uint32_t v) {
  const char* stage;
  // Bits 12 to 15 choose the letter: 2 gives d, 4 gives a, 6 gives b, and 8 gives f. Any other
  // value makes the whole version "unknown".
  switch ((v >> 12) & 0xF) {
    case 2: stage = "d"; break;
    case 4: stage = "a"; break;
    case 6: stage = "b"; break;
    case 8: stage = "f"; break;
    default: return "unknown";
  }
  // The nibbles are read as decimal digits. For example, 0x20108123 gives major 2*10+0 = 20, minor
  // 1, fix 0, stage f and build 1*100+2*10+3 = 123, so the result is "20.1.0f123".
  unsigned major = (v >> 28) * 10 + ((v >> 24) & 0xF);
  unsigned minor = (v >> 20) & 0xF;
  unsigned fix = (v >> 16) & 0xF;
  unsigned build = ((v >> 8) & 0xF) * 100 + ((v >> 4) & 0xF) * 10 + (v & 0xF);
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(fix) + stage +
         std::to_string(build);
}

std::string QuiveraEnvironmentGetter::getEnvironmentKind() {
  std::string kind = "Quivera (unknown)";
  auto top = reinterpret_cast<FlagFn>(hostSymbol("MGGetIsTopLevel"));
  auto bound = reinterpret_cast<FlagFn>(hostSymbol("MGGetIsBoundApp"));
  auto runTime = reinterpret_cast<FlagFn>(hostSymbol("MGGetIsRunTime"));
  auto full = reinterpret_cast<FlagFn>(hostSymbol("MGGetIsFullFeatureRunTime"));
  // All four host functions must exist. If any one is missing, the kind stays unknown and none of
  // them is called.
  if (!top || !bound || !runTime || !full) return kind;
  try {
    bool isTop = top(application_) != 0;
    bool isBound = bound(application_) != 0;
    bool isRunTime = runTime(application_) != 0;
    bool isFull = full(application_) != 0;
    kind = kindText(isRunTime, isFull, isBound, isTop);
  } catch (const std::exception&) {
  }
  return kind;
}

std::string QuiveraEnvironmentGetter::getEnvironmentVersion() {
  auto version = reinterpret_cast<VersionFn>(hostSymbol("MGGetAppEditorVersion"));
  if (!version) return "unknown";
  try {
    return versionText(version(application_));
  } catch (const std::exception&) {
    return "unknown";
  }
}

// --- Free functions --------------------------------------------------------------------------

void logDriverEnvironment(VersionLoggerInterface& versionLogger,
                          RuntimeEnvironmentLoggerInterface& environmentLogger,
                          DelayLoggerInterface& queue) {
  versionLogger.log(queue);
  environmentLogger.log(queue);
}

void logDriverEnvironmentFromQuivera(QuiveraEnvironmentGetter& getter,
                                     VersionLoggerInterface& versionLogger,
                                     RuntimeEnvironmentLoggerInterface& environmentLogger,
                                     DelayLoggerInterface& queue) {
  std::string version = getter.getEnvironmentVersion();
  std::string kind = getter.getEnvironmentKind();
  // The environment is set before logging. A changed environment therefore clears the reported
  // flag and gets logged again in the same call.
  environmentLogger.setRuntimeEnvironment(kind.c_str(), version.c_str());
  logDriverEnvironment(versionLogger, environmentLogger, queue);
}

void logFunctionInvoked(const char* functionName, FunctionLoggerInterface& logger,
                        DelayLoggerInterface& queue) {
  logger.log(functionName, queue);
}

void logAttributeSet(int32_t attributeId, int value, AttributeLoggerInterface<int>& logger,
                     DelayLoggerInterface& queue) {
  logger.log(attributeId, value, queue);
}

}  // namespace ceipdrivertools

namespace vexa {

ceipdrivertools::VersionLogger& getVersionLogger() {
  static ceipdrivertools::VersionLogger logger;
  return logger;
}

ceipdrivertools::RuntimeEnvironmentLogger& getRuntimeEnvironmentLogger() {
  static ceipdrivertools::RuntimeEnvironmentLogger logger("VEXA");
  return logger;
}

ceipdrivertools::FunctionLogger& getFunctionLogger() {
  static ceipdrivertools::FunctionLogger logger("VEXA");
  return logger;
}

ceipdrivertools::AttributeLogger<int>& getAttributeLogger() {
  static ceipdrivertools::AttributeLogger<int> logger(
      {VEXA_ATTR_P2P_ENABLED, VEXA_ATTR_DDC_ENABLED}, "VEXA");
  return logger;
}

ceipdrivertools::QuiveraEnvironmentGetter& getQuiveraEnvironmentGetter() {
  // The host application is looked up once, on the first call. If the host has no MGApp, the
  // getter holds a null application.
  static ceipdrivertools::QuiveraEnvironmentGetter getter([] {
    auto app = reinterpret_cast<ceipdrivertools::AppFn>(ceipdrivertools::hostSymbol("MGApp"));
    return app ? app() : nullptr;
  }());
  return getter;
}

}  // namespace vexa

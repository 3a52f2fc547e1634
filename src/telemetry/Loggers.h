// The usage-event loggers: each decides whether its event is due and queues it on the queue it is
// given. None throws. The process-wide instances are created on first use.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "telemetry/DelayLogger.h"
#include "vexa_version.h"

namespace ceipdrivertools {

constexpr const char* kDriverApiName = "VEXA";
constexpr const char* kDriverLibraryName = VEXA_LIBRARY_FILE_NAME;
constexpr const char* kDriverVersion = VEXA_VERSION_TEXT;

class VersionLoggerInterface {
 public:
  virtual ~VersionLoggerInterface() {}
  virtual void log(DelayLoggerInterface& queue) = 0;
};

// "DRIVER_PRODUCT_VERSION", once per logger.
class VersionLogger : public VersionLoggerInterface {
 public:
  void log(DelayLoggerInterface& queue) override;

 private:
  std::atomic<int32_t> reported_{0};
};

class RuntimeEnvironmentLoggerInterface {
 public:
  virtual void log(DelayLoggerInterface& queue) = 0;
  virtual ~RuntimeEnvironmentLoggerInterface() {}
  virtual void setRuntimeEnvironment(const char* environment, const char* version) = 0;
};

// "RUNTIME_ENVIRONMENT", once, and again after each change of environment or version.
class RuntimeEnvironmentLogger : public RuntimeEnvironmentLoggerInterface {
 public:
  explicit RuntimeEnvironmentLogger(const char* apiName = kDriverApiName);
  void log(DelayLoggerInterface& queue) override;
  void setRuntimeEnvironment(const char* environment, const char* version) override;

 private:
  std::mutex mutex_;
  bool reported_ = false;
  std::string apiName_;
  std::string environment_ = "unknown";
  std::string version_ = "unknown";
};

class InstrumentLoggerInterface {
 public:
  virtual ~InstrumentLoggerInterface() {}
  virtual void log(const char* model, const char* serialNumber, bool volatileSimulation,
                   bool simulated, DelayLoggerInterface& queue) = 0;
};

// "INSTRUMENT_USED", once per distinct (model, serial, volatile, simulated).
class InstrumentLogger : public InstrumentLoggerInterface {
 public:
  explicit InstrumentLogger(const char* apiName = kDriverApiName);
  void log(const char* model, const char* serialNumber, bool volatileSimulation, bool simulated,
           DelayLoggerInterface& queue) override;

 private:
  std::string apiName_;
  std::mutex mutex_;
  std::set<std::tuple<std::string, std::string, bool, bool>> reported_;
};

class FunctionLoggerInterface {
 public:
  virtual ~FunctionLoggerInterface() {}
  virtual void log(const char* functionName, DelayLoggerInterface& queue) = 0;
};

// "DRIVER_FUNCTION_INVOKED", once per name text (by its address: callers pass their own constant).
class FunctionLogger : public FunctionLoggerInterface {
 public:
  explicit FunctionLogger(const char* apiName = kDriverApiName);
  void log(const char* functionName, DelayLoggerInterface& queue) override;

 private:
  std::string apiName_;
  std::mutex mutex_;
  std::set<const char*> reported_;
};

class DVLPluginLoggerInterface {
 public:
  virtual void log(const char* pluginLibrary, DelayLoggerInterface& queue) = 0;
  virtual ~DVLPluginLoggerInterface() {}
};

// "DVL_PLUGIN", on every call.
class DVLPluginLogger : public DVLPluginLoggerInterface {
 public:
  explicit DVLPluginLogger(const char* apiName = kDriverApiName);
  void log(const char* pluginLibrary, DelayLoggerInterface& queue) override;

 private:
  std::string apiName_;
};

template <class T>
class AttributeLoggerInterface {
 public:
  virtual ~AttributeLoggerInterface() {}
  virtual void log(int32_t attributeId, T value, DelayLoggerInterface& queue) = 0;
};

template <class T>
class AttributeLogger;

// "DRIVER_ATTRIBUTE_SET" for tracked identifiers: each (identifier, value) once, at most
// kMaxValuesPerAttribute values per identifier.
template <>
class AttributeLogger<int> : public AttributeLoggerInterface<int> {
 public:
  static constexpr uint32_t kMaxValuesPerAttribute = 8;

  AttributeLogger(std::set<int32_t> tracked, const char* apiName = kDriverApiName);
  void log(int32_t attributeId, int value, DelayLoggerInterface& queue) override;

 private:
  std::mutex mutex_;
  std::set<int32_t> tracked_;
  std::vector<std::pair<int32_t, uint32_t>> counters_;
  std::string apiName_;
  std::vector<std::pair<int32_t, int>> reported_;
};

// Asks the graphical host (its MG* functions, looked up on the main program) what runs us.
// A missing function leaves "Quivera (unknown)" / "unknown".
class QuiveraEnvironmentGetter {
 public:
  explicit QuiveraEnvironmentGetter(void* application) noexcept : application_(application) {}
  virtual ~QuiveraEnvironmentGetter() {}
  virtual std::string getEnvironmentKind();
  virtual std::string getEnvironmentVersion();

  // The text of a packed host version word ("23.0.1f5"), or "unknown" for an unknown stage.
  static std::string versionText(uint32_t word);
  // The kind for the four host flags.
  static const char* kindText(bool runTime, bool fullRunTime, bool boundApp, bool topLevel);

 private:
  void* application_;
};

void logDriverEnvironment(VersionLoggerInterface& versionLogger,
                          RuntimeEnvironmentLoggerInterface& environmentLogger,
                          DelayLoggerInterface& queue);
void logDriverEnvironmentFromQuivera(QuiveraEnvironmentGetter& getter,
                                     VersionLoggerInterface& versionLogger,
                                     RuntimeEnvironmentLoggerInterface& environmentLogger,
                                     DelayLoggerInterface& queue);
void logFunctionInvoked(const char* functionName, FunctionLoggerInterface& logger,
                        DelayLoggerInterface& queue);
void logAttributeSet(int32_t attributeId, int value, AttributeLoggerInterface<int>& logger,
                     DelayLoggerInterface& queue);

}  // namespace ceipdrivertools

namespace vexa {
ceipdrivertools::VersionLogger& getVersionLogger();
ceipdrivertools::RuntimeEnvironmentLogger& getRuntimeEnvironmentLogger();
ceipdrivertools::FunctionLogger& getFunctionLogger();
ceipdrivertools::AttributeLogger<int>& getAttributeLogger();
ceipdrivertools::QuiveraEnvironmentGetter& getQuiveraEnvironmentGetter();
}  // namespace vexa

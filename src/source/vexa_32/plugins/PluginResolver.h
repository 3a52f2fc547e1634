// Chooses the plug-in that serves a resource before any session exists.
//
// A list of resources ("DevA,DevB") goes to the remote-session plug-in (key 1) or the channel
// expansion plug-in (key 2); a simulated device named by DriverSetup Model/BoardType to the
// model's plug-in; any other single resource is looked up in system configuration and goes to its
// own plug-in, or to key 1 for a debug session or a remote-capable device. Every time a device's
// own plug-in is chosen the device is reported as INSTRUMENT_USED on the caller's usage queue.
//
// Failures are thrown (zuerr::Exception unless noted), stamped for "mxlator_vexa":
//   a list item that fails the name check        the check's code (empty item 0xBFFA9085)
//   a list item not present in configuration     0xBFFF0011 line 134, usage
//                                                kUsageTypeInvalidIdentifier = whole name
//   list devices whose debug settings differ     0xBFFA8BF0, kUsageTypeDevice for both
//   a simulated Model/BoardType without plug-in  0xBFFA402F line 162
//   a single unknown resource, not simulated     0xBFFF0011 line 293, usage
//                                                kUsageTypeInvalidIdentifier = the name
//   several present devices under one name       0xBFFA9175, kUsageTypeRequestedDeviceName
//   simulated, empty name, two ResourceName      0xBFFF0011 line 352
//   a property read the configuration refuses    sysapicpp::HResultException
// A real device whose identifier the model table lacks resolves to key 0.
#pragma once

#include <string>
#include <vector>

#include "miSysAPIAccessor/getDebugSessionSettings/getDebugSessionSettings.h"
#include "miSysAPIAccessor/sysAPIFrameworkLoader/SysAPIFrameworkLoader.h"
#include "miivi/utility/OptionStringInformation.h"
#include "source/vexa_32/driversetupparser/DuvidDriverSetupParser.h"
#include "source/vexa_32/plugins/PluginTables.h"
#include "telemetry/Loggers.h"

namespace vexa {

// The debug-session settings (all three on) a device must show to be served remotely; set by the
// library's start-up.
extern misysapiaccessor::DebugSessionSettings remoteCapableDebugSessionSettings;

class PluginResolverInterface {
 public:
  virtual ~PluginResolverInterface() {}
  // resolve with slaveServer read from the DriverSetup tag SlaveServer (false when absent).
  virtual vexaPlugins::PluginKey resolveForResource(
      miivi::OptionStringInformationInterface& info, DuvidDriverSetupParser& setup,
      bool allowRemotePlugin, ceipdrivertools::DelayLoggerInterface* usageLogger) = 0;
  // setup must already hold the session's DriverSetup. usageLogger may be null (nothing queued).
  virtual vexaPlugins::PluginKey resolve(miivi::OptionStringInformationInterface& info,
                                         DuvidDriverSetupParser& setup, bool slaveServer,
                                         bool allowRemotePlugin,
                                         ceipdrivertools::DelayLoggerInterface* usageLogger) = 0;
  // The key of the gRPC plug-in.
  virtual vexaPlugins::PluginKey getGrpcPluginKey() = 0;
};

class PluginResolver : public PluginResolverInterface {
 public:
  // Neither argument is owned; framework must outlive the resolver.
  PluginResolver(ceipdrivertools::InstrumentLoggerInterface& instrumentLogger,
                 misysapiaccessor::FrameworkHandle* framework);
  ~PluginResolver() override;
  PluginResolver(const PluginResolver&) = delete;
  PluginResolver& operator=(const PluginResolver&) = delete;

  vexaPlugins::PluginKey resolveForResource(
      miivi::OptionStringInformationInterface& info, DuvidDriverSetupParser& setup,
      bool allowRemotePlugin, ceipdrivertools::DelayLoggerInterface* usageLogger) override;
  vexaPlugins::PluginKey resolve(miivi::OptionStringInformationInterface& info,
                                 DuvidDriverSetupParser& setup, bool slaveServer,
                                 bool allowRemotePlugin,
                                 ceipdrivertools::DelayLoggerInterface* usageLogger) override;
  vexaPlugins::PluginKey getGrpcPluginKey() override { return 7; }

  const std::string& getSearchTarget() const noexcept { return searchTarget; }

 private:
  void lookUpDevice(const std::string& resourceName, bool simulate, uint32_t& productId,
                    std::string& serialNumber, sysapicpp::BagHandle& bag);
  void requireConfiguredDevice(const std::string& resourceName, sysapicpp::BagHandle& bag);
  bool allDevicesConfigured(const std::vector<std::string>& names);
  bool isRemoteCapable(const std::vector<std::string>& names);
  vexaPlugins::PluginKey devicePluginKey(uint32_t productId, const std::string& serialNumber,
                                         bool volatileSimulation, bool persistentSimulation,
                                         ceipdrivertools::DelayLoggerInterface* usageLogger);
  void checkSimulatedResourceNames(const std::string& resourceName, DuvidDriverSetupParser& setup);

  std::string searchTarget;
  ceipdrivertools::InstrumentLoggerInterface* instrumentLogger;
  misysapiaccessor::FrameworkHandle* framework;
};

// The process-wide resolver, built on first use. When the system-configuration framework cannot
// be instantiated the failure is thrown and the next call tries again.
PluginResolverInterface& getPluginResolver();

}  // namespace vexa

/*
 * Turns a resource name and the session's DriverSetup into a plug-in key. resolve splits the name
 * on commas and handles lists with a name check per item plus configuration checks. A single name
 * goes either through the model table (simulated with Model, BoardType or an empty name) or
 * through lookUpDevice, which reads the product identifier and serial number from the
 * system-configuration bag found under searchTarget. allDevicesConfigured and isRemoteCapable
 * reuse lookUpDevice for each name and turn its throw into false, and devicePluginKey is the one
 * place that reports the device to the instrument logger and maps its identifier to a key.
 */
#include "source/vexa_32/plugins/PluginResolver.h"

#include <cstring>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "foundation/zucheckname/splitCommaSeparated.h"
#include "foundation/zucheckname/zucheckname.h"
#include "foundation/zuhtl/BasicString.h"
#include "miSysAPIAccessor/sysAPIPropertyBagRetriever/SysAPIPropertyBagRetriever.h"

namespace vexa {
namespace {

constexpr const char* kFile = "source/vexa_32/plugins/PluginResolver";
constexpr const char* kInvalidResource = "((-2147483647L-1)+0x3FFF0011L)";
constexpr int32_t kInvalidResourceCode = static_cast<int32_t>(0xBFFF0011u);
constexpr int32_t kNoModelPluginCode = static_cast<int32_t>(0xBFFA402Fu);
constexpr int32_t kSettingsDifferCode = static_cast<int32_t>(0xBFFA8BF0u);

const zuerr::SourceLocation kListNotConfigured{kFile, 134, VEXA_COMPONENT, kInvalidResource};
const zuerr::SourceLocation kNoModelPlugin{kFile, 162, VEXA_COMPONENT,
                                           "((((-2147483647L-1) + 0x3FFA0000L) + 0x4000) + 47L)"};
const zuerr::SourceLocation kDeviceNotConfigured{kFile, 293, VEXA_COMPONENT, kInvalidResource};
const zuerr::SourceLocation kSeveralResourceNames{kFile, 352, VEXA_COMPONENT, kInvalidResource};

constexpr uint32_t kTagProductId = 0x1005000;
constexpr uint32_t kTagSerialNumber = 0x1007000;
// Row 2 of the model table (PXIe 3470): the device a simulated session without configuration
// entry stands for.
constexpr size_t kSimulatedDefaultRow = 2;

// Throws code with a status that opens the translator's ordered data but adds no usage entry;
// being noreturn, callers need no statement after it.
[[noreturn]] void raise(int32_t code, const zuerr::SourceLocation& location) {
  zuerr::throwError(code, location, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

// Like raise, but always with the invalid-resource code, and the offending name is attached as the
// invalid-identifier usage so the message can show it.
[[noreturn]] void raiseInvalidIdentifier(const zuerr::SourceLocation& location,
                                         const std::string& name) {
  zuerr::throwError(kInvalidResourceCode, location, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeInvalidIdentifier", name.c_str());
  });
}

}  // namespace

// searchTarget is built once from the expert list, so experts "a,b" would give "//localhost/a,b";
// every retriever this class builds searches that target.
PluginResolver::PluginResolver(ceipdrivertools::InstrumentLoggerInterface& logger,
                               misysapiaccessor::FrameworkHandle* frameworkHandle)
    : searchTarget(std::string("//localhost/") + getExpertNames()),
      instrumentLogger(&logger),
      framework(frameworkHandle) {}

PluginResolver::~PluginResolver() = default;

vexaPlugins::PluginKey PluginResolver::resolveForResource(
    miivi::OptionStringInformationInterface& info, DuvidDriverSetupParser& setup,
    bool allowRemotePlugin, ceipdrivertools::DelayLoggerInterface* usageLogger) {
  // A missing SlaveServer tag counts as false, so only an explicit tag changes what resolve
  // chooses.
  const bool slaveServer = setup.getSlaveServer().value_or(false);
  return resolve(info, setup, slaveServer, allowRemotePlugin, usageLogger);
}

vexaPlugins::PluginKey PluginResolver::resolve(miivi::OptionStringInformationInterface& info,
                                               DuvidDriverSetupParser& setup, bool slaveServer,
                                               bool allowRemotePlugin,
                                               ceipdrivertools::DelayLoggerInterface* usageLogger) {
  const bool debugSession = setup.getDebugSession().value_or(false);
  const bool simulate = info.isSimulated();
  const std::string& resourceName = info.getResourceName();
  // Computed before the comma test because the single-name path below also hands items to
  // isRemoteCapable.
  const std::vector<std::string> items = splitCommaSeparated(resourceName.c_str(), true);

  // A comma anywhere makes the name a list; this branch never consults a device's own plug-in and
  // returns only key 1 or 2.
  if (resourceName.find(',') != std::string::npos) {
    for (const std::string& item : items) {
      zuerr::ThrowingStatus check;  // raises the first failing item at the end of this scope
      zucheckname::checkName(item.c_str(), false, check);
    }
    // Order matters: a debug session with remote allowed wins before simulation, and simulation
    // wins before the configuration check, so a simulated list needs no configured devices.
    if (debugSession && allowRemotePlugin) return 1;
    if (simulate) return 2;
    if (!allDevicesConfigured(items)) raiseInvalidIdentifier(kListNotConfigured, resourceName);
    const bool remote = isRemoteCapable(items);
    // Example: remote allowed, not a slave server, and every device configured with the
    // remote-capable settings gives 1; any one of these false gives 2.
    return allowRemotePlugin && !slaveServer && remote ? 1 : 2;
  }

  // A simulated non-empty name with neither Model nor BoardType falls through to lookUpDevice
  // below instead.
  if (simulate) {
    checkSimulatedResourceNames(resourceName, setup);
    const std::optional<std::string> model = setup.getModel();
    const std::optional<std::string> bus = setup.getBoardType();
    if (model || bus || resourceName.empty()) {
      // Absent tags pass as empty text, so an empty name with neither tag picks row 0 of the model
      // table.
      const uint32_t productId =
          productIdForModel(model ? model->c_str() : "", bus ? bus->c_str() : "");
      const vexaPlugins::PluginKey key = devicePluginKey(productId, "0", true, true, usageLogger);
      // Key 0 comes when productIdForModel matched no row (identifier 0) or the row's key is 0;
      // here it is raised, whereas a real device with key 0 is returned as 0.
      if (key == 0) raise(kNoModelPluginCode, kNoModelPlugin);
      return key;
    }
  }

  uint32_t productId = 0;
  std::string serialNumber;
  {
    // The bag lives only in this block; lookUpDevice copies what is needed into productId and
    // serialNumber.
    sysapicpp::BagHandle bag = misysapiaccessor::newEmptyBag();
    lookUpDevice(resourceName, simulate, productId, serialNumber, bag);
  }
  // A slave server always takes the device's own plug-in, even for a debug session or a
  // remote-capable device, and reports the configured serial number even when simulated.
  if (slaveServer) return devicePluginKey(productId, serialNumber, false, simulate, usageLogger);
  if (debugSession && allowRemotePlugin) return 1;
  // Simulated single names are reported with serial "0", volatile simulation off and persistent
  // simulation on.
  if (simulate) return devicePluginKey(productId, "0", false, true, usageLogger);
  // Reached only for a real device outside the debug-and-remote case; isRemoteCapable repeats the
  // configuration lookup for the one item.
  const bool remote = isRemoteCapable(items);
  if (allowRemotePlugin && remote) return 1;
  return devicePluginKey(productId, serialNumber, false, false, usageLogger);
}

// Fills productId and serialNumber from the bag found under resourceName. A real device that is
// not found throws the invalid-identifier error; a simulated one falls back to the default model
// row with serial "0", so simulation never needs a configuration entry.
void PluginResolver::lookUpDevice(const std::string& resourceName, bool simulate,
                                  uint32_t& productId, std::string& serialNumber,
                                  sysapicpp::BagHandle& bag) {
  misysapiaccessor::SysAPIPropertyBagRetriever retriever(framework, searchTarget,
                                                         ivierrors::kDeviceNotFound);
  if (retriever.findPropertyBag(resourceName, bag)) {
    productId = bag.getUInt32(kTagProductId);
    serialNumber = bag.getString(kTagSerialNumber);
    return;
  }
  if (!simulate) raiseInvalidIdentifier(kDeviceNotConfigured, resourceName);
  productId = kModelTable[kSimulatedDefaultRow].productId;
  serialNumber = "0";
}

// Only the throw for a missing device matters here; the identifier and serial number are read and
// then dropped.
void PluginResolver::requireConfiguredDevice(const std::string& resourceName,
                                             sysapicpp::BagHandle& bag) {
  uint32_t productId = 0;
  std::string serialNumber;
  lookUpDevice(resourceName, false, productId, serialNumber, bag);
}

// Stops at the first failing name, and any zuerr::Exception from the lookup counts as not
// configured, not only a missing device; an empty list gives true.
bool PluginResolver::allDevicesConfigured(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    sysapicpp::BagHandle bag = misysapiaccessor::newEmptyBag();
    try {
      requireConfiguredDevice(name, bag);
    } catch (const zuerr::Exception&) {
      return false;
    }
  }
  return true;
}

// Both the configuration check and the settings read must pass; the settings read is given the
// differ code, and nothing here catches what it throws, so disagreeing devices fail the call
// instead of giving false.
bool PluginResolver::isRemoteCapable(const std::vector<std::string>& names) {
  if (!allDevicesConfigured(names)) return false;
  misysapiaccessor::SysAPIPropertyBagRetriever retriever(framework, searchTarget,
                                                         ivierrors::kDeviceNotFound);
  const misysapiaccessor::DebugSessionSettings settings =
      misysapiaccessor::getDebugSessionSettings(names, retriever, kSettingsDifferCode);
  // The settings must equal the process-wide value exactly; any one setting off gives false.
  return settings == remoteCapableDebugSessionSettings;
}

// ThrowingStatus throws a display-name failure at the end of its block, before anything is logged.
// Example: a row with bus "PXIe" and model "X" gives "ZU PXIe-X", logged as "PXIe-X". An unknown
// identifier gives an empty name, which is still logged when usageLogger is set, and key 0.
vexaPlugins::PluginKey PluginResolver::devicePluginKey(
    uint32_t productId, const std::string& serialNumber, bool volatileSimulation,
    bool persistentSimulation, ceipdrivertools::DelayLoggerInterface* usageLogger) {
  zuhtl::String name;
  {
    zuerr::ThrowingStatus status;
    getProductDisplayName(productId, name, status);
  }
  if (std::strncmp(name.c_str(), "ZU ", 3) == 0) name.erase(0, 3);
  if (usageLogger)
    instrumentLogger->log(name.c_str(), serialNumber.c_str(), volatileSimulation,
                          persistentSimulation, *usageLogger);
  return pluginKeyForProductId(productId);
}

void PluginResolver::checkSimulatedResourceNames(const std::string& resourceName,
                                                 DuvidDriverSetupParser& setup) {
  if (!resourceName.empty()) return;
  if (setup.getResourceNames().size() >= 2) raise(kInvalidResourceCode, kSeveralResourceNames);
}

// Each static is built once, in this order, and statics are destroyed in reverse order, so logger
// and loader outlive the resolver that holds them without owning them.
PluginResolverInterface& getPluginResolver() {
  static ceipdrivertools::InstrumentLogger logger(ceipdrivertools::kDriverApiName);
  static misysapiaccessor::SysAPIFrameworkLoader loader(getExpertNames());
  // A throwing initialiser leaves the static unbuilt: the next call tries again.
  static PluginResolver resolver(logger, loader.getFramework());
  return resolver;
}

}  // namespace vexa

// Loads, binds and initialises the plug-in of a key, and the process-wide plug-in cache.
//
// create(key) fails with a zuerr::Exception:
//   no plug-in table row for the key        0xBFFA4022  nothing loaded
//   the library cannot be opened            0xBFFA9170  usage kUsageTypeLibraryName = the file,
//                                                       "nested_error": [the loader's record with
//                                                       its "code"]
//   no SetCloseFunctionPointer              0xBFFA0011  library stays loaded, object deleted
//   SetCloseFunctionPointer answers < 0     that code   library stays loaded, object deleted
// A warning from SetCloseFunctionPointer is left in the IVI engine's error information of
// VI_NULL and the plug-in is returned. Every load reports DVL_PLUGIN.
#pragma once

#include "source/vexa_32/plugins/Multiton.h"
#include "source/vexa_32/plugins/PluginTables.h"
#include "telemetry/CeipInterface.h"
#include "telemetry/Loggers.h"
#include "vexa.h"
#include "vexa_32/wrapforge_dvl_plugin/Plugin.h"

namespace vexa {

// The address every plug-in is handed through SetCloseFunctionPointer.
using CloseFunction = ViStatus (*)(ViSession);

namespace pluginerrors {
constexpr int32_t kNoPluginForKey = static_cast<int32_t>(0xBFFA4022u);
constexpr int32_t kErrorDllFailedToLoad = static_cast<int32_t>(0xBFFA9170u);
}  // namespace pluginerrors

class PluginFactory : public atut::FactoryInterface<vexaPlugins::PluginKey, Plugin> {
 public:
  // client: where the load events go; loadLogger: what they say.
  PluginFactory(zuceip_client_interface::CeipInterface& client,
                ceipdrivertools::DVLPluginLoggerInterface& loadLogger,
                CloseFunction closeFunction = &vexa_close) noexcept
      : client_(client), loadLogger_(loadLogger), closeFunction_(closeFunction) {}
  ~PluginFactory() override {}
  Plugin* create(const vexaPlugins::PluginKey& key) override;
  void destroy(Plugin* plugin) override;

 private:
  zuceip_client_interface::CeipInterface& client_;
  ceipdrivertools::DVLPluginLoggerInterface& loadLogger_;
  CloseFunction closeFunction_;
};

using PluginMultitonInterface =
    atut::MultitonInterface<atut::FactoryInterface<vexaPlugins::PluginKey, Plugin>>;
using PluginMultiton = atut::Multiton<atut::FactoryInterface<vexaPlugins::PluginKey, Plugin>>;

// The process-wide cache, built on first use; a failed build is tried again on the next call.
PluginMultitonInterface& getPluginMultiton();

}  // namespace vexa

/*
 * create turns a plug-in key into a ready Plugin in a fixed order: find the table row, load its
 * library, bind with the row's prefix, hand the plug-in the close function, then log the load.
 * Each failing step throws a zuerr::Exception through fail or failToLoad. getPluginMultiton wires
 * a logger, a factory and the cache together as function statics.
 */
#include "source/vexa_32/plugins/PluginFactory.h"

#include <dlfcn.h>

#include <memory>

#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "foundation/zudynlib/zudynlib.h"
#include "ivi_engine.h"
#include "telemetry/DelayLogger.h"
#include "telemetry/HackyCEIPForDrivers.h"

namespace vexa {
namespace {

static_assert(ivierrors::ERR_FUNCTION_NOT_SUPPORTED == IVI_ERROR_FUNCTION_NOT_SUPPORTED,
              "the engine's code for a function a plug-in lacks");

constexpr const char* kFile = "plugins/PluginFactory";

const zuerr::SourceLocation kNoRowLocation{kFile, 32, VEXA_COMPONENT,
                                           "((((-2147483647L-1) + 0x3FFA0000L) + 0x4000) + 34L)"};
const zuerr::SourceLocation kLoadLocation{kFile, 53, VEXA_COMPONENT,
                                          "zumxl::kErrorDllFailedToLoad"};
const zuerr::SourceLocation kCloseErrorLocation{kFile, 92, VEXA_COMPONENT, "error_"};
const zuerr::SourceLocation kNoCloseLocation{kFile, 98, VEXA_COMPONENT,
                                             "ivierrors::ERR_FUNCTION_NOT_SUPPORTED"};

[[noreturn]] void fail(int32_t code, const zuerr::SourceLocation& location) {
  zuerr::throwError(code, location, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

// 0xBFFA9170 naming the library, with the loader's record (and its code) nested.
[[noreturn]] void failToLoad(const char* library, zuerr::Status& load) {
  // The loader's code is written into its own record first, so the nested record carries "code" as
  // well.
  if (char* end = load.jsonAppendPoint(2)) jsonz_addInt(end, "code", load.code, load.grower());
  zuerr::throwError(pluginerrors::kErrorDllFailedToLoad, kLoadLocation, [&](zuerr::Status& status) {
    zuerr::OrderedDataWriter writer = zuerr::openOrderedData(zuerr::kTranslatorName, status);
    writer.addUsage("kUsageTypeLibraryName", library);
    char* cursor = jsonz_endObject(jsonz_endArray(writer.cursor));
    cursor = jsonz_beginArray(cursor, "nested_error", writer.grower);
    jsonz_addRawText(cursor, nullptr, load.json, writer.grower);
  });
}

}  // namespace

Plugin* PluginFactory::create(const vexaPlugins::PluginKey& key) {
  const PluginTableRow* row = findPluginTableRow(key);
  if (row == nullptr) fail(pluginerrors::kNoPluginForKey, kNoRowLocation);

  zuerr::Status load;
  // With these dlopen flags, symbols are resolved at load time and made visible to libraries
  // loaded later.
  void* library = zudynlib_load(row->library, RTLD_NOW | RTLD_GLOBAL, load);
  if (load.isError()) failToLoad(row->library, load);

  // binding is never checked afterwards, so a plug-in with gaps is still returned.
  zuerr::Status binding;  // missing names simply stay unavailable
  const char* p = row->symbolPrefix;
  std::unique_ptr<Plugin> plugin(
      new Plugin(library, p, "", p, "", p, "", p, "", p, "", p, "", p, "", p, "", p, "", binding));

  vexaInternalWrapperInterface& internal = plugin->getInternalWrapper();
  if (!internal.isSetCloseFunctionPointerAvailable()) {
    // The object is deleted before throwing; the library itself is not unloaded here.
    plugin.reset();
    fail(ivierrors::ERR_FUNCTION_NOT_SUPPORTED, kNoCloseLocation);
  }
  const ViStatus answer = internal.SetCloseFunctionPointer(closeFunction_);
  if (answer < 0) {
    plugin.reset();
    fail(answer, kCloseErrorLocation);
  }
  // A positive answer is only a warning: it is left in VI_NULL's error information and create
  // carries on.
  if (answer > 0) Ivi_SetErrorInfo(VI_NULL, VI_FALSE, answer, 0, VI_NULL);

  {
    // The queue of this load: its event reaches the client when the queue goes.
    ceipdrivertools::DelayLogger queue(client_);
    // The queue is destroyed at the end of this block, before the plug-in is handed out.
    loadLogger_.log(row->library, queue);
  }
  // Ownership goes to the caller, the cache, which later hands the object back to destroy.
  return plugin.release();
}

void PluginFactory::destroy(Plugin* plugin) { delete plugin; }

PluginMultitonInterface& getPluginMultiton() {
  static ceipdrivertools::DVLPluginLogger loadLogger("VEXA");
  static PluginFactory factory(getCeipClient(), loadLogger);
  // Statics are built in order on first call; if building the cache throws, the next call tries
  // again.
  static PluginMultiton cache(factory);
  return cache;
}

}  // namespace vexa

// SetQVRTTLSIndexHook: the graphical host tells libvexa its thread-local-storage index; the index
// is stored first (plug-ins loaded later read it while binding) and then handed to every plug-in
// already loaded, in key order, outside the cache lock.
#include "source/vexa_32/SetQVRTTLSIndexHook.h"

#include <vector>

#include "foundation/Export.h"
#include "source/vexa_32/plugins/PluginBinding.h"

namespace vexa {

void setQVRTTLSIndexHook(int32_t index, PluginMultitonInterface& (*getCache)()) noexcept {
  storeQVRTTLSIndex(index);
  try {
    std::vector<Plugin*> loaded = getCache().getAll();
    for (Plugin* plugin : loaded) plugin->applyQVRTTLSIndex();
  } catch (...) {
    // No cache to reach: the stored index is all there is, and the hook reports nothing.
  }
}

}  // namespace vexa

extern "C" VEXA_EXPORT void SetQVRTTLSIndexHook(ViInt32 index) {
  vexa::setQVRTTLSIndexHook(index, &vexa::getPluginMultiton);
}

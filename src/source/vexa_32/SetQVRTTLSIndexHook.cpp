// SetQVRTTLSIndexHook: the graphical host tells libvexa its thread-local-storage index; the index
// is stored first (plug-ins loaded later read it while binding) and then handed to every plug-in
// already loaded, in key order, outside the cache lock.
#include <vector>

#include "foundation/Export.h"
#include "source/vexa_32/plugins/PluginBinding.h"
#include "source/vexa_32/plugins/PluginFactory.h"

extern "C" VEXA_EXPORT void SetQVRTTLSIndexHook(ViInt32 index) {
  vexa::storeQVRTTLSIndex(index);
  try {
    std::vector<vexa::Plugin*> loaded = vexa::getPluginMultiton().getAll();
    for (vexa::Plugin* plugin : loaded) plugin->applyQVRTTLSIndex();
  } catch (...) {
    // No cache to reach: the stored index is all there is, and the hook reports nothing.
  }
}

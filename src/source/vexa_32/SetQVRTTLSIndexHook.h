// The body of the export SetQVRTTLSIndexHook, over the cache getter it is given.
#pragma once

#include <cstdint>

#include "source/vexa_32/plugins/PluginFactory.h"

namespace vexa {

// Stores the index, then tells every cached plug-in that exports SetQVRTTLSIndex, in key order.
// Lets nothing out: when the cache cannot be had, the stored index stays and the call returns.
void setQVRTTLSIndexHook(int32_t index, PluginMultitonInterface& (*getCache)()) noexcept;

}  // namespace vexa

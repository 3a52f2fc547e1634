// The exports that work without a session: the readiness questions, the process-wide language,
// the run-time environment and vexa_CancelFetch, and the plug-in lookup for a resource name.
//
// Failures of the readiness questions are recorded against VI_NULL (vexa_GetError(VI_NULL, ...)
// describes them):
//   null resource name                 0xBFFA0058, after the process-wide language was stored
//   the plug-in lacks the function     0xBFFA0011
//   anything the resolver or the plug-in cache raise, with their codes
#pragma once

#include <cstdint>

#include "miivi/iviwrapper/IviWrapperFactory.h"
#include "miivi/session/LanguageAccessor.h"
#include "source/vexa_32/driversetupparser/DuvidDriverSetupParser.h"
#include "source/vexa_32/plugins/PluginResolver.h"
#include "vexa_32/wrapforge_dvl_plugin/Plugin.h"

namespace vexa {

// Sets the process-wide language (the option string's Language, else *language; then the
// resource's configured Language when it has one), resolves the resource without the
// remote-session plug-in when allowRemotePlugin is false, and returns its plug-in from the cache
// (loaded on first use). The usage events of the resolution are dropped.
Plugin& findPluginForResource(DuvidDriverSetupParser& setup,
                              miivi::LanguageAccessorInterface& languages, const char* optionString,
                              bool allowRemotePlugin, const char* resourceName,
                              miivi::IviWrapperFactoryInterface& factory,
                              PluginResolverInterface& resolver, std::uint32_t* language);

}  // namespace vexa

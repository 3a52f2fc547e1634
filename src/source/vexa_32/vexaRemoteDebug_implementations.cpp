// The remote-control exports: three act on the remote-session plug-in (key 1) whatever sessions
// exist, one asks the plug-in that serves a resource for its open sessions. None looks a session
// up and none is traced; libvexa only forwards.
#include "foundation/Exception.h"
#include "foundation/Export.h"
#include "foundation/StatusCodes.h"
#include "source/vexa_32/ExportFrame.h"
#include "source/vexa_32/plugins/PluginFactory.h"
#include "source/vexa_32/sessionless/SessionlessCall.h"
#include "source/vexa_32/vexa_readiness_implementations.h"
#include "vexa.h"

namespace vexa {
namespace {

using namespace sessionless;

constexpr const char* kFile = "source/vexa_32/vexaRemoteDebug_implementations";
constexpr const char* kNotSupported = ivierrors::text::ERR_FUNCTION_NOT_SUPPORTED;
// The three session-level exports always use this key and never resolve a plug-in from a resource.
constexpr vexaPlugins::PluginKey kRemoteSessionPlugin = 1;

const zuerr::SourceLocation kAllocateServerMissing{kFile, 45, VEXA_COMPONENT, kNotSupported};
const zuerr::SourceLocation kFreeServerMissing{kFile, 64, VEXA_COMPONENT, kNotSupported};
const zuerr::SourceLocation kRevokeControlMissing{kFile, 84, VEXA_COMPONENT, kNotSupported};
const zuerr::SourceLocation kOpenSessionsMissing{kFile, 123, VEXA_COMPONENT, kNotSupported};

// Fetched from the multiton on each call, so the remote plug-in is obtained only when a remote
// export actually runs.
vexaRemoteDebugWrapperInterface& remoteFunctions() {
  return getPluginMultiton().get(kRemoteSessionPlugin)->getRemoteDebugWrapper();
}

// Runs call on the remote plug-in's functions; failures are described for vi.
template <class Call>
ViStatus onRemotePlugin(ViSession vi, Call&& call) noexcept {
  // Only the description uses vi; the plug-in is chosen by the fixed key, whatever vi holds.
  return frame::guarded(vi, [&]() -> ViStatus { return call(remoteFunctions()); });
}

}  // namespace
}  // namespace vexa

using namespace vexa;
using namespace vexa::sessionless;

extern "C" {

VEXA_EXPORT ViStatus vexa_AllocateServer(ViAddr pointer1, ViSession vi) {
  return onRemotePlugin(vi, [&](vexaRemoteDebugWrapperInterface& functions) {
    // Each export checks its own availability entry first, so a plug-in without the function
    // raises its own location and is never called.
    if (!functions.isAllocateServerAvailable()) frame::raiseNotSupported(kAllocateServerMissing);
    return functions.AllocateServer(pointer1, vi);
  });
}

VEXA_EXPORT ViStatus vexa_FreeServer(ViSession vi) {
  return onRemotePlugin(vi, [&](vexaRemoteDebugWrapperInterface& functions) {
    if (!functions.isFreeServerAvailable()) frame::raiseNotSupported(kFreeServerMissing);
    return functions.FreeServer(vi);
  });
}

VEXA_EXPORT ViStatus vexa_RevokeControl(ViSession vi, ViAddr pointer1) {
  return onRemotePlugin(vi, [&](vexaRemoteDebugWrapperInterface& functions) {
    if (!functions.isRevokeControlAvailable()) frame::raiseNotSupported(kRevokeControlMissing);
    return functions.RevokeControl(vi, pointer1);
  });
}

// The only remote export that chooses its plug-in from a resource; failures are described against
// VI_NULL.
VEXA_EXPORT ViStatus vexa_GetOpenSessionsInformation(ViConstString resourceName, ViAddr pointer1,
                                                     ViAddr pointer2, ViAddr pointer3) {
  return frame::guarded(VI_NULL, [&]() -> ViStatus {
    miivi::IviWrapperFactory factory;
    DuvidDriverSetupParser setup;
    PluginResolverInterface& resolver = getPluginResolver();
    miivi::LanguageAccessorInterface& languages = processLanguages();
    // Starts at 0, not at the host language; findPluginForResource may overwrite it, and the value
    // is not read afterwards.
    std::uint32_t language = 0;
    Plugin& plugin = findPluginForResource(setup, languages, "", false, resourceName, factory,
                                           resolver, &language);
    // Takes the remote-debug table of the resolved plug-in, not of key 1.
    vexaRemoteDebugWrapperInterface& functions = plugin.getRemoteDebugWrapper();
    if (!functions.isGetOpenSessionsInformationAvailable())
      frame::raiseNotSupported(kOpenSessionsMissing);
    return functions.GetOpenSessionsInformation(resourceName, pointer1, pointer2, pointer3);
  });
}

}  // extern "C"

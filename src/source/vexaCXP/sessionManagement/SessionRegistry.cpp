/*
 * Binds the registry templates to Session. getSessionRegistry and getLanguageAccessor hand out the
 * process-wide objects built on first use, and takeSessionFromRegistry removes a handle's session
 * under the take mutex and returns it.
 */
#include "source/vexaCXP/sessionManagement/SessionRegistry.h"

#include "source/vexaCXP/session/Session.h"

namespace vexacxp {

miivi::SessionRegistry<Session>& getSessionRegistry() {
  return registry::sessionRegistryOf<Session>();
}

miivi::LanguageAccessor<Session>& getLanguageAccessor() {
  return registry::languageAccessorOf<Session>();
}

zuhtl::SharedPtr<Session> takeSessionFromRegistry(ViSession vi) {
  return registry::takeFrom(getSessionRegistry(), vi);
}

}  // namespace vexacxp

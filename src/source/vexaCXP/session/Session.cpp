/*
 * Assembles a multi-instrument session from its ready-made components and forwards its lifecycle
 * hooks. The constructor moves each component into a member and hands the IVI engine wrapper's raw
 * pointer to the miivi::Session base. Only once everything is in place does it tell the
 * remote-session manager that the session exists. beforeCall and beforeClose forward to the
 * remote-session manager, and closeChildSessions forwards to the child-session manager, with
 * nothing added.
 */
#include "source/vexaCXP/session/Session.h"

#include <utility>

namespace vexacxp {

// The initializer list follows the member order in Session.h, which is the order C++ initialises
// them in whatever the list says. iviWrapper.release() empties its holder and passes the raw
// pointer to the base, so the unique_ptr no longer deletes it. In the body, this-> is needed
// because the parameter remoteSessionManager shadows the member and is already empty after the
// move.
Session::Session(const vexa_wrapper::VexaLibraryInterface& library,
                 const ivi_wrapper::IVILibraryInterface& iviLibrary,
                 std::unique_ptr<miivi::IviWrapperInterface> iviWrapper,
                 std::unique_ptr<cxp::ChildSessionManagerInterface> childSessionManager,
                 std::unique_ptr<cxp::StatusesHandlerInterface> statusesHandler,
                 std::unique_ptr<RemoteSessionManager> remoteSessionManager,
                 std::unique_ptr<cxp::MigratableTriggerMasterInterface> triggerMaster,
                 std::unique_ptr<StateManager> stateManager,
                 const zumeld_wrapper::ZUMeldLibraryInterface& meldLibrary,
                 std::unique_ptr<MeldStatusHandler> meldStatusHandler,
                 std::unique_ptr<vexaautosetup::AutoSetupInterface> autoSetup,
                 std::unique_ptr<ImporterExporterFactory> importerExporterFactory, ViSession vi,
                 std::unique_ptr<cxp::RepCapResolverInterface> channelResolver,
                 std::unique_ptr<cxp::ChannelNameGetterInterface> channelNameGetter,
                 DispatchTargetSelectors&& selectors, ChannelNameTables repCapInfos,
                 std::uint32_t language, bool openedThroughQuivera, bool firstDebugFlag,
                 bool secondDebugFlag)
    : miivi::Session(iviWrapper.release(), language, openedThroughQuivera),
      library(library),
      iviLibrary(iviLibrary),
      repCapInfos(std::move(repCapInfos)),
      childSessionManager(std::move(childSessionManager)),
      statusesHandler(std::move(statusesHandler)),
      remoteSessionManager(std::move(remoteSessionManager)),
      triggerMaster(std::move(triggerMaster)),
      stateManager(std::move(stateManager)),
      meldLibrary(meldLibrary),
      meldStatusHandler(std::move(meldStatusHandler)),
      autoSetup(std::move(autoSetup)),
      importerExporterFactory(std::move(importerExporterFactory)),
      vi(vi),
      channelResolver(std::move(channelResolver)),
      channelNameGetter(std::move(channelNameGetter)),
      selectors(std::move(selectors)) {
  // Last: a throw here unwinds the members above in reverse order, as the destructor would.
  this->remoteSessionManager->sessionCreated(firstDebugFlag, secondDebugFlag);
}

// Defaulted, so the destructor does nothing beyond the members' and the bases' own destructors.
Session::~Session() = default;

// A plain forward; whatever must happen before each call lives in the remote-session manager.
void Session::beforeCall() { remoteSessionManager->beforeCall(); }

void Session::beforeClose() { remoteSessionManager->beforeClose(); }

// A plain forward; which child closes first and which failure is reported are decided by the
// child-session manager.
void Session::closeChildSessions() { childSessionManager->closeChildSessions(); }

}  // namespace vexacxp

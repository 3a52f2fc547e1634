/*
 * Builds one multi-instrument session from a comma-separated resource list and closes it again.
 * create converts its texts to UTF-8 and gets per-instrument channel tables and a resolver from
 * makeInstrumentTable. It then opens the children, gathers their channel names, and wires the
 * trigger master, selectors, state manager, auto-setup, status handlers and import/export factory.
 * Only after that does it check that every child reports the same product code. Each component
 * sits in a unique_ptr until it is moved into the Session, so a throw at any step destroys what
 * was built so far. Registering is the last step of create; close undoes it by taking the session
 * out of the registry first.
 */
#include "source/vexaCXP/sessionManagement/SessionFactory.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cxp/attribute/AttributeAccessor.h"
#include "cxp/error/DispatchStatusesHandler.h"
#include "cxp/error/MeldStatusHandler.h"
#include "cxp/impexp/ImporterExporterFactory.h"
#include "cxp/resolver/FullyQualifiedChannelResolver.h"
#include "cxp/session/ChildSessionManager.h"
#include "cxp/session/SessionStateManager.h"
#include "cxp/session/SessionStateTransition.h"
#include "cxp/utilities/ChannelNameGetter.h"
#include "cxp/utilities/channelListUtilities.h"
#include "cxp/utilities/resourceValidations.h"
#include "cxp_trigger/MigratableTriggerTraits.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "foundation/zucheckname/splitCommaSeparated.h"
#include "miSysAPIAccessor/getDebugSessionSettings/getDebugSessionSettings.h"
#include "miSysAPIAccessor/sysAPIPropertyBagRetriever/SysAPIPropertyBagRetriever.h"
#include "source/vexaCXP/autosetup/AutoSetup.h"
#include "source/vexaCXP/session/Session.h"
#include "source/vexaCXP/sessionManagement/SessionRegistry.h"
#include "source/vexaCXP/startup/StartupObjects.h"
#include "vexa.h"
#include "zuslid/deviceFinder/expertNames.h"
#include "zusstutf8/mbsToUtf8.h"

namespace vexacxp {
namespace {

constexpr std::int32_t kDebugSessionSettingsAreNotIdentical =
    static_cast<std::int32_t>(0xBFFA8BF0u);
constexpr std::int32_t kSoftwareFault = static_cast<std::int32_t>(0xBFFA9178u);
constexpr std::int32_t kDeviceNotFound = static_cast<std::int32_t>(0xBFFA0060u);

using Transition = cxp::SessionStateTransition<Session>;
using StateManager = cxp::SessionStateManager<Session, static_cast<std::int32_t>(0xBFFA905Cu)>;

// "0,1,...,63,VAL_EXTERNAL,TRIG": the names every instrument's table holds.
std::string instrumentChannelNames() {
  std::string list;
  // Sixteen bytes easily hold the widest number written here, "63", with its terminator.
  char number[16];
  for (unsigned i = 0; i < 64; ++i) {
    std::snprintf(number, sizeof number, "%u", i);
    list += number;
    list += ',';
  }
  return list + "VAL_EXTERNAL,TRIG";
}

[[noreturn]] void raiseNoInstrument(const std::string& resource) {
  static const zuerr::SourceLocation kLocation =
      ZUERR_SOURCE_LOCATION("sessionManagement/SessionFactory", 1, zumxl::kErrorEmptyString);
  zuerr::throwError(zumxl::kErrorEmptyString, kLocation, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeInvalidIdentifier", resource.c_str());
  });
}

// Raised when the children report different product codes; the comment text is the only data
// attached to the error.
[[noreturn]] void raiseModelsDiffer() {
  static const zuerr::SourceLocation kLocation = {"sessionManagement/SessionFactory", 326,
                                                  VEXA_COMPONENT, "zumxl::kErrorSoftwareFault"};
  zuerr::throwError(kSoftwareFault, kLocation, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addComment("All model numbers should be the same");
  });
}

void throwIfError(zuerr::Status& status) {
  // Only a negative code is an error; a status of zero or above is ignored here.
  if (status.code < 0) {
    zuerr::ThrowingStatus raised;
    // The negative status is moved into a zuerr::ThrowingStatus so that it is raised rather than
    // returned.
    raised.mergeMove(status);
  }
}

// The first two debug-session settings of the instruments; they must agree.
std::pair<bool, bool> debugSessionFlags(const std::vector<std::string>& names) {
  // The property bag is read from "//localhost/" joined with the expert names, through the
  // framework that start-up's loader holds.
  misysapiaccessor::SysAPIPropertyBagRetriever retriever(
      startup::requireFrameworkLoader().getFramework(),
      std::string("//localhost/") + getExpertNames(), kDeviceNotFound);
  const misysapiaccessor::DebugSessionSettings settings = misysapiaccessor::getDebugSessionSettings(
      names, retriever, kDebugSessionSettingsAreNotIdentical);
  // The settings value holds one flag per byte: bits 0-7 give the first flag and bits 8-15 the
  // second, so 0x0100 gives {false, true} and 0x0001 gives {true, false}; higher bytes are
  // ignored.
  return {(settings & 0xFFu) != 0, ((settings >> 8) & 0xFFu) != 0};
}

ViInt32 readInt32(const vexa_wrapper::VexaLibraryInterface& library,
                  cxp::StatusesHandlerInterface& statuses, ViSession child, ViAttr id) {
  ViInt32 value = 0;
  // The empty channel name reads the attribute without a repeated capability, on the child's whole
  // session.
  const ViStatus status = library.vexa_GetAttributeViInt32(child, "", id, &value);
  // The status reaches the handler before the value is returned, so a failing read is handled
  // against that child's handle.
  statuses.handleErrorsAndWarnings(status, child, false);
  return value;
}

// The session's fully qualified channel names: each child's, in opening order.
std::vector<std::string> channelNamesOf(const vexa_wrapper::VexaLibraryInterface& library,
                                        cxp::StatusesHandlerInterface& statuses,
                                        const cxp::ChildSessionManagerInterface& children) {
  std::vector<std::string> names;
  for (auto child = children.begin(); child != children.end(); ++child) {
    // Channel indices are 1-based: a count of 3 reads names 1, 2 and 3, and a count of 0 or less
    // reads none.
    const ViInt32 count = readInt32(library, statuses, child->vi, VEXA_ATTR_CHANNEL_COUNT);
    for (ViInt32 index = 1; index <= count; ++index) {
      // Zero-filled for each index, so no text of the previous channel's name remains in the
      // buffer.
      char name[256] = {};
      const ViStatus status = library.vexa_GetChannelName(child->vi, index, sizeof name, name);
      statuses.handleErrorsAndWarnings(status, child->vi, false);
      std::string utf8;
      // Each name is converted to UTF-8 before it is qualified; a negative result stops the whole
      // listing with that code.
      const std::int32_t err = zusstutf8::mbsToUtf8(name, 0, utf8);
      if (err < 0) {
        static const zuerr::SourceLocation kConversion = {"zusstutf8/mbsToUtf8", 77, VEXA_COMPONENT,
                                                          "err"};
        zuerr::throwError(err, kConversion);
      }
      // Each name is qualified with its child's resource name, which keeps channel "0" of two
      // instruments apart; the order is child order, then index order.
      names.push_back(cxp::makeFullyQualifiedChannelName(child->resourceName, utf8));
    }
  }
  return names;
}

}  // namespace

InstrumentTable makeInstrumentTable(const std::string& resource, const std::string& childOptions) {
  const std::vector<std::string> instruments = splitCommaSeparated(resource.c_str(), false);
  // Without an instrument there is no child and no trigger master to start with.
  if (instruments.empty()) raiseNoInstrument(resource);
  // Repeats are refused before any table is built, so a bad list allocates nothing.
  cxp::throwIfInstrumentIsRepeated(instruments);

  // One 66-name list is made once; each instrument's table is parsed from it separately.
  const std::string channelList = instrumentChannelNames();
  InstrumentTable table;
  for (const std::string& name : instruments) {
    zuerr::Status status;
    table.tables.push_back(std::make_unique<zuslid::RepCapInfo>(channelList.c_str(), status));
    // A table that fails to build raises at once; the tables made before it are freed with table.
    throwIfError(status);
    // Handle 0 because no child is open yet; the child option string is the same for every
    // instrument.
    table.children.push_back({0, name, "", childOptions});
  }
  // The resolver copies the names and points at the tables, which stay put when the table moves.
  std::vector<zuslid::FullyQualifiedChannelParser::InstrumentTable> pairs;
  // pairs follows the same order as tables and children, index for index.
  for (std::size_t i = 0; i < instruments.size(); ++i)
    pairs.push_back({table.children[i].resourceName.c_str(), table.tables[i].get()});
  table.resolver = std::make_unique<cxp::FullyQualifiedChannelResolver>(
      pairs.data(), pairs.data() + pairs.size());
  return table;
}

std::string describedChannels(const cxp::ChannelNameGetterInterface& names) {
  // No channel at all gives an empty list, not the index text of -1.
  if (names.size() == 0) return std::string();
  char indices[48];
  // With five names, last is 4 and the text is "0-4"; with one name, last is 0 and the text is
  // "0".
  const unsigned long last = static_cast<unsigned long>(names.size() - 1);
  if (last > 0)
    std::snprintf(indices, sizeof indices, "0-%lu", last);
  else
    std::snprintf(indices, sizeof indices, "%lu", last);
  // The getter turns the index text into the channel names themselves, joined by commas.
  return names.getChannelNameFromString(indices);
}

void SessionFactory::create(const vexa_wrapper::VexaLibraryInterface& library,
                            const zumeld_wrapper::ZUMeldLibraryInterface& meldLibrary,
                            const ivi_wrapper::IVILibraryInterface& iviLibrary,
                            std::unique_ptr<miivi::IviWrapperInterface> wrapper,
                            const char* resourceName, ViUInt16 idQuery, ViUInt16 resetDevice,
                            const char* childOptionString, std::uint32_t language,
                            bool openedThroughQuivera) {
  // Both texts are converted first, so a conversion failure throws before any child exists.
  const std::string resource = zusstutf8::mbsToUtf8OrThrow(resourceName, 0);
  const std::string options = zusstutf8::mbsToUtf8OrThrow(childOptionString, 0);
  InstrumentTable table = makeInstrumentTable(resource, options);
  std::vector<std::string> instruments;
  for (const cxp::ChildSessionInfo& child : table.children)
    instruments.push_back(child.resourceName);
  // Only the unique_ptrs move, not the tables they own, so the addresses the resolver holds stay
  // valid.
  Session::ChannelNameTables tables = std::move(table.tables);
  std::unique_ptr<cxp::FullyQualifiedChannelResolver> resolver = std::move(table.resolver);

  std::pair<bool, bool> debugFlags{false, false};
  // The settings are read only when the wrapper does not report simulating() == 1; otherwise both
  // flags stay false.
  if (wrapper->simulating() != 1) debugFlags = debugSessionFlags(instruments);

  std::unique_ptr<cxp::ChildSessionManagerInterface> children =
      std::make_unique<cxp::VexaChildSessionManager>(
          library, iviLibrary, cxp::InitWithOptionsOpener{idQuery}, table.children);
  // Children open only after the list and settings checks, so those failures leave no child open.
  children->openChildSessions(resetDevice == 1);

  const ViSession vi = wrapper->getViSession();
  // This handler serves the channel-name and product-code reads below and is later moved into the
  // Session.
  std::unique_ptr<cxp::StatusesHandlerInterface> statuses =
      std::make_unique<cxp::StatusesHandler>(iviLibrary, library, vi);
  auto remote = std::make_unique<RemoteSessionManager>(vi, resource, "libvexa.so", "vexa_");
  // Names are read from every child now, so the getter's size is the channel count summed over all
  // instruments.
  auto names =
      std::make_unique<cxp::ChannelNameGetter>(channelNamesOf(library, *statuses, *children));

  // handles follows the children's iteration order; handles.front() below needs at least one
  // child, which makeInstrumentTable provides by refusing a list without an instrument.
  std::vector<ViSession> handles;
  for (auto child = children->begin(); child != children->end(); ++child)
    handles.push_back(child->vi);
  auto accessor = std::make_unique<cxp::AttributeAccessor<vexa_wrapper::VexaLibraryInterface> >(
      library, std::make_unique<cxp::StatusesHandler>(iviLibrary, library, vi));
  auto availability = std::make_unique<IVIAttributeAvailability>(iviLibrary);
  std::unique_ptr<cxp::MigratableTriggerMasterInterface> master =
      std::make_unique<cxp::VexaMigratableTriggerMaster>(
          std::move(accessor), std::move(availability), handles.front(), handles);
  // The selectors hold references to resolver and master; both objects move into the same Session,
  // so they live as long as the selectors.
  DispatchTargetSelectors selectors = makeDispatchTargetSelectors(*resolver, *master);

  // The six callbacks route the state manager's steps to the Session it manages: state query,
  // commit, uncommit, initiate, abort and the done test.
  auto transition = std::make_unique<Transition>(
      [](Session& session, std::int32_t* state) { session.GetSessionState("", state); },
      [](Session& session) { session.performCommit(); },
      [](Session& session) { session.performUncommit(); },
      [](Session& session) { session.performInitiate(); },
      [](Session& session) { session.performAbort(); },
      [](Session& session, ViBoolean* done) {
        ViInt32 status = 0;
        // Done only when the acquisition status is exactly 1; any other value reads as not done.
        session.AcquisitionStatus(&status);
        *done = status == 1 ? VI_TRUE : VI_FALSE;
      });
  std::unique_ptr<Session::StateManager> states =
      std::make_unique<StateManager>(std::move(transition));
  // Auto-setup gets the total channel count across all children as a ViInt32.
  std::unique_ptr<vexaautosetup::AutoSetupInterface> autoSetup =
      std::make_unique<vexaautosetup::AutoSetup>(vi, static_cast<ViInt32>(names->size()), library,
                                                 iviLibrary);

  // Product codes are read only after every component exists; a mismatch throws, and the
  // unique_ptrs then destroy everything built so far.
  std::vector<ViInt32> codes;
  codes.reserve(handles.size());
  for (const ViSession child : handles)
    codes.push_back(readInt32(library, *statuses, child, VEXA_ATTR_PRODUCT_CODE));
  // Each code is compared with the first one, so codes {A, A, B} throw at the third.
  for (const ViInt32 code : codes)
    if (code != codes.front()) raiseModelsDiffer();

  std::vector<impexp::DeviceDescription> devices;
  devices.reserve(instruments.size());
  // Every device is described with the first code, which the check above has made the code of all
  // of them.
  for (const std::string& name : instruments) devices.push_back({name, codes.front()});
  const std::string channels = describedChannels(*names);
  auto description = std::make_unique<impexp::SessionDescription>(
      resource.c_str(), channels.c_str(), options.c_str(), devices, 1, 1);

  std::unique_ptr<Session::MeldStatusHandler> meld =
      std::make_unique<cxp::MeldStatusHandler>(iviLibrary, meldLibrary, vi);
  std::unique_ptr<Session::ImporterExporterFactory> importerExporter =
      std::make_unique<ImporterExporterFactory<Session> >(iviLibrary, *children, *names,
                                                          std::move(description));

  // Everything owned so far moves into the Session; from here until shared takes over, only this
  // raw pointer holds it.
  auto* session =
      new Session(library, iviLibrary, std::move(wrapper), std::move(children), std::move(statuses),
                  std::move(remote), std::move(master), std::move(states), meldLibrary,
                  std::move(meld), std::move(autoSetup), std::move(importerExporter), vi,
                  std::move(resolver), std::move(names), std::move(selectors), std::move(tables),
                  language, openedThroughQuivera, debugFlags.first, debugFlags.second);
  zuerr::Status status;
  zuhtl::SharedPtr<Session> shared(session, status);  // deletes the session when it fails
  // An empty SharedPtr raises the memory-full code.
  if (!shared) {
    static const zuerr::SourceLocation kMemoryFull =
        ZUERR_SOURCE_LOCATION("zuapal/quarks/memory", 393, zuapalerr_memoryFull);
    zuerr::throwError(zuapalerr_memoryFull, kMemoryFull);
  }
  // This is the only registry change create makes, so any throw before it leaves the registry
  // untouched.
  getSessionRegistry().add(vi, std::move(shared));
}

void SessionFactory::close(miivi::IviWrapperInterface& wrapper) {
  // Out of the registry first: a call that waited for the session lock then finds no session.
  const zuhtl::SharedPtr<Session> session = takeSessionFromRegistry(wrapper.getViSession());
  // The close hook runs before the children close; session keeps the Session alive until close
  // returns, even though the registry no longer holds it.
  session->beforeClose();
  // The children close after the hook, while the Session still exists.
  session->closeChildSessions();
}

}  // namespace vexacxp

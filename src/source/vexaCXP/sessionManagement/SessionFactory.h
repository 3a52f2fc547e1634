// Turns a checked open request into a registered multi-instrument session: opens one child per
// instrument of the resource list through libvexa, builds every component of the session, checks
// that all children report one product code, and registers the session under the new handle.
// Every failure is thrown; nothing that create built survives it (the children it opened are
// closed again, in opening order), and the registry is changed only by the final add.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cxp/resolver/FullyQualifiedChannelResolver.h"
#include "cxp/session/ChildSessionInfo.h"
#include "cxp/utilities/ChannelNameGetterInterface.h"
#include "ivi_wrapper/IVILibrary.h"
#include "miivi/iviwrapper/IviWrapperInterface.h"
#include "vexa_wrapper/VexaLibrary.h"
#include "zumeld_wrapper/ZUMeldLibrary.h"
#include "zuslid/RepCapInfo.h"

namespace vexacxp {

// What create builds from the resource list before any child opens, per instrument in list order:
// its channel-name table (the 66 names "0" to "63", "VAL_EXTERNAL", "TRIG") and its child record
// (handle 0, the trimmed name, the child option string); and the resolver over the tables.
struct InstrumentTable {
  std::vector<std::unique_ptr<zuslid::RepCapInfo> > tables;
  std::vector<cxp::ChildSessionInfo> children;
  std::unique_ptr<cxp::FullyQualifiedChannelResolver> resolver;
};

// resource and childOptions in UTF-8. A list without an instrument name raises 0xBFFA9085 and a
// list that names one instrument twice 0xBFFF0011 (cxp::throwIfInstrumentIsRepeated), each with
// kUsageTypeInvalidIdentifier naming the offending text.
InstrumentTable makeInstrumentTable(const std::string& resource, const std::string& childOptions);

// Every channel name of the session joined by "," (the channels of its description); "" when the
// children reported none.
std::string describedChannels(const cxp::ChannelNameGetterInterface& names);

class SessionFactoryInterface {
 public:
  virtual ~SessionFactoryInterface() = default;
  // resourceName and childOptionString in the locale's multibyte encoding. resetDevice opens the
  // children with reset only when it is exactly 1. The resource list is refused as
  // makeInstrumentTable refuses it, before any child opens.
  virtual void create(const vexa_wrapper::VexaLibraryInterface& library,
                      const zumeld_wrapper::ZUMeldLibraryInterface& meldLibrary,
                      const ivi_wrapper::IVILibraryInterface& iviLibrary,
                      std::unique_ptr<miivi::IviWrapperInterface> wrapper, const char* resourceName,
                      ViUInt16 idQuery, ViUInt16 resetDevice, const char* childOptionString,
                      std::uint32_t language, bool openedThroughQuivera) = 0;
  // Takes the session of the wrapper's handle out of the registry (0xBFFA1190 for a handle it does
  // not hold), runs its close hook and closes its children, last opened first. The session is
  // gone afterwards, also when a step failed; the first failure is thrown.
  virtual void close(miivi::IviWrapperInterface& wrapper) = 0;
};

class SessionFactory : public SessionFactoryInterface {
 public:
  ~SessionFactory() override {}
  void create(const vexa_wrapper::VexaLibraryInterface& library,
              const zumeld_wrapper::ZUMeldLibraryInterface& meldLibrary,
              const ivi_wrapper::IVILibraryInterface& iviLibrary,
              std::unique_ptr<miivi::IviWrapperInterface> wrapper, const char* resourceName,
              ViUInt16 idQuery, ViUInt16 resetDevice, const char* childOptionString,
              std::uint32_t language, bool openedThroughQuivera) override;
  void close(miivi::IviWrapperInterface& wrapper) override;
};

}  // namespace vexacxp

// The session's factory of configuration importers/exporters. Each import or export call asks for
// a fresh one: the exportable list is taken anew against the children as they are then. The
// factory owns the session description it was given and borrows the rest from the session.
//
// The importer/exporter itself belongs to the import/export library; until that is built,
// create raises 0xBFFA0011 (not supported). Everything it will assemble is here: the exportable
// list paired with its rows, the facade factory, and the retargeters by id.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "cxp/impexp/AttributeFacadeFactory.h"
#include "cxp/impexp/FullyQualifiedAttributeValueRetargeter.h"
#include "cxp/impexp/ImporterExporterFactoryInterface.h"
#include "cxp/impexp/exportableAttributes.h"
#include "cxp/session/ChildSessionManagerInterface.h"
#include "cxp/utilities/ChannelNameGetterInterface.h"
#include "foundation/Exception.h"
#include "foundation/zuhtl/SharedPtr.h"
#include "impexp/importexport/SessionDescription.h"
#include "ivi_wrapper/IVILibrary.h"

namespace cxp {

// Raises 0xBFFA0011 for an importer/exporter that cannot be built yet.
[[noreturn]] void raiseImporterExporterNotSupported();

// One retargeter for the 17 terminal attributes and one for the 2 channel-list attributes, each
// held once and shared by its ids, in registration order: add(id, pointer) for each.
template <class Add>
void registerRetargeters(Add add) {
  using Pointer = zuhtl::SharedPtr<impexp::AttributeValueRetargeterInterface<std::string> >;
  for (const bool channelLists : {false, true}) {
    Pointer retargeter;
    {
      zuerr::ThrowingStatus status;  // memory full when the count cannot be allocated
      retargeter =
          Pointer(new impexp::FullyQualifiedAttributeValueRetargeter(channelLists), status);
    }
    if (channelLists) {
      for (const std::uint32_t id : vexacxp::retargetedChannelListIds) add(id, retargeter);
    } else {
      for (const std::uint32_t id : vexacxp::retargetedTerminalIds) add(id, retargeter);
    }
  }
}

}  // namespace cxp

namespace vexacxp {

template <class Session>
class ImporterExporterFactory : public cxp::ImporterExporterFactoryInterface<Session> {
 public:
  ImporterExporterFactory(const ivi_wrapper::IVILibraryInterface& ivi,
                          const cxp::ChildSessionManagerInterface& childSessions,
                          const cxp::ChannelNameGetterInterface& channelNames,
                          std::unique_ptr<impexp::SessionDescription> description)
      : ivi(ivi),
        childSessions(childSessions),
        channelNames(channelNames),
        description(std::move(description)) {}

  std::unique_ptr<impexp::ImporterExporterInterface> create(Session& /*session*/) override {
    cxp::raiseImporterExporterNotSupported();
  }

  // The entries the session can export now, in table order.
  std::vector<impexp::AttributeKey> exportableList() const {
    std::vector<ViSession> children;
    for (auto it = childSessions.begin(); it != childSessions.end(); ++it)
      children.push_back(it->vi);
    return cxp::buildExportableList(ivi, children, channelNames,
                                    std::begin(exportableAttributeTable),
                                    std::end(exportableAttributeTable));
  }

  const impexp::SessionDescription& getDescription() const noexcept { return *description; }

 private:
  const ivi_wrapper::IVILibraryInterface& ivi;
  const cxp::ChildSessionManagerInterface& childSessions;
  const cxp::ChannelNameGetterInterface& channelNames;
  std::unique_ptr<impexp::SessionDescription> description;
};

}  // namespace vexacxp

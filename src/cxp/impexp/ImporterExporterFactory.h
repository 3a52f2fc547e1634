// The session's factory of configuration importers/exporters. Each import or export call asks for
// a fresh one: the exportable list is taken anew against the children as they are then, paired
// with its table rows, the session facades are made over it, and the retargeters are registered
// by id. The factory owns the session description it was given and borrows the rest from the
// session.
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
#include "impexp/importexport/ImporterExporter.h"
#include "impexp/importexport/SessionDescription.h"
#include "ivi_wrapper/IVILibrary.h"

namespace cxp {

// The session facades of the library, made by this plug-in's facade factory.
class SessionAttributeFactoryAdapter : public impexp::SessionAttributeFactoryInterface {
 public:
  explicit SessionAttributeFactoryAdapter(AttributeFacadeFactoryInterface& facades)
      : facades(facades) {}
  std::shared_ptr<impexp::IviAttributeBaseInterface> create(
      const impexp::AttributeKey& key, const impexp::AttributeInformation& information) override {
    return facades.create(key, information);
  }

 private:
  AttributeFacadeFactoryInterface& facades;
};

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

  std::unique_ptr<impexp::ImporterExporterInterface> create(Session& session) override {
    const std::vector<impexp::AttributeKey> list = exportableList();
    const std::vector<const impexp::AttributeInformation*> rows = cxp::rowsOfEntries(
        list, std::begin(exportableAttributeTable), std::end(exportableAttributeTable));
    cxp::AttributeFacadeFactory<Session> facades(session);
    cxp::SessionAttributeFactoryAdapter adapter(facades);
    auto importerExporter =
        std::make_unique<impexp::ImporterExporter>(list, rows, adapter, *description);
    cxp::registerRetargeters(
        [&importerExporter](std::uint32_t id,
                            const impexp::AttributeValueRetargeterMap::Pointer& retargeter) {
          importerExporter->addRetargeter(id, retargeter);
        });
    return importerExporter;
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

#include "impexp/importexport/ExportableAttributeInformation.h"

#include "impexp/importexport/JSONAttributeIterator.h"
#include "impexp/importexport/errors.h"

namespace impexp {
namespace {

const zuerr::SourceLocation kUnknownChannel = {"impexp/importexport/ExportableAttributeInformation",
                                               115, VEXA_COMPONENT, kUnknownChannelNameText};
const zuerr::SourceLocation kUnknownAttribute = {
    "impexp/importexport/ExportableAttributeInformation", 120, VEXA_COMPONENT,
    kInvalidAttributeText};

template <class T>
void copyAs(const IviAttributeBaseInterface& source, IviAttributeBaseInterface& destination) {
  dynamic_cast<IviAttributeInterface<T>&>(destination)
      .setValue(dynamic_cast<const IviAttributeInterface<T>&>(source).getValue());
}

}  // namespace

void copyAttributeValue(std::int32_t code, const IviAttributeBaseInterface& source,
                        IviAttributeBaseInterface& destination) {
  switch (code) {
    case kViInt32: copyAs<int>(source, destination); break;
    case kViInt64: copyAs<long>(source, destination); break;
    case kViReal64: copyAs<double>(source, destination); break;
    case kViString: copyAs<std::string>(source, destination); break;
    case kViAddr: copyAs<void*>(source, destination); break;
    case kViSession: copyAs<unsigned int>(source, destination); break;
    case kViBoolean: copyAs<unsigned short>(source, destination); break;
    default: break;
  }
}

ExportableAttributeInformation::ExportableAttributeInformation(
    const std::vector<AttributeKey>& list, const std::vector<const AttributeInformation*>& rows,
    SessionAttributeFactoryInterface& factory) {
  table.get<1>().reserve(list.size());
  for (std::size_t i = 0; i < list.size() && i < rows.size(); ++i) {
    if (rows[i] == nullptr) continue;
    table.push_back(Facade{factory.create(list[i], *rows[i]), list[i]});  // a key seen: dropped
  }
}

IviAttributeBaseInterface& ExportableAttributeInformation::findSessionAttribute(
    const AttributeKey& key) {
  const auto found = table.get<1>().find(key);
  if (found != table.get<1>().end()) return *found->facade;
  for (const Facade& entry : table) {
    if (entry.key.id != key.id) continue;
    raise(kErrUnknownChannelName, kUnknownChannel, [&key](zuerr::OrderedDataWriter& writer) {
      writer.addUsage(kUsageAttributeId, key.id).addUsage(kUsageChannelName, key.channel.c_str());
    });
  }
  raise(kErrInvalidAttribute, kUnknownAttribute,
        [&key](zuerr::OrderedDataWriter& writer) { writer.addUsage(kUsageAttributeId, key.id); });
}

std::int32_t ExportableAttributeInformation::getType(const AttributeKey& key) {
  return findSessionAttribute(key).getType();
}

std::int32_t ExportableAttributeInformation::getDefaultValue(const AttributeKey& key,
                                                             std::int32_t& out) {
  out = dynamic_cast<IviAttributeInterface<int>&>(findSessionAttribute(key)).getValue();
  return out;
}

void ExportableAttributeInformation::exportAttributes(AttributeFacadeFactoryInterface& factory,
                                                      JSONAttributeContainerInterface& container) {
  for (const Facade& entry : table) {
    const IviAttributeBaseInterface& session = *entry.facade;
    if (!session.wasSetByUser()) continue;
    const AttributeKey key = session.getKey();
    const std::int32_t code = session.getType();
    const std::string name = session.getName();
    container.add(key, static_cast<std::uint32_t>(code), name);
    const std::shared_ptr<IviAttributeBaseInterface> json = factory.create(key);
    copyAttributeValue(code, session, *json);
  }
}

void ExportableAttributeInformation::importAttributes(AttributeFacadeFactoryInterface& factory,
                                                      JSONAttributeContainerInterface& container) {
  const JSONAttributeIterator end(container, factory, -1);
  for (JSONAttributeIterator it(container, factory, 0); it != end; ++it) {
    const std::shared_ptr<IviAttributeBaseInterface> json = *it;
    if (!json->wasSetByUser()) continue;
    IviAttributeBaseInterface& session = findSessionAttribute(json->getKey());
    copyAttributeValue(session.getType(), *json, session);
  }
}

}  // namespace impexp

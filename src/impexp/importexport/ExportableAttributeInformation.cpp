#include "impexp/importexport/ExportableAttributeInformation.h"

#include <type_traits>
#include <typeinfo>
#include <utility>

#include "impexp/importexport/JSONAttributeIterator.h"
#include "impexp/importexport/errors.h"

namespace impexp {
namespace {

const zuerr::SourceLocation kUnknownChannel = {"impexp/importexport/ExportableAttributeInformation",
                                               115, VEXA_COMPONENT, kUnknownChannelNameText};
const zuerr::SourceLocation kUnknownAttribute = {
    "impexp/importexport/ExportableAttributeInformation", 120, VEXA_COMPONENT,
    kInvalidAttributeText};

// One side of every copy is a facade of the container: known by its exact type, it needs no
// search of the class hierarchy.
template <class T, class Base>
auto& typed(Base& facade) {
  using Json = std::conditional_t<std::is_const<Base>::value, const JSONAttributeFacade<T>,
                                  JSONAttributeFacade<T> >;
  using Typed = std::conditional_t<std::is_const<Base>::value, const IviAttributeInterface<T>,
                                   IviAttributeInterface<T> >;
  if (typeid(facade) == typeid(JSONAttributeFacade<T>))
    return static_cast<Typed&>(static_cast<Json&>(facade));
  return dynamic_cast<Typed&>(facade);
}

template <class T>
void copyAs(const IviAttributeBaseInterface& source, IviAttributeBaseInterface& destination) {
  typed<T>(destination).setValue(typed<T>(source).getValue());
}

}  // namespace

void copyAttributeValue(std::int32_t code, const IviAttributeBaseInterface& source,
                        IviAttributeBaseInterface& destination) {
  ValueTypes::visit(
      code, [&](auto coded) { copyAs<typename decltype(coded)::type>(source, destination); });
}

ExportableAttributeInformation::ExportableAttributeInformation(
    const std::vector<AttributeKey>& list, const std::vector<const AttributeInformation*>& rows,
    SessionAttributeFactoryInterface& factory) {
  const std::size_t count = list.size() < rows.size() ? list.size() : rows.size();
  table.reserve(count);
  index.reserve(count);
  const auto keyAt = [this](std::size_t p) -> const AttributeKey& { return table[p].key; };
  for (std::size_t i = 0; i < count; ++i) {
    if (rows[i] == nullptr) continue;
    std::shared_ptr<IviAttributeBaseInterface> facade = factory.create(list[i], *rows[i]);
    // The index is asked only about the facades before this one; the room reserved above lets
    // the push not fail after it.
    const std::size_t position = table.size();
    if (index.insert(list[i], position, keyAt) != position) continue;  // a key seen: dropped
    table.push_back(Facade{std::move(facade), list[i]});
  }
}

IviAttributeBaseInterface& ExportableAttributeInformation::findSessionAttribute(
    const AttributeKey& key) {
  const std::size_t found =
      index.find(key, [this](std::size_t p) -> const AttributeKey& { return table[p].key; });
  if (found != KeyIndex::kMissing) return *table[found].facade;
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

namespace {

// The value of the container's entry for key into the session facade, as copyAttributeValue moves
// it from the facade that the container's own factory makes for the entry: of the entry's type,
// else std::bad_cast.
template <class Coded>
void copyEntryAs(std::int32_t entryType, const JSONAttributeContainerInterface& container,
                 const AttributeKey& key, IviAttributeBaseInterface& session) {
  using T = typename Coded::type;
  IviAttributeInterface<T>& destination = dynamic_cast<IviAttributeInterface<T>&>(session);
  if (entryType != Coded::code) throw std::bad_cast();
  T value{};
  ContainerAccess<T>::get(container, key, value);
  destination.setValue(value);
}

// The session facade's value into the container's entry for key, as copyAttributeValue moves it
// into the facade that the container's own factory makes for the entry: of the entry's type,
// else std::bad_cast.
template <class Coded>
void copyIntoEntryAs(std::int32_t entryType, const IviAttributeBaseInterface& session,
                     JSONAttributeContainerInterface& container, const AttributeKey& key) {
  using T = typename Coded::type;
  if (entryType != Coded::code) throw std::bad_cast();
  ContainerAccess<T>::set(container, key,
                          dynamic_cast<const IviAttributeInterface<T>&>(session).getValue());
}

void copyIntoEntry(std::int32_t code, std::int32_t entryType,
                   const IviAttributeBaseInterface& session,
                   JSONAttributeContainerInterface& container, const AttributeKey& key) {
  ValueTypes::visit(code, [&](auto coded) {
    copyIntoEntryAs<decltype(coded)>(entryType, session, container, key);
  });
}

// Whether factory is the container's own, whose facades only pass values on.
bool isOwnFactory(const AttributeFacadeFactoryInterface& factory,
                  const JSONAttributeContainerInterface& container) {
  return typeid(factory) == typeid(JSONAttributeFacadeFactory) &&
         static_cast<const JSONAttributeFacadeFactory&>(factory).isOver(container);
}

void copyEntry(std::int32_t code, std::int32_t entryType,
               const JSONAttributeContainerInterface& container, const AttributeKey& key,
               IviAttributeBaseInterface& session) {
  ValueTypes::visit(
      code, [&](auto coded) { copyEntryAs<decltype(coded)>(entryType, container, key, session); });
}

}  // namespace

void ExportableAttributeInformation::exportAttributes(AttributeFacadeFactoryInterface& factory,
                                                      JSONAttributeContainerInterface& container) {
  // With the container's own factory the facades would only pass values on: the entries are
  // written directly, in the same steps, with the same calls into the session.
  const bool direct = isOwnFactory(factory, container);
  for (const Facade& entry : table) {
    const IviAttributeBaseInterface& session = *entry.facade;
    if (!session.wasSetByUser()) continue;
    const AttributeKey key = session.getKey();
    const std::int32_t code = session.getType();
    const std::string name = session.getName();
    container.add(key, static_cast<std::uint32_t>(code), name);
    if (direct) {
      // As making the facade: a key that add gave no entry is refused here.
      const std::int32_t entryType = container.getType(key);
      copyIntoEntry(code, entryType, session, container, key);
      continue;
    }
    const std::shared_ptr<IviAttributeBaseInterface> json = factory.create(key);
    copyAttributeValue(code, session, *json);
  }
}

void ExportableAttributeInformation::importAttributes(AttributeFacadeFactoryInterface& factory,
                                                      JSONAttributeContainerInterface& container) {
  // With the container's own factory the facades would only pass values on: the entries are
  // read directly, in the same steps, with the same calls into the session.
  if (isOwnFactory(factory, container)) {
    for (std::uint64_t position = 0; position < container.size(); ++position) {
      const AttributeKey key = container.getKey(position);
      const std::int32_t entryType = container.getType(key);  // the facade's type
      IviAttributeBaseInterface& session = findSessionAttribute(key);
      copyEntry(session.getType(), entryType, container, key, session);
    }
    return;
  }
  const JSONAttributeIterator end(container, factory, -1);
  for (JSONAttributeIterator it(container, factory, 0); it != end; ++it) {
    const std::shared_ptr<IviAttributeBaseInterface> json = *it;
    if (!json->wasSetByUser()) continue;
    IviAttributeBaseInterface& session = findSessionAttribute(json->getKey());
    copyAttributeValue(session.getType(), *json, session);
  }
}

}  // namespace impexp

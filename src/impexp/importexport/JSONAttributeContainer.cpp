#include "impexp/importexport/JSONAttributeContainer.h"

#include <typeinfo>

#include "impexp/importexport/errors.h"

namespace impexp {
namespace {

const zuerr::SourceLocation kMissingKey = {"impexp/importexport/JSONAttributeContainer", 73,
                                           VEXA_COMPONENT, kInvalidAttributeText};
const zuerr::SourceLocation kPositionOutOfRange = {"impexp/importexport/JSONAttributeContainer", 53,
                                                   VEXA_COMPONENT, "zumxl::kErrorOutOfRange"};

template <class T>
JSONAttribute<T>& entryOf(IviAttributeBaseInterface& entry) {
  return dynamic_cast<JSONAttribute<T>&>(entry);  // std::bad_cast for another value type
}

template <class T>
void append(std::vector<IviAttributeBaseInterface*>& entries, const AttributeKey& key,
            std::uint32_t type, const std::string& name) {
  // Room first, so that the push cannot throw and lose the entry; growth stays geometric.
  if (entries.size() == entries.capacity()) entries.reserve(entries.size() * 2 + 16);
  entries.push_back(new JSONAttribute<T>(key, static_cast<std::int32_t>(type), name));
}

}  // namespace

IviAttributeBaseInterface& JSONAttributeContainer::find(const AttributeKey& key) const {
  if (lastEntry < entries->size() && key == lastKey) return *(*entries)[lastEntry];
  const auto it = firstOfKey.find(key);
  if (it == firstOfKey.end()) {
    raise(kErrInvalidAttribute, kMissingKey,
          [&key](zuerr::OrderedDataWriter& writer) { writer.addUsage(kUsageAttributeId, key.id); });
  }
  lastKey = key;
  lastEntry = it->second;
  return *(*entries)[it->second];
}

std::int32_t JSONAttributeContainer::getType(const AttributeKey& key) const {
  return find(key).getType();
}

std::string JSONAttributeContainer::getName(const AttributeKey& key) const {
  return find(key).getName();
}

bool JSONAttributeContainer::contains(const AttributeKey& key) const {
  if (lastEntry < entries->size() && key == lastKey) return true;
  return firstOfKey.count(key) != 0;
}

std::uint64_t JSONAttributeContainer::size() const { return entries->size(); }

AttributeKey JSONAttributeContainer::getKey(std::uint64_t position) const {
  if (position >= entries->size())
    raiseWithComment(kErrOutOfRange, kPositionOutOfRange,
                     "Index out of range for attributeVector.");
  return (*entries)[position]->getKey();
}

void JSONAttributeContainer::add(const AttributeKey& key, std::uint32_t type,
                                 const std::string& name) {
  switch (type) {
    case kViInt32: append<int>(*entries, key, type, name); break;
    case kViInt64: append<long>(*entries, key, type, name); break;
    case kViReal64: append<double>(*entries, key, type, name); break;
    case kViString: append<std::string>(*entries, key, type, name); break;
    case kViAddr: append<void*>(*entries, key, type, name); break;
    case kViSession: append<unsigned int>(*entries, key, type, name); break;
    case kViBoolean: append<unsigned short>(*entries, key, type, name); break;
    default: return;  // no entry type for the code
  }
  firstOfKey.emplace(key, entries->size() - 1);  // keeps an earlier entry of the key
}

template <class T>
void JSONAttributeContainer::get(const AttributeKey& key, T& out) const {
  const JSONAttribute<T>& entry = entryOf<T>(find(key));
  out = entry.value ? *entry.value : T();
}

template <class T>
void JSONAttributeContainer::set(const AttributeKey& key, const T& value) {
  entryOf<T>(find(key)).value = value;
}

void JSONAttributeContainer::getViAddr(const AttributeKey& key, void*& out) const { get(key, out); }
void JSONAttributeContainer::getViBoolean(const AttributeKey& key, unsigned short& out) const {
  get(key, out);
}
void JSONAttributeContainer::getViInt32(const AttributeKey& key, int& out) const { get(key, out); }
void JSONAttributeContainer::getViInt64(const AttributeKey& key, long& out) const { get(key, out); }
void JSONAttributeContainer::getViReal64(const AttributeKey& key, double& out) const {
  get(key, out);
}
void JSONAttributeContainer::getViSession(const AttributeKey& key, unsigned int& out) const {
  get(key, out);
}
void JSONAttributeContainer::getViString(const AttributeKey& key, std::string& out) const {
  get(key, out);
}
void JSONAttributeContainer::setViAddr(const AttributeKey& key, void* const& value) {
  set(key, value);
}
void JSONAttributeContainer::setViBoolean(const AttributeKey& key, const unsigned short& value) {
  set(key, value);
}
void JSONAttributeContainer::setViInt32(const AttributeKey& key, const int& value) {
  set(key, value);
}
void JSONAttributeContainer::setViInt64(const AttributeKey& key, const long& value) {
  set(key, value);
}
void JSONAttributeContainer::setViReal64(const AttributeKey& key, const double& value) {
  set(key, value);
}
void JSONAttributeContainer::setViSession(const AttributeKey& key, const unsigned int& value) {
  set(key, value);
}
void JSONAttributeContainer::setViString(const AttributeKey& key, const std::string& value) {
  set(key, value);
}

}  // namespace impexp

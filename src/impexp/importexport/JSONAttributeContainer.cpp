/*
 * Stores a document's attributes as typed JSONAttribute<T> entries that add creates from a type
 * code through ValueTypes::visit. Beside the entry list it keeps a KeyIndex of the positions of
 * first-of-key entries and a one-entry cache, last. A key lookup tries the cache and then the
 * index, and a missing key raises kErrInvalidAttribute with the key's id. Typed get and set
 * compare the entry's code with T before casting.
 */
#include "impexp/importexport/JSONAttributeContainer.h"

#include <typeinfo>

#include "impexp/importexport/errors.h"

namespace impexp {
namespace {

const zuerr::SourceLocation kMissingKey = {"impexp/importexport/JSONAttributeContainer", 73,
                                           VEXA_COMPONENT, kInvalidAttributeText};
const zuerr::SourceLocation kPositionOutOfRange = {"impexp/importexport/JSONAttributeContainer", 53,
                                                   VEXA_COMPONENT, "zumxl::kErrorOutOfRange"};

// add made every entry the JSONAttribute<T> of its code.
template <class T>
JSONAttribute<T>& entryOf(JSONAttributeEntry& entry) {
  // The code check is what makes the static_cast below valid: reading a string entry through
  // getViInt32 throws std::bad_cast instead of reading the wrong object.
  if (entry.type != ValueTypes::codeOf<T>) throw std::bad_cast();  // another value type
  return static_cast<JSONAttribute<T>&>(entry);
}

// Capacity grows 0 → 16 → 48 → 112, so once room exists push_back cannot reallocate and cannot
// throw, and a created entry is never left unowned.
template <class T>
JSONAttributeEntry* append(std::vector<IviAttributeBaseInterface*>& entries,
                           const AttributeKey& key, std::uint32_t type, const std::string& name) {
  // Room first, so that the push cannot throw and lose the entry; growth stays geometric.
  if (entries.size() == entries.capacity()) entries.reserve(entries.size() * 2 + 16);
  auto* entry = JSONAttribute<T>::create(key, static_cast<std::int32_t>(type), name);
  entries.push_back(entry);
  return entry;
}

}  // namespace

JSONAttributeEntry& JSONAttributeContainer::at(std::size_t position) const {
  // The cast holds only because every element of the list was put there by add.
  return static_cast<JSONAttributeEntry&>(*(*entries)[position]);  // an entry that add made
}

JSONAttributeEntry* JSONAttributeContainer::lookup(const AttributeKey& key) const {
  // last only ever points at a first-of-key entry, set by add, getKey or the index below, so a
  // cache hit gives the same entry the index would.
  if (last != nullptr && last->key == key) return last;
  // The index holds positions only and compares keys by reading the entry at each candidate
  // position.
  const std::size_t position =
      firstOfKey.find(key, [this](std::size_t p) -> const AttributeKey& { return at(p).key; });
  if (position == KeyIndex::kMissing) return nullptr;
  return last = &at(position);
}

JSONAttributeEntry& JSONAttributeContainer::find(const AttributeKey& key) const {
  JSONAttributeEntry* entry = lookup(key);
  if (entry == nullptr) {
    raise(kErrInvalidAttribute, kMissingKey,
          [&key](zuerr::OrderedDataWriter& writer) { writer.addUsage(kUsageAttributeId, key.id); });
  }
  return *entry;
}

std::int32_t JSONAttributeContainer::getType(const AttributeKey& key) const {
  return find(key).type;
}

std::string JSONAttributeContainer::getName(const AttributeKey& key) const {
  return std::string(find(key).name);
}

std::string_view JSONAttributeContainer::nameOf(const AttributeKey& key) const {
  return find(key).name;
}

bool JSONAttributeContainer::contains(const AttributeKey& key) const {
  return lookup(key) != nullptr;
}

std::uint64_t JSONAttributeContainer::size() const { return entries->size(); }

AttributeKey JSONAttributeContainer::getKey(std::uint64_t position) const {
  if (position >= entries->size())
    raiseWithComment(kErrOutOfRange, kPositionOutOfRange,
                     "Index out of range for attributeVector.");
  JSONAttributeEntry& entry = at(position);
  // The next lookups are most likely of this key: walks by position then look up each key.
  if (entry.firstOfKey) last = &entry;
  return entry.key;
}

void JSONAttributeContainer::add(const AttributeKey& key, std::uint32_t type,
                                 const std::string& name) {
  JSONAttributeEntry* entry = nullptr;
  const bool typed = ValueTypes::visit(static_cast<std::int32_t>(type), [&](auto coded) {
    entry = append<typename decltype(coded)::type>(*entries, key, type, name);
  });
  // A code with no entry type adds nothing and raises nothing.
  if (!typed) return;  // no entry type for the code
  const std::size_t position = entries->size() - 1;
  // insert returns the position already stored for the key, or this one when the key is new.
  // Adding A, B, A gives positions 0, 1, 2; the third insert returns 0, so entry 2 is not
  // first-of-key and lookups of A keep finding entry 0.
  if (firstOfKey.insert(entry->key, position, [this](std::size_t p) -> const AttributeKey& {
        return at(p).key;
      }) == position) {
    entry->firstOfKey = true;
    last = entry;  // its value is set next
  }
}

template <class T>
void JSONAttributeContainer::get(const AttributeKey& key, T& out) const {
  const JSONAttribute<T>& entry = entryOf<T>(find(key));
  // An entry whose value was never set reads as T(): 0, a null pointer or an empty string.
  out = entry.value ? *entry.value : T();
}

template <class T>
void JSONAttributeContainer::set(const AttributeKey& key, const T& value) {
  // Writes go to the first entry of the key; a later duplicate's value cannot be reached by key.
  entryOf<T>(find(key)).value = value;
}

// Each getVi and setVi pair is bound to one value type; a call on an entry of another code throws
// std::bad_cast.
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

// The in-memory form of a document's "attributes": typed entries, each for one key {id, channel},
// in the order they were added. A key lookup finds the first entry added with that key; adding a
// key twice gives two entries that size and getKey both see.
#pragma once

#include <boost/noncopyable.hpp>
#include <boost/optional.hpp>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "impexp/importexport/AttributeKey.h"
#include "impexp/importexport/IviAttributeInterface.h"
#include "impexp/importexport/KeyIndex.h"

namespace impexp {

// What every entry holds besides its value: read by the container without a virtual call. An
// entry and the bytes of its name are one block of memory (create), given back by delete.
class JSONAttributeEntry : public IviAttributeBaseInterface {
 public:
  AttributeKey getKey() const override { return key; }
  std::string getName() const override { return std::string(name); }
  std::int32_t getType() const override { return type; }
  bool wasSetByUser() const override { return true; }

  static void operator delete(void* block) { ::operator delete(block); }

  const AttributeKey key;
  const std::int32_t type;
  const std::string_view name;  // the bytes after the entry's object
  bool firstOfKey = false;      // no entry before it has its key: lookups of the key find it

 protected:
  JSONAttributeEntry(const AttributeKey& key, std::int32_t type, std::string_view name)
      : key(key), type(type), name(name) {}
};

// One entry; its value is reached only through the container's typed operations.
template <class T>
class JSONAttribute : public JSONAttributeEntry, private boost::noncopyable {
 public:
  static JSONAttribute* create(const AttributeKey& key, std::int32_t type,
                               const std::string& name) {
    void* block = ::operator new(sizeof(JSONAttribute) + name.size());
    char* text = static_cast<char*>(block) + sizeof(JSONAttribute);
    name.copy(text, name.size());
    try {
      return new (block) JSONAttribute(key, type, std::string_view(text, name.size()));
    } catch (...) {
      ::operator delete(block);
      throw;
    }
  }

  boost::optional<T> value;

 private:
  JSONAttribute(const AttributeKey& key, std::int32_t type, std::string_view name)
      : JSONAttributeEntry(key, type, name) {}
};

class JSONAttributeContainerInterface {
 public:
  virtual ~JSONAttributeContainerInterface() = default;
  virtual std::int32_t getType(const AttributeKey& key) const = 0;
  virtual std::string getName(const AttributeKey& key) const = 0;
  virtual bool contains(const AttributeKey& key) const = 0;
  virtual std::uint64_t size() const = 0;
  virtual AttributeKey getKey(std::uint64_t position) const = 0;
  virtual void add(const AttributeKey& key, std::uint32_t type, const std::string& name) = 0;
  virtual void getViAddr(const AttributeKey& key, void*& out) const = 0;
  virtual void getViBoolean(const AttributeKey& key, unsigned short& out) const = 0;
  virtual void getViInt32(const AttributeKey& key, int& out) const = 0;
  virtual void getViInt64(const AttributeKey& key, long& out) const = 0;
  virtual void getViReal64(const AttributeKey& key, double& out) const = 0;
  virtual void getViSession(const AttributeKey& key, unsigned int& out) const = 0;
  virtual void getViString(const AttributeKey& key, std::string& out) const = 0;
  virtual void setViAddr(const AttributeKey& key, void* const& value) = 0;
  virtual void setViBoolean(const AttributeKey& key, const unsigned short& value) = 0;
  virtual void setViInt32(const AttributeKey& key, const int& value) = 0;
  virtual void setViInt64(const AttributeKey& key, const long& value) = 0;
  virtual void setViReal64(const AttributeKey& key, const double& value) = 0;
  virtual void setViSession(const AttributeKey& key, const unsigned int& value) = 0;
  virtual void setViString(const AttributeKey& key, const std::string& value) = 0;
};

// Over an entry list that its owner creates and frees. Beside the list it keeps the first entry
// of each key in an index, so that a lookup costs no scan.
class JSONAttributeContainer : public JSONAttributeContainerInterface, private boost::noncopyable {
 public:
  explicit JSONAttributeContainer(std::vector<IviAttributeBaseInterface*>& entries)
      : entries(&entries) {}

  std::int32_t getType(const AttributeKey& key) const override;
  std::string getName(const AttributeKey& key) const override;
  bool contains(const AttributeKey& key) const override;
  std::uint64_t size() const override;
  AttributeKey getKey(std::uint64_t position) const override;
  void add(const AttributeKey& key, std::uint32_t type, const std::string& name) override;
  void getViAddr(const AttributeKey& key, void*& out) const override;
  void getViBoolean(const AttributeKey& key, unsigned short& out) const override;
  void getViInt32(const AttributeKey& key, int& out) const override;
  void getViInt64(const AttributeKey& key, long& out) const override;
  void getViReal64(const AttributeKey& key, double& out) const override;
  void getViSession(const AttributeKey& key, unsigned int& out) const override;
  void getViString(const AttributeKey& key, std::string& out) const override;
  void setViAddr(const AttributeKey& key, void* const& value) override;
  void setViBoolean(const AttributeKey& key, const unsigned short& value) override;
  void setViInt32(const AttributeKey& key, const int& value) override;
  void setViInt64(const AttributeKey& key, const long& value) override;
  void setViReal64(const AttributeKey& key, const double& value) override;
  void setViSession(const AttributeKey& key, const unsigned int& value) override;
  void setViString(const AttributeKey& key, const std::string& value) override;

  // What getName gives, without a copy; valid while the container lives.
  std::string_view nameOf(const AttributeKey& key) const;

 private:
  JSONAttributeEntry* lookup(const AttributeKey& key) const;  // null when missing
  JSONAttributeEntry& find(const AttributeKey& key) const;    // raises when missing
  JSONAttributeEntry& at(std::size_t position) const;
  template <class T>
  void get(const AttributeKey& key, T& out) const;
  template <class T>
  void set(const AttributeKey& key, const T& value);

  std::vector<IviAttributeBaseInterface*>* entries;
  KeyIndex firstOfKey;  // positions of entries that add made
  // The first entry of the key looked up, added or read by position last: the operations on one
  // element come one after another.
  mutable JSONAttributeEntry* last = nullptr;
};

}  // namespace impexp

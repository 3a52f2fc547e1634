// Holders of one property-bag interface with typed reads and writes that raise
// sysapicpp::HResultException ("sysapicpp/propbag/PropertyBagHandle": line 39 for a null bag,
// 285 for a failed write, 298 for a failed read).
#pragma once

#include <cstdint>
#include <string>

#include "sysapicpp/zusysapi.h"

namespace sysapicpp {

class PropertyBagHandle {
 public:
  // Takes one reference; null raises UnexpectedException (E_UNEXPECTED, line 39).
  explicit PropertyBagHandle(ImxSysPropertyBag* bag);
  PropertyBagHandle(const PropertyBagHandle& other);
  PropertyBagHandle& operator=(const PropertyBagHandle& other);
  virtual ~PropertyBagHandle();

  // Makes the handle refer to bag. The same object (equal pointers, or equal IUnknown
  // identities) leaves the handle and the counts as they are; otherwise the old bag is released
  // and the new one referenced. Null raises as the constructor does.
  void assign(ImxSysPropertyBag* bag);

  ImxSysPropertyBag* get() const noexcept { return bag_; }

  std::int32_t getInt32(std::uint32_t tag) const;
  std::uint32_t getUInt32(std::uint32_t tag) const;
  bool getBool(std::uint32_t tag) const;
  // UTF-8; a positive result (no value) gives the empty text.
  std::string getString(std::uint32_t tag) const;
  // True only when the bag answers S_OK; never raises.
  bool hasProperty(std::uint32_t tag) const noexcept;
  void setString(std::uint32_t tag, const std::string& text);

 private:
  ImxSysPropertyBag* bag_;
};

class SystemAPIPropertyBagAccessor : public virtual PropertyBagHandle {
 public:
  explicit SystemAPIPropertyBagAccessor(ImxSysPropertyBag* bag) : PropertyBagHandle(bag) {}
};

class ModularInstrumentsPropertyBagAccessor : public virtual PropertyBagHandle {
 public:
  explicit ModularInstrumentsPropertyBagAccessor(ImxSysPropertyBag* bag) : PropertyBagHandle(bag) {}
};

// Both accessors over one shared handle.
template <class A, class B>
class CompositePropertyBagAccessor2 : public A, public B {
 public:
  explicit CompositePropertyBagAccessor2(ImxSysPropertyBag* bag)
      : PropertyBagHandle(bag), A(bag), B(bag) {}
  CompositePropertyBagAccessor2(const CompositePropertyBagAccessor2& other)
      : PropertyBagHandle(other), A(other), B(other) {}
  CompositePropertyBagAccessor2& operator=(const CompositePropertyBagAccessor2& other) {
    PropertyBagHandle::operator=(other);
    return *this;
  }
};

// The bag handle every lookup passes around.
using BagHandle = CompositePropertyBagAccessor2<SystemAPIPropertyBagAccessor,
                                                ModularInstrumentsPropertyBagAccessor>;

}  // namespace sysapicpp

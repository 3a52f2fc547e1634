// Typed facades over the entries of a container, and their factory: every operation goes to the
// container with the facade's key, so two facades of one key reach the same (first) entry.
#pragma once

#include <boost/noncopyable.hpp>
#include <memory>
#include <string>

#include "impexp/importexport/JSONAttributeContainer.h"

namespace impexp {

// Raises 0xBFFA000C for a facade whose key the container lacks.
[[noreturn]] void raiseFacadeKeyMissing(const AttributeKey& key);

// Only the seven specializations below are defined, so a facade of any other type cannot reach the
// container's getters and setters and does not compile once those calls are instantiated.
template <class T>
struct ContainerAccess;

// Binds T to the container's getName/setName pair by token pasting: IMPEXP_CONTAINER_ACCESS(int,
// ViInt32) makes get call c.getViInt32(k, v) and set call c.setViInt32(k, v).
#define IMPEXP_CONTAINER_ACCESS(T, Name)                                                     \
  template <>                                                                                \
  struct ContainerAccess<T> {                                                                \
    using V = T;                                                                             \
    static void get(const JSONAttributeContainerInterface& c, const AttributeKey& k, V& v) { \
      c.get##Name(k, v);                                                                     \
    }                                                                                        \
    static void set(JSONAttributeContainerInterface& c, const AttributeKey& k, const V& v) { \
      c.set##Name(k, v);                                                                     \
    }                                                                                        \
  }
// Each type must match the container's overloads exactly; note that long goes to the ViInt64 pair
// and unsigned short to the ViBoolean pair.
IMPEXP_CONTAINER_ACCESS(int, ViInt32);
IMPEXP_CONTAINER_ACCESS(long, ViInt64);
IMPEXP_CONTAINER_ACCESS(double, ViReal64);
IMPEXP_CONTAINER_ACCESS(std::string, ViString);
IMPEXP_CONTAINER_ACCESS(void*, ViAddr);
IMPEXP_CONTAINER_ACCESS(unsigned int, ViSession);
IMPEXP_CONTAINER_ACCESS(unsigned short, ViBoolean);
#undef IMPEXP_CONTAINER_ACCESS

template <class T>
class JSONAttributeFacade : public IviAttributeInterface<T> {
 public:
  // The key is checked only here, so a key the container lacks raises instead of yielding a
  // facade, but the accessors below do not check it again.
  JSONAttributeFacade(JSONAttributeContainerInterface& container, const AttributeKey& key)
      : container(&container), key(key) {
    if (!container.contains(key)) raiseFacadeKeyMissing(key);
  }
  JSONAttributeFacade(const JSONAttributeFacade&) = delete;
  JSONAttributeFacade& operator=(const JSONAttributeFacade&) = delete;

  AttributeKey getKey() const override { return key; }
  std::string getName() const override { return container->getName(key); }
  std::int32_t getType() const override { return container->getType(key); }
  // Reports true for every facade, whatever the container holds.
  bool wasSetByUser() const override { return true; }
  T getValue() const override {
    // Starts from a value-initialized T (0, empty string or null), so the result is defined even
    // if the getter leaves the out-parameter unwritten.
    T value{};
    ContainerAccess<T>::get(*container, key, value);
    return value;
  }
  void setValue(const T& value) override { ContainerAccess<T>::set(*container, key, value); }

 private:
  // Not owned: the container must outlive the facade.
  JSONAttributeContainerInterface* container;
  AttributeKey key;
};

class AttributeFacadeFactoryInterface {
 public:
  virtual ~AttributeFacadeFactoryInterface() = default;
  virtual std::shared_ptr<IviAttributeBaseInterface> create(const AttributeKey& key) = 0;
};

class JSONAttributeFacadeFactory : public AttributeFacadeFactoryInterface,
                                   private boost::noncopyable {
 public:
  explicit JSONAttributeFacadeFactory(JSONAttributeContainerInterface& container)
      : container(&container) {}
  std::shared_ptr<IviAttributeBaseInterface> create(const AttributeKey& key) override;
  // Compares addresses, so a factory is over only the very container object it was built with, not
  // an equal copy.
  bool isOver(const JSONAttributeContainerInterface& other) const { return container == &other; }

 private:
  JSONAttributeContainerInterface* container;
};

}  // namespace impexp

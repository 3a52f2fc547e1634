// Walks a container by position; each dereference makes a new facade for the current key.
#pragma once

#include <cstdint>
#include <memory>

#include "impexp/importexport/JSONAttributeFacade.h"

namespace impexp {

class JSONAttributeIterator {
 public:
  // position 0 gives the begin iterator, -1 (or any position past the entries) the end iterator.
  JSONAttributeIterator(const JSONAttributeContainerInterface& container,
                        AttributeFacadeFactoryInterface& factory, std::int64_t position);

  bool operator==(const JSONAttributeIterator& other) const;
  bool operator!=(const JSONAttributeIterator& other) const { return !(*this == other); }
  std::shared_ptr<IviAttributeBaseInterface> operator*() const;
  JSONAttributeIterator& operator++();

 private:
  const JSONAttributeContainerInterface* container;
  AttributeFacadeFactoryInterface* factory;
  std::int64_t position;
  AttributeKey key;
};

}  // namespace impexp

/*
 * Holds the current position and the key read at it, with -1 as the end mark. Increment reads the
 * next key or switches to the end, and dereference asks the factory for a fresh facade of the
 * current key.
 */
#include "impexp/importexport/JSONAttributeIterator.h"

#include "impexp/importexport/errors.h"

namespace impexp {
namespace {

const zuerr::SourceLocation kAtEnd = {"impexp/importexport/JSONAttributeIterator", 149,
                                      VEXA_COMPONENT, "zumxl::kErrorOutOfRange"};

}  // namespace

JSONAttributeIterator::JSONAttributeIterator(const JSONAttributeContainerInterface& container,
                                             AttributeFacadeFactoryInterface& factory,
                                             std::int64_t position)
    : container(&container), factory(&factory), position(-1) {
  // Starts outside the entries become the end: with 3 entries, position 2 keeps the key at 2, but
  // 3 or -5 leave position -1 and a default key.
  if (position >= 0 && static_cast<std::uint64_t>(position) < container.size()) {
    this->position = position;
    key = container.getKey(static_cast<std::uint64_t>(position));
  }
}

bool JSONAttributeIterator::operator==(const JSONAttributeIterator& other) const {
  // All four fields take part, so end iterators over different containers or factories differ. An
  // end from the constructor equals one reached by ++, because both carry a default key.
  return container == other.container && factory == other.factory && position == other.position &&
         key == other.key;
}

std::shared_ptr<IviAttributeBaseInterface> JSONAttributeIterator::operator*() const {
  // Dereferencing or advancing the end raises out-of-range.
  if (position < 0) raise(kErrOutOfRange, kAtEnd);
  return factory->create(key);
}

JSONAttributeIterator& JSONAttributeIterator::operator++() {
  if (position < 0) raise(kErrOutOfRange, kAtEnd);
  ++position;
  // size is read again on each step: at position 1 of 2 entries, ++ gives 2, which fails this test
  // and turns the iterator into the end.
  if (static_cast<std::uint64_t>(position) < container->size()) {
    key = container->getKey(static_cast<std::uint64_t>(position));
  } else {
    position = -1;
    key = AttributeKey();
  }
  return *this;
}

}  // namespace impexp

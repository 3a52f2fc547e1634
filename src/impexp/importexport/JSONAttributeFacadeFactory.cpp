/*
 * Builds the typed facade that matches an entry's type code, and raises the error for a facade
 * made with a missing key. create reads the key's type from the container. ValueTypes::visit
 * passes a tag whose nested type picks the JSONAttributeFacade specialization, and make constructs
 * that facade. The facade's own constructor then checks that the key is present.
 */
#include "impexp/importexport/JSONAttributeFacade.h"
#include "impexp/importexport/errors.h"

namespace impexp {
namespace {

const zuerr::SourceLocation kFacadeKeyMissing = {"impexp/importexport/JSONAttributeFacade", 53,
                                                 VEXA_COMPONENT, kInvalidAttributeText};
const zuerr::SourceLocation kUnknownType = {"impexp/importexport/JSONAttributeFacadeFactory", 31,
                                            VEXA_COMPONENT, "zumxl::kErrorSoftwareFault"};

template <class T>
std::shared_ptr<IviAttributeBaseInterface> make(JSONAttributeContainerInterface& container,
                                                const AttributeKey& key) {
  return std::make_shared<JSONAttributeFacade<T> >(container, key);
}

}  // namespace

// Adds the key's id as the only usage item of the invalid-attribute error.
void raiseFacadeKeyMissing(const AttributeKey& key) {
  raise(kErrInvalidAttribute, kFacadeKeyMissing,
        [&key](zuerr::OrderedDataWriter& writer) { writer.addUsage(kUsageAttributeId, key.id); });
}

std::shared_ptr<IviAttributeBaseInterface> JSONAttributeFacadeFactory::create(
    const AttributeKey& key) {
  std::shared_ptr<IviAttributeBaseInterface> made;
  // When visit matches no type, it returns false without calling the lambda, so made stays empty
  // and the software-fault raise below ends the call.
  if (ValueTypes::visit(container->getType(key), [&](auto coded) {
        made = make<typename decltype(coded)::type>(*container, key);
      }))
    return made;
  raiseWithComment(kErrSoftwareFault, kUnknownType, "Unknown type when creating attribute facade!");
}

}  // namespace impexp

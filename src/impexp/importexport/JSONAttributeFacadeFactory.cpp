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

void raiseFacadeKeyMissing(const AttributeKey& key) {
  raise(kErrInvalidAttribute, kFacadeKeyMissing,
        [&key](zuerr::OrderedDataWriter& writer) { writer.addUsage(kUsageAttributeId, key.id); });
}

std::shared_ptr<IviAttributeBaseInterface> JSONAttributeFacadeFactory::create(
    const AttributeKey& key) {
  switch (container->getType(key)) {
    case kViInt32: return make<int>(*container, key);
    case kViInt64: return make<long>(*container, key);
    case kViReal64: return make<double>(*container, key);
    case kViString: return make<std::string>(*container, key);
    case kViAddr: return make<void*>(*container, key);
    case kViSession: return make<unsigned int>(*container, key);
    case kViBoolean: return make<unsigned short>(*container, key);
    default: break;
  }
  raiseWithComment(kErrSoftwareFault, kUnknownType, "Unknown type when creating attribute facade!");
}

}  // namespace impexp

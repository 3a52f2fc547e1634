/*
 * Defines the helper that throws a facade error and the shared locations and comments that the
 * attribute adapters and factory report with.
 */
#include "cxp/impexp/AttributeFacade.h"

#include "cxp/impexp/AttributeFacadeFactory.h"

namespace cxp {

// Throws code at location; the ordered data gets a comment entry only for a non-null comment,
// otherwise it stays empty.
void raiseFacadeError(std::int32_t code, const zuerr::SourceLocation& location,
                      const char* comment) {
  zuerr::throwError(code, location, [comment](zuerr::Status& status) {
    zuerr::OrderedDataWriter writer = zuerr::openOrderedData(zuerr::kTranslatorName, status);
    if (comment) writer.addComment(comment);
  });
}

namespace facade {

namespace {
constexpr const char* kAdapter = "cxp/impexp/SessionAttributeAdapter";
constexpr const char* kSoftwareFault = "zumxl::kErrorSoftwareFault";
}  // namespace

// Each location names the adapter or factory source and its reason, so a raised error points there
// rather than at this file.
const zuerr::SourceLocation kNeededBufferSize = {kAdapter, 50, VEXA_COMPONENT, "neededBufferSize"};
const zuerr::SourceLocation kViAddrGet = {kAdapter, 67, VEXA_COMPONENT, kSoftwareFault};
const zuerr::SourceLocation kViSessionGet = {kAdapter, 73, VEXA_COMPONENT, kSoftwareFault};
const zuerr::SourceLocation kViAddrSet = {kAdapter, 105, VEXA_COMPONENT, kSoftwareFault};
const zuerr::SourceLocation kViSessionSet = {kAdapter, 111, VEXA_COMPONENT, kSoftwareFault};
const char* const kNotImplemented = "Function member not implemented";

const zuerr::SourceLocation kUnknownType = {"cxp/impexp/AttributeFacadeFactory", 47, VEXA_COMPONENT,
                                            kSoftwareFault};
const char* const kUnknownTypeComment = "Unknown type when creating attribute!";

}  // namespace facade

}  // namespace cxp

/*
 * Looks up device and accessory property bags through the framework by filtering on one string
 * property. search builds a one-property filter bag and asks the framework for matches under
 * searchTarget_. findPropertyBag and getAccessoryPropertyBag choose among the matches, and
 * getPropertyBag turns a miss into the caller-chosen not-found code. Every error goes through
 * raise, which attaches the requested name as one usage item.
 */
#include "miSysAPIAccessor/sysAPIPropertyBagRetriever/SysAPIPropertyBagRetriever.h"

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "sysapicpp/propbag/CmxDynamicPropertyBag.h"
#include "sysapicpp/propertyTags.h"

namespace misysapiaccessor {
namespace {

constexpr const char* kFile =
    "miSysAPIAccessor/sysAPIPropertyBagRetriever/SysAPIPropertyBagRetriever";
constexpr std::uint32_t kTagResourceName = zusysapi::tag::kResourceName;
constexpr std::uint32_t kTagAccessory = zusysapi::tag::kAccessory;
constexpr std::uint32_t kTagPresent = zusysapi::tag::kPresent;

const zuerr::SourceLocation kNotFound{kFile, 83, VEXA_COMPONENT, "resourceNotFoundErrorCode"};
const zuerr::SourceLocation kAmbiguous =
    ZUERR_SOURCE_LOCATION(kFile, 73, zumxl::kErrorAmbiguousResourceName);
const zuerr::SourceLocation kSeveralAccessories =
    ZUERR_SOURCE_LOCATION(kFile, 114, zumxl::kErrorOnlyOneAccessoryAllowed);

// Never returns: throwError raises code at location, and the callback adds exactly one usage item
// holding the requested name.
[[noreturn]] void raise(std::int32_t code, const zuerr::SourceLocation& location, const char* usage,
                        const std::string& name) {
  zuerr::throwError(code, location, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status).addUsage(usage, name.c_str());
  });
}

}  // namespace

// getPropertyBag and getAccessoryPropertyBag start from this bag, so a caller gets an empty bag
// rather than a null handle when nothing is assigned.
sysapicpp::BagHandle newEmptyBag() {
  CZUComObject<CmxDynamicPropertyBag>* bag = CZUComObject<CmxDynamicPropertyBag>::createInstance();
  sysapicpp::BagHandle handle(bag);
  bag->Release();  // the handle holds its own reference
  return handle;
}

SysAPIPropertyBagRetriever::SysAPIPropertyBagRetriever(FrameworkHandle* framework,
                                                       std::string searchTarget,
                                                       std::int32_t resourceNotFoundErrorCode)
    : framework_(framework),
      searchTarget_(std::move(searchTarget)),
      resourceNotFoundErrorCode_(resourceNotFoundErrorCode) {}

SysAPIPropertyBagRetriever::~SysAPIPropertyBagRetriever() = default;

std::vector<sysapicpp::BagHandle> SysAPIPropertyBagRetriever::search(std::uint32_t tag,
                                                                     const std::string& name) {
  std::vector<sysapicpp::BagHandle> results;
  {
    // The filter carries only the one tagged string, so matching is on that property alone; it
    // exists only for the duration of the query.
    sysapicpp::BagHandle filter = framework_->createPropertyBag();
    filter.setString(tag, name);
    results = framework_->findPropertyBagsByFilter(searchTarget_, 2, filter);
  }  // the filter is released here
  return results;
}

bool SysAPIPropertyBagRetriever::findPropertyBag(const std::string& name,
                                                 sysapicpp::BagHandle& bag) {
  const std::vector<sysapicpp::BagHandle> results = search(kTagResourceName, name);
  // No match leaves bag untouched. A single match is taken without looking at its presence
  // property.
  if (results.empty()) return false;
  if (results.size() == 1) {
    bag.assign(results.front().get());
    return true;
  }
  // With several matches, the first present candidate is kept while every present one is counted.
  // Example: presences 1, 0, 1 give present = 2 and raise; 0, 1, 0 pick the second. A candidate
  // lacking the property counts as not present.
  const sysapicpp::BagHandle* chosen = nullptr;
  std::size_t present = 0;
  for (const sysapicpp::BagHandle& candidate : results) {
    if (candidate.hasProperty(kTagPresent) && candidate.getInt32(kTagPresent) == 1) {
      ++present;
      if (!chosen) chosen = &candidate;
    }
  }
  // chosen is non-null whenever present == 1, so the dereference below is reached only with a real
  // candidate.
  if (present != 1)
    raise(zumxl::kErrorAmbiguousResourceName, kAmbiguous, "kUsageTypeRequestedDeviceName", name);
  bag.assign(chosen->get());
  return true;
}

sysapicpp::BagHandle SysAPIPropertyBagRetriever::getPropertyBag(const std::string& name) {
  sysapicpp::BagHandle bag = newEmptyBag();
  if (!findPropertyBag(name, bag))
    raise(resourceNotFoundErrorCode_, kNotFound, "kUsageTypeInvalidIdentifier", name);
  return bag;
}

sysapicpp::BagHandle SysAPIPropertyBagRetriever::getAccessoryPropertyBag(const std::string& name) {
  sysapicpp::BagHandle bag = newEmptyBag();
  const std::vector<sysapicpp::BagHandle> results = search(kTagAccessory, name);
  // The count is checked before anything is assigned, so several matches leave this method with no
  // bag at all.
  if (results.size() > 1)
    raise(zumxl::kErrorOnlyOneAccessoryAllowed, kSeveralAccessories, "kUsageTypeAccessory", name);
  if (results.size() == 1) bag.assign(results.front().get());
  return bag;
}

}  // namespace misysapiaccessor

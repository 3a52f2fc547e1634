/*
 * Linear search for a name's zero-based position, throwing the unknown-channel error when the name
 * is absent.
 */
#include "cxp/resolver/RepeatedCapabilityPositionCalculator.h"

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"

namespace cxp {

int32_t RepeatedCapabilityPositionCalculator::getPosition(const char* name) const {
  const char* wanted = name ? name : "";
  // The INT32_MAX bound keeps every returned index representable as int32_t; past it the search
  // stops and throws.
  for (size_t i = 0; i < names_.size() && i <= INT32_MAX; ++i)
    if (names_[i] == wanted) return static_cast<int32_t>(i);
  static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
      "cxp/resolver/RepeatedCapabilityPositionCalculator", 32, ivierrors::ERR_UNKNOWN_CHANNEL_NAME);
  zuerr::throwError(ivierrors::ERR_UNKNOWN_CHANNEL_NAME, kLocation, [&](zuerr::Status& status) {
    // The usage entry names the text that was searched for.
    zuerr::openOrderedData(zuerr::kTranslatorName, status).addUsage("kUsageTypeString", wanted);
  });
}

}  // namespace cxp

/*
 * Builds and throws the two errors of the fetch reorder: a record count that differs from the
 * children's common count, and counts whose product overflows 64 bits. Each keeps one static
 * source location and puts the values it reports into the status's ordered data.
 */
#include "source/vexaCXP/fetch/reorder.h"

#include "cxp/dispatch/VexaFetchParam.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"

namespace vexacxp {
namespace reorderdetail {
void throwRecordCountDiffers(std::int32_t records, std::int64_t commonCount) {
  static const zuerr::SourceLocation kLocation =
      ZUERR_SOURCE_LOCATION("source/vexaCXP/fetch/reorder", 21, kErrorChildOutputsDiffer);
  // The lambda fills the status inside throwError, with the record count first and then the common
  // count.
  zuerr::throwError(kErrorChildOutputsDiffer, kLocation, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeValue", records)
        .addUsage("kUsageTypeValue", static_cast<std::int32_t>(commonCount));
  });
}

void throwCountsTooLarge(std::uint64_t channels) {
  static const zuerr::SourceLocation kLocation =
      ZUERR_SOURCE_LOCATION("source/vexaCXP/fetch/reorder", 30, kErrorInvalidValue);
  zuerr::throwError(kErrorInvalidValue, kLocation, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeValue", static_cast<std::int64_t>(channels));
  });
}

}  // namespace reorderdetail
}  // namespace vexacxp

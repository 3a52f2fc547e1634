/*
 * Raises the two errors of the fetch dispatch and computes, with overflow checks, how many
 * elements into the caller's arrays a target's slice begins; the header's templates call these for
 * each child.
 */
#include "cxp/dispatch/VexaFetchParam.h"

#include <limits>

namespace vexacxp {
namespace fetchdetail {

void throwCountsDiffer(const char* firstDevice, int32_t firstCount, const char* otherDevice,
                       int32_t otherCount) {
  static const zuerr::SourceLocation kLocation =
      ZUERR_SOURCE_LOCATION("cxp/dispatch/VexaFetchParam", 61, kErrorChildOutputsDiffer);
  // The entries are the first asked target's device and count, an empty separator, then the first
  // differing target's device and count.
  zuerr::throwError(kErrorChildOutputsDiffer, kLocation, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeDevice", firstDevice)
        .addUsage("kUsageTypeValue", firstCount)
        .addEmpty()
        .addUsage("kUsageTypeDevice", otherDevice)
        .addUsage("kUsageTypeValue", otherCount);
  });
}

void throwBadOffset(int64_t value) {
  static const zuerr::SourceLocation kLocation =
      ZUERR_SOURCE_LOCATION("cxp/dispatch/VexaFetchParam", 87, kErrorInvalidValue);
  zuerr::throwError(kErrorInvalidValue, kLocation, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status).addUsage("kUsageTypeValue", value);
  });
}

// For position 2, numWfms 3 and perWaveform 1000, waveforms is 6 and elements is 6000.
int64_t checkedOffset(int32_t position, int32_t numWfms, int64_t perWaveform) {
  if (position < 0) throwBadOffset(position);
  if (numWfms < 0) throwBadOffset(numWfms);
  if (perWaveform < 0) throwBadOffset(perWaveform);
  int64_t waveforms = 0;
  int64_t elements = 0;
  // The bound keeps elements times 64 within ptrdiff_t; on any failure the waveform product is
  // reported, not the element count.
  if (__builtin_mul_overflow(static_cast<int64_t>(position), static_cast<int64_t>(numWfms),
                             &waveforms) ||
      __builtin_mul_overflow(waveforms, perWaveform, &elements) ||
      elements > std::numeric_limits<std::ptrdiff_t>::max() / 64) {
    throwBadOffset(waveforms);
  }
  return elements;
}

}  // namespace fetchdetail
}  // namespace vexacxp

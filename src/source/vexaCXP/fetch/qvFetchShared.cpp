#include "source/vexaCXP/fetch/qvFetchShared.h"

#include <algorithm>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"

namespace vexacxp {

void throwIfMultipleWaveformsForRank(std::int32_t waveformCount, int dimensions) {
  if (dimensions != 1 || waveformCount <= 1) return;
  constexpr std::int32_t kMultipleWaveforms = static_cast<std::int32_t>(0xBFFA402Bu);
  static const zuerr::SourceLocation kLocation{
      "fetch/qvGenericFetchTyped.h", 42, VEXA_COMPONENT,
      "((((-2147483647L-1) + 0x3FFA0000L) + 0x4000) + 43L)"};
  zuerr::throwError(kMultipleWaveforms, kLocation, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

std::pair<std::int32_t, std::int32_t> measureFetchedWaveforms(
    std::int32_t n, std::int32_t f, const std::vector<vexa_wfmInfo>& records) {
  std::int32_t last = 0;
  std::int32_t longest = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const vexa_wfmInfo& r = records[i];
    // NaN compares unequal to 0.0, so it counts as data.
    const bool hasData = r.actualSamples != 0 || (n == 0 && r.xIncrement != 0.0);
    if (!hasData) continue;
    last = static_cast<std::int32_t>(i + 1);
    // A child reporting more than was asked for never sizes or moves more than was fetched.
    longest = std::max(longest, std::clamp(r.actualSamples, 0, std::max(n, 0)));
  }
  return {last, static_cast<std::int32_t>(static_cast<std::int64_t>(f) * longest)};
}

}  // namespace vexacxp

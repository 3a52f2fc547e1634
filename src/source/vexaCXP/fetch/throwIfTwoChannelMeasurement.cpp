/*
 * Refuses the measurement functions that compare two channels by throwing a multi-instrument
 * invalid-value error that carries the code. Every other code returns at once.
 */
#include "source/vexaCXP/fetch/throwIfTwoChannelMeasurement.h"

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"

namespace vexacxp {

void throwIfTwoChannelMeasurement(std::int32_t measurementFunction) {
  // For example, 4013 lies in 4012 to 4015 and throws, while 1015 and 4016 return.
  const bool twoChannels = measurementFunction == 1014 || measurementFunction == 1018 ||
                           (measurementFunction >= 4012 && measurementFunction <= 4015);
  if (!twoChannels) return;
  static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
      "fetch/throwIfTwoChannelMeasurement", 19, kErrorInvalidValueInInMultiInstrumentSession);
  zuerr::throwError(kErrorInvalidValueInInMultiInstrumentSession, kLocation,
                    [&](zuerr::Status& status) {
                      zuerr::openOrderedData(zuerr::kTranslatorName, status)
                          .addUsage("kUsageTypeInvalidValue", measurementFunction);
                    });
}

}  // namespace vexacxp

#include "source/vexaCXP/routing/exportSignal.h"

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"

namespace vexacxp {

namespace {
constexpr int32_t kErrorInvalidValue = static_cast<int32_t>(0xBFFA0010u);
}  // namespace

ViAttr exportSignalAttribute(int32_t signal) {
  switch (signal) {
    case 0: return 0;
    case 1: return 1150098;    // exported reference trigger
    case 2: return 1150097;    // exported start trigger
    case 3: return 1150101;    // end of acquisition
    case 4: return 1150099;    // end of record
    case 5: return 1150109;    // exported advance trigger
    case 6: return 1150112;    // ready for advance
    case 7: return 1150110;    // ready for start
    case 10: return 1150111;   // ready for reference
    case 13: return 1150129;   // 5 V power
    case 100: return 1150003;  // output clock
    case 101: return 1150091;  // exported sample clock
    default: break;
  }
  static const zuerr::SourceLocation kLocation = {"routing/exportSignal", 37, VEXA_COMPONENT,
                                                  "ivierrors::ERR_INVALID_VALUE"};
  zuerr::throwError(kErrorInvalidValue, kLocation, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeValidValues", signal);
  });
}

}  // namespace vexacxp

/*
 * Looks up each instrument in order and refuses the list as soon as simulated and real instruments
 * have both been seen. The whole resource text is reported as the usage item.
 */
#include <set>

#include "cxp/utilities/resourceValidations.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "zuslid/utilities/failure.h"

namespace cxp {
namespace {
const zuerr::SourceLocation kMixed =
    ZUERR_SOURCE_LOCATION("cxp/utilities/throwIfMixedSimulatedAndRealDevices", 33,
                          zumxl::kErrorCannotMixSimulatedAndRealDevices);
}

void throwIfMixedSimulatedAndRealDevices(const std::string& resourceText,
                                         const std::vector<std::string>& instruments,
                                         zuslid::DeviceInformationRetrieverInterface& retriever) {
  // A set of bools can reach size 2 only after both true and false have been inserted.
  std::set<bool> seen;
  for (const std::string& instrument : instruments) {
    zuerr::Status status;
    const zuslid::DeviceInformation info =
        retriever.getDeviceInformation(instrument.c_str(), status);
    if (status.isError()) zuslid::failure::raise(status);
    seen.insert(info.simulated);
    // For real, real, simulated, this throws after the third lookup, and any instruments after it
    // are never looked up.
    if (seen.size() == 2)
      zuerr::throwError(zumxl::kErrorCannotMixSimulatedAndRealDevices, kMixed,
                        [&](zuerr::Status& s) {
                          zuerr::openOrderedData(zuerr::kTranslatorName, s)
                              .addUsage("kUsageTypeInvalidIdentifier", resourceText.c_str());
                        });
  }
}

}  // namespace cxp

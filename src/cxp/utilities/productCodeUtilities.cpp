/*
 * Collects each instrument's product code through the device-information retriever, one lookup per
 * instrument. It then refuses a list whose codes are not all equal.
 */
#include "cxp/utilities/resourceValidations.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "zuslid/utilities/failure.h"

namespace cxp {
namespace {
const zuerr::SourceLocation kHeterogeneous = ZUERR_SOURCE_LOCATION(
    "cxp/utilities/productCodeUtilities", 25, cxp::errors::kErrorHeterogeneousDevicesNotSupported);
}

std::vector<std::uint32_t> getProductCodes(const std::vector<std::string>& instruments,
                                           zuslid::DeviceInformationRetrieverInterface& retriever) {
  std::vector<std::uint32_t> codes;
  codes.reserve(instruments.size());
  for (const std::string& instrument : instruments) {
    zuerr::Status status;
    const zuslid::DeviceInformation info =
        retriever.getDeviceInformation(instrument.c_str(), status);
    // The first failed lookup ends the loop, and the codes gathered so far are dropped.
    if (status.isError()) zuslid::failure::raise(status);
    codes.push_back(info.productCode);
  }
  return codes;
}

void throwIfDevicesAreHeterogeneous(const std::vector<std::string>& instruments,
                                    zuslid::DeviceInformationRetrieverInterface& retriever) {
  const std::vector<std::uint32_t> codes = getProductCodes(instruments, retriever);
  // Comparing neighbours is enough because equality carries over: codes 5, 5, 7 fail at i = 2. An
  // empty list or a list of one instrument still does every lookup and passes.
  for (std::size_t i = 1; i < codes.size(); ++i) {
    if (codes[i - 1] != codes[i])
      zuerr::throwError(
          errors::kErrorHeterogeneousDevicesNotSupported, kHeterogeneous,
          [](zuerr::Status& s) { zuerr::openOrderedData(zuerr::kTranslatorName, s); });
  }
}

}  // namespace cxp

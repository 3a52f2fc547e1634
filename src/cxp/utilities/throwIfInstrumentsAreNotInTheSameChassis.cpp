/*
 * Refuses an instrument list that spans more than one chassis. chassisOf reads an instrument's
 * chassis number through a SystemAPIHelper built over the property-bag retriever. Every later
 * instrument is compared with the first one.
 */
#include "cxp/utilities/resourceValidations.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "miSysAPIAccessor/systemAPIHelper/SystemAPIHelper.h"

namespace cxp {
namespace {
const zuerr::SourceLocation kNotSameChassis =
    ZUERR_SOURCE_LOCATION("cxp/utilities/throwIfInstrumentsAreNotInTheSameChassis", 29,
                          cxp::errors::kErrorInstrumentsAreNotInTheSameChassis);

std::int32_t chassisOf(const std::string& instrument,
                       misysapiaccessor::SysAPIPropertyBagRetrieverInterface& retriever) {
  misysapiaccessor::SystemAPIHelper helper(instrument, retriever);
  return helper.getChassisNumber();
}
}  // namespace

void throwIfInstrumentsAreNotInTheSameChassis(
    const std::vector<std::string>& instruments,
    misysapiaccessor::SysAPIPropertyBagRetrieverInterface& retriever) {
  // An empty list has nothing to compare and needs no lookup.
  if (instruments.empty()) return;
  // The first instrument's chassis is looked up once and kept as the reference.
  const std::int32_t first = chassisOf(instruments.front(), retriever);
  for (std::size_t i = 1; i < instruments.size(); ++i) {
    // Chassis numbers 1, 1, 2 throw at i = 2, with the first instrument and instruments[2] as the
    // two kUsageTypeDevice items.
    if (chassisOf(instruments[i], retriever) == first) continue;
    zuerr::throwError(errors::kErrorInstrumentsAreNotInTheSameChassis, kNotSameChassis,
                      [&](zuerr::Status& s) {
                        zuerr::openOrderedData(zuerr::kTranslatorName, s)
                            .addUsage("kUsageTypeDevice", instruments.front().c_str())
                            .addUsage("kUsageTypeDevice", instruments[i].c_str());
                      });
  }
}

}  // namespace cxp

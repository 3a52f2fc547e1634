/*
 * Refuses a resource list that names one instrument twice. throwIfInstrumentIsRepeated compares
 * the names, ignoring case. throwIfDeviceIsRepeated looks each name up and compares device
 * identities, which catches a name and its alias. Both raise the same invalid-resource-name status
 * with the later naming as written. They use different source locations, so a report shows which
 * check fired.
 */
#include <cstring>
#include <set>

#include "cxp/utilities/resourceValidations.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "zuslid/utilities/failure.h"
#include "zusstutf8/utf8CaseInsensitiveCompare.h"

namespace cxp {
namespace {
// The driver library's code for a resource name it cannot use.
constexpr std::int32_t kInvalidResourceName = static_cast<std::int32_t>(0xBFFF0011u);
const zuerr::SourceLocation kRepeated = {"cxp/utilities/throwIfInstrumentIsRepeated", 28,
                                         VEXA_COMPONENT, "((-2147483647L-1)+0x3FFF0011L)"};
const zuerr::SourceLocation kSameDevice = {"cxp/utilities/throwIfInstrumentIsRepeated", 52,
                                           VEXA_COMPONENT, "((-2147483647L-1)+0x3FFF0011L)"};

[[noreturn]] void raiseRepeated(const zuerr::SourceLocation& location, const std::string& naming) {
  zuerr::throwError(kInvalidResourceName, location, [&](zuerr::Status& s) {
    zuerr::openOrderedData(zuerr::kTranslatorName, s)
        .addUsage("kUsageTypeInvalidIdentifier", naming.c_str());
  });
}

// The location is compared byte by byte over its whole array, and the product code, serial number
// and simulation flag must also match.
bool sameDevice(const zuslid::DeviceInformation& a, const zuslid::DeviceInformation& b) {
  return std::memcmp(a.location, b.location, sizeof a.location) == 0 &&
         a.productCode == b.productCode && a.serialNumber == b.serialNumber &&
         a.simulated == b.simulated;
}

// As the system configuration matches names and aliases: case does not count.
struct IgnoringCase {
  // The set stores pointers, so this orders them by the strings they point to. Names equal apart
  // from case compare as equivalent.
  bool operator()(const std::string* a, const std::string* b) const {
    return utf8CaseInsensitiveCompare(a->data(), a->data() + a->size(), b->data(),
                                      b->data() + b->size()) < 0;
  }
};
}  // namespace

void throwIfInstrumentIsRepeated(const std::vector<std::string>& instruments) {
  // The set holds pointers into instruments, which outlive the call, so no name is copied.
  std::set<const std::string*, IgnoringCase> seen;
  for (const std::string& instrument : instruments) {
    // A failed insert means an equal name came earlier: ["Dev1", "dev1"] reports "dev1".
    if (!seen.insert(&instrument).second) raiseRepeated(kRepeated, instrument);
  }
}

void throwIfDeviceIsRepeated(const std::vector<std::string>& instruments,
                             zuslid::DeviceInformationRetrieverInterface& retriever) {
  std::vector<zuslid::DeviceInformation> devices;
  for (const std::string& instrument : instruments) {
    zuerr::Status status;
    const zuslid::DeviceInformation device =
        retriever.getDeviceInformation(instrument.c_str(), status);
    // A failed lookup is raised before any comparison, so later instruments are not looked up.
    if (status.isError()) zuslid::failure::raise(status);
    for (const zuslid::DeviceInformation& earlier : devices)
      if (sameDevice(earlier, device)) raiseRepeated(kSameDevice, instrument);
    devices.push_back(device);
  }
}

}  // namespace cxp

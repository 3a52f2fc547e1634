// The checks of a multi-instrument resource list in the order an open runs them, with any resource
// text, option text and parent handle: the character checks, the instrument checks against the
// system configuration stand-in (a fixed device file), the child option string and the instrument
// table of the session factory. Input: the resource text, a line feed, the option text, and after
// a second line feed up to four bytes of the handle. Besides what the sanitizers catch, each step
// must fail only with its own codes, and what it builds must hold what the children rely on.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cxp/utilities/channelListUtilities.h"
#include "cxp/utilities/resourceValidations.h"
#include "deviceFinder/deviceFile.h"
#include "foundation/Exception.h"
#include "foundation/StatusCodes.h"
#include "foundation/zucheckname/splitCommaSeparated.h"
#include "hedera/driverSetup/optionStringUtilities.h"
#include "hedera/driverSetup/utilities.h"
#include "source/vexaCXP/sessionManagement/SessionFactory.h"
#include "source/vexaCXP/startup/StartupObjects.h"
#include "zuslid/deviceFinder/expertNames.h"
#include "zusstutf8/utf8CaseInsensitiveCompare.h"

namespace {

constexpr std::int32_t kInvalidChar = zumxl::kErrorInvalidCharInString;
constexpr std::int32_t kMixed = zumxl::kErrorCannotMixSimulatedAndRealDevices;
constexpr std::int32_t kNotInOneChassis = cxp::errors::kErrorInstrumentsAreNotInTheSameChassis;
constexpr std::int32_t kHeterogeneous = cxp::errors::kErrorHeterogeneousDevicesNotSupported;
constexpr std::int32_t kNotFound = static_cast<std::int32_t>(0xBFFA0060u);
constexpr std::int32_t kAmbiguous = zumxl::kErrorAmbiguousResourceName;
constexpr std::int32_t kEmptyList = zumxl::kErrorEmptyString;
constexpr std::int32_t kRepeated = static_cast<std::int32_t>(0xBFFF0011u);

void check(bool condition) {
  if (!condition) std::abort();
}

// Real and simulated instruments of two models in two chassis, some also known by an alias.
const char* const kDevices = R"({"devices": [
  {"name": "RealA", "aliases": ["ScopeA"], "serial": "A1", "present": 1, "productCode": "0x1234",
   "simulated": false, "chassis": "PXI1", "bus": 1, "locationNumbers": [1, 2, 3]},
  {"name": "RealB", "serial": "B1", "present": 1, "productCode": "0x1234", "simulated": false,
   "chassis": "PXI1", "bus": 1, "locationNumbers": [1, 3, 3]},
  {"name": "RealC", "serial": "C1", "present": 1, "productCode": "0x1235", "simulated": false,
   "chassis": "PXI1", "bus": 1, "locationNumbers": [1, 4, 3]},
  {"name": "RealD", "serial": "D1", "present": 1, "productCode": "0x1234", "simulated": false,
   "chassis": "PXI2", "bus": 1, "locationNumbers": [1, 5, 3]},
  {"name": "SimA", "aliases": ["SimScope"], "serial": "A2", "present": 1, "productCode": "0x1234",
   "simulated": true, "chassis": "PXI1", "bus": 1, "locationNumbers": [1, 6, 3]},
  {"name": "Gone", "serial": "E1", "productCode": "0x1234", "simulated": false,
   "chassis": "PXI1", "bus": 1, "locationNumbers": [1, 7, 3]}
]})";

struct Devices {
  Devices() { file.write(kDevices); }
  DeviceFile file;
};

template <class F>
std::int32_t failureOf(F&& f) {
  try {
    f();
  } catch (const zuerr::ExceptionBase& e) {
    check(e.status.code < 0);
    return e.status.code;
  }
  return 0;
}

bool hasHighByte(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

bool sameName(const std::string& a, const std::string& b) {
  return utf8CaseInsensitiveCompare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()) ==
         0;
}

// Names made only of what a DriverSetup value and a qualified channel name carry unchanged.
bool isPlainName(const std::string& text, bool commaAllowed) {
  for (const char c : text) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       c == '_' || (commaAllowed && c == ',');
    if (!plain) return false;
  }
  return !text.empty();
}

// What the instrument checks of a real open raise.
void checkInstruments(const std::string& resource) {
  const std::vector<std::string> names = cxp::splitCommaSeparatedList(resource.c_str());
  misysapiaccessor::SysAPIPropertyBagRetriever bags(
      vexacxp::startup::requireFrameworkLoader().getFramework(),
      std::string("//localhost/") + vexacxp::getExpertNames(), kNotFound);
  const std::int32_t code = failureOf([&] {
    cxp::throwIfMixedSimulatedAndRealDevices(resource, names,
                                             vexacxp::startup::requireDeviceInformationRetriever());
    cxp::throwIfInstrumentsAreNotInTheSameChassis(names, bags);
    cxp::throwIfDevicesAreHeterogeneous(names,
                                        vexacxp::startup::requireDeviceInformationRetriever());
  });
  const std::set<std::int32_t> allowed = {0,         kMixed,    kNotInOneChassis, kHeterogeneous,
                                          kNotFound, kAmbiguous};
  check(allowed.count(code) == 1);
}

// The child option string names the parent in every section of its DriverSetup.
void checkChildOptions(const std::string& options, const std::string& resource,
                       std::uint32_t handle) {
  std::string child;
  if (failureOf([&] { child = cxp::buildChildSessionOptionString(options, resource, handle); }) !=
      0)
    return;
  if (!isPlainName(resource, true) || hasHighByte(options)) return;
  // An option text without "=" is all DriverSetup, commas included; in the child's option string
  // the part after its first comma becomes an option without value, which the child's engine
  // refuses, so such an open fails.
  if (options.find('=') == std::string::npos && options.find(',') != std::string::npos) return;
  hedera::driverSetup::SectionList sections;
  check(failureOf([&] {
          sections = hedera::driverSetup::parse(hedera::driverSetup::getDriverSetup(child));
        }) == 0);
  check(!sections.empty());
  std::string parentResource = resource;
  for (char& c : parentResource)
    if (c == ',') c = '|';
  for (const std::string& value : hedera::driverSetup::getAllValues(sections, "ParentSession"))
    check(value == std::to_string(handle));
  for (const std::string& value : hedera::driverSetup::getAllValues(sections, "ParentResource"))
    check(value == parentResource);
}

// The factory's table: one child and one name table per instrument, no instrument twice, and every
// qualified name reaches the instrument it names, whatever its case.
void checkInstrumentTable(const std::string& resource, const std::string& options) {
  const std::vector<std::string> names = splitCommaSeparated(resource.c_str(), false);
  bool repeated = false;
  for (std::size_t i = 0; i < names.size() && !repeated; ++i)
    for (std::size_t j = 0; j < i && !repeated; ++j) repeated = sameName(names[i], names[j]);

  vexacxp::InstrumentTable table;
  const std::int32_t code =
      failureOf([&] { table = vexacxp::makeInstrumentTable(resource, options); });
  if (names.empty()) return check(code == kEmptyList);
  if (repeated) return check(code == kRepeated);
  check(code == 0);
  check(table.children.size() == names.size() && table.tables.size() == names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const cxp::ChildSessionInfo& child = table.children[i];
    check(child.vi == 0 && child.resourceName == names[i] && child.childOptionString == options);
    check(table.tables[i]->count() == 66);
    if (!isPlainName(child.resourceName, false)) continue;
    std::string shouted = child.resourceName;
    for (char& c : shouted)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const std::string list = shouted + "/1," + child.resourceName + "/trig";
    check(failureOf([&] { table.resolver->parse(list.c_str()); }) == 0);
    const std::vector<std::string> qualified = table.resolver->getFullyQualifiedChannelNames();
    check(qualified.size() == 2 && qualified[0] == child.resourceName + "/1" &&
          qualified[1] == child.resourceName + "/TRIG");
    check(table.resolver->getDeviceNames() == std::vector<std::string>{child.resourceName});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Devices devices;
  (void)devices;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t first = input.find('\n');
  const std::string resource = input.substr(0, first).c_str();  // as a C text arrives
  std::string options;
  std::uint32_t handle = 1024;
  if (first != std::string::npos) {
    const std::size_t second = input.find('\n', first + 1);
    options = input.substr(first + 1, second - (first + 1)).c_str();
    if (second != std::string::npos) {
      const std::string bytes = input.substr(second + 1, 4);
      handle = 0;
      for (const char c : bytes) handle = handle << 8 | static_cast<unsigned char>(c);
    }
  }

  // The character checks come first and alone decide on bytes above 0x7F.
  const std::int32_t characters = failureOf([&] {
    cxp::throwIfStringContainsInvalidCharacters(resource.c_str());
    cxp::throwIfStringContainsInvalidCharacters(options.c_str());
  });
  check(characters == (hasHighByte(resource) || hasHighByte(options) ? kInvalidChar : 0));
  if (characters == 0) checkInstruments(resource);
  checkChildOptions(options, resource, handle);
  checkInstrumentTable(resource, options);
  return 0;
}

/*
 * Reads a device's identity from the system configuration library's property bag for a resource
 * name. getDeviceInformation first asks getPropertyBag for the bag. That call starts framework
 * initialisation with the expert list, then searches the device by its wide-character name, and
 * turns a failed search into errorCodeIfAliasNotFound_ or into no error at all. The anonymous
 * helpers then read location, product code, simulated flag and serial number in that order, each
 * skipped once status holds an error, so a failure leaves the later fields at their zero defaults.
 * Every recorded failure goes through record.
 */
#include "zuslid/deviceFinder/SystemAPIDeviceInformationRetriever.h"

#include <cstdio>
#include <cstring>

#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "sysapicpp/ComRef.h"
#include "sysapicpp/propertyTags.h"
#include "zuslid/COMString.h"
#include "zuslid/deviceFinder/SysAPIFrameworkMgr.h"
#include "zuslid/deviceFinder/utf16Units.h"

namespace zuslid {
namespace {

namespace tag = zusysapi::tag;

constexpr const char* kFile = "zuslid/deviceFinder/SystemAPIDeviceInformationRetriever";
// The property bag holds no such property.
constexpr HRESULT kPropertyAbsent = static_cast<HRESULT>(0x80040371u);

// Each record names the file, a line and the expression whose failure it reports; kBusNotOne
// instead carries its own code.
const zuerr::SourceLocation kNotFound{kFile, 92, VEXA_COMPONENT, "errorCodeIfAliasNotFound"};
const zuerr::SourceLocation kProductCodeRead{kFile, 154, VEXA_COMPONENT, "hr"};
const zuerr::SourceLocation kSimulatedRead{kFile, 174, VEXA_COMPONENT, "hr"};
const zuerr::SourceLocation kSerialNumberRead{kFile, 198, VEXA_COMPONENT, "hr"};
const zuerr::SourceLocation kBusRead{kFile, 225, VEXA_COMPONENT, "hr"};
const zuerr::SourceLocation kBusNotOne =
    ZUERR_SOURCE_LOCATION(kFile, 231, zuapalerr_softwareFaultAPALInternalUseOnly);
// One record per location number, indexed like the tags in readLocation, so a failed read names
// which of the three numbers it was.
const zuerr::SourceLocation kLocationNumberRead[3] = {{kFile, 249, VEXA_COMPONENT, "hr"},
                                                      {kFile, 261, VEXA_COMPONENT, "hr"},
                                                      {kFile, 273, VEXA_COMPONENT, "hr"}};

// Opens the ordered data for the translator only when recordError reports that the code took
// effect, so a status already holding a code that takes precedence gets no second stamp.
void record(zuerr::Status& status, int32_t code, const zuerr::SourceLocation& location) {
  if (zuerr::recordError(status, code, location))
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
}

// Fills the 16-byte location from the bag's GUID when it has a non-zero byte, otherwise from three
// location numbers, which are read only for bus 1. Any failure leaves location all zero, since it
// is cleared first and written only after every read succeeded.
void readLocation(ImxSysPropertyBag& bag, std::uint8_t (&location)[16], zuerr::Status& status) {
  std::memset(location, 0, sizeof location);
  _GUID value{};
  if (bag.GetGuid(tag::kLocation, &value) >= 0) {
    std::uint8_t bytes[16];
    // Copied byte for byte so the location keeps the GUID's in-memory byte order.
    std::memcpy(bytes, &value, sizeof bytes);
    for (std::uint8_t b : bytes) {
      if (b != 0) {
        std::memcpy(location, bytes, sizeof bytes);
        return;
      }
    }
  }
  // A failed GUID read or an all-zero GUID falls through to the numeric location.
  std::uint32_t bus = 0;
  const HRESULT hr = bag.GetUInt32(tag::kBus, &bus);
  if (hr < 0) {
    record(status, hr, kBusRead);
    return;
  }
  // Only bus 1 has location numbers here; any other bus is recorded as an internal fault, not as a
  // missing property.
  if (bus != 1) {
    record(status, zuapalerr_softwareFaultAPALInternalUseOnly, kBusNotOne);
    return;
  }
  const std::uint32_t tags[3] = {tag::kLocationNumber0, tag::kLocationNumber1,
                                 tag::kLocationNumber2};
  std::uint32_t numbers[3] = {};
  for (int i = 0; i < 3; ++i) {
    const HRESULT read = bag.GetUInt32(tags[i], &numbers[i]);
    if (read < 0) {
      record(status, read, kLocationNumberRead[i]);
      return;
    }
  }
  // Little-endian: bytes 0-3, 4-7 and 10-13; the third number is not aligned.
  std::memcpy(location + 0, &numbers[0], 4);
  std::memcpy(location + 4, &numbers[1], 4);
  // Bytes 8-9 and 14-15 keep the zeros written by the memset.
  std::memcpy(location + 10, &numbers[2], 4);
}

// Falls back to the product-id property only when the product-code property is absent. Any other
// failure of the first read, or a failure of the second, is recorded and gives 0.
std::uint32_t readProductCode(ImxSysPropertyBag& bag, zuerr::Status& status) {
  std::uint32_t value = 0;
  HRESULT hr = bag.GetUInt32(tag::kProductCode, &value);
  if (hr == kPropertyAbsent) hr = bag.GetUInt32(tag::kProductId, &value);
  if (hr < 0) {
    record(status, hr, kProductCodeRead);
    return 0;
  }
  return value;
}

// Only a stored value of exactly 1 counts as simulated; any other value reads as false.
bool readSimulated(ImxSysPropertyBag& bag, zuerr::Status& status) {
  std::int32_t value = 0;
  const HRESULT hr = bag.GetBool(tag::kSimulated, &value);
  if (hr < 0) {
    record(status, hr, kSimulatedRead);
    return false;
  }
  return value == 1;
}

// The serial number is stored as hexadecimal text, e.g. "1A2B" gives 0x1A2B (6699). An empty text
// gives 0 without error, and a text that toHexInteger rejects gives 0 with its error left in
// status.
std::uint32_t readSerialNumber(ImxSysPropertyBag& bag, zuerr::Status& status) {
  COMString text;
  const HRESULT hr = bag.GetString(tag::kSerialNumber, text.get());
  if (hr < 0) {
    record(status, hr, kSerialNumberRead);
    return 0;
  }
  if (text.length() == 0) return 0;
  std::uint32_t value = 0;
  text.toHexInteger(&value, status);
  return status.isError() ? 0 : value;
}

}  // namespace

// Returns a zero-filled record when status already holds an error or no bag comes back. Otherwise
// the fields are filled until the first failed read, with the bag held in a ComRef for all four
// reads.
DeviceInformation SystemAPIDeviceInformationRetriever::getDeviceInformation(
    const char* resourceName, zuerr::Status& status) {
  DeviceInformation info{};
  if (status.isError()) return info;
  sysapicpp::ComRef<ImxSysPropertyBag> bag(getPropertyBag(resourceName, status));
  if (status.isError() || !bag) return info;
  readLocation(*bag.get(), info.location, status);
  if (!status.isError()) info.productCode = readProductCode(*bag.get(), status);
  if (!status.isError()) info.simulated = readSimulated(*bag.get(), status);
  if (!status.isError()) info.serialNumber = readSerialNumber(*bag.get(), status);
  return info;
}

ImxSysPropertyBag* SystemAPIDeviceInformationRetriever::getPropertyBag(const char* resourceName,
                                                                       zuerr::Status& status) {
  if (status.isError()) return nullptr;
  {
    WideString experts;
    // The wide text is scoped to this block, so it lives only for the start call.
    appendUtf16Units(expertList_, experts, status);
    startFrameworkInitThread(experts.c_str(), status);
  }
  ImxSysPropertyBag* bag = nullptr;
  {
    WideString name;
    appendUtf16Units(resourceName, name, status);
    // A null resource name is passed on as null rather than as an empty wide text.
    findDevicePropertyBag(resourceName ? name.c_str() : nullptr, &bag, status);
  }
  // A bag found together with status code 0x80040375 is still treated as a failed search.
  if (bag && status.code != static_cast<int32_t>(0x80040375u)) return bag;
  // Drops the reference the search handed out before the failure is reported.
  if (bag) bag->Release();

  // 49 bytes hold the 16-character prefix, the longest int32 (11 characters, e.g. -2147483648) and
  // the NUL.
  char comment[49];
  std::snprintf(comment, sizeof comment, "Original error: %d", status.code);
  // The search's error is cleared, so recordError below is not blocked by it and a zero
  // errorCodeIfAliasNotFound_ leaves status without error; the old code survives only in the
  // comment text.
  status.code = 0;
  status.setJson(nullptr);
  if (errorCodeIfAliasNotFound_ == 0) return nullptr;
  // The comment is added only when the new code took effect.
  if (zuerr::recordError(status, errorCodeIfAliasNotFound_, kNotFound))
    zuerr::openOrderedData(zuerr::kTranslatorName, status).addComment(comment);
  return nullptr;
}

}  // namespace zuslid

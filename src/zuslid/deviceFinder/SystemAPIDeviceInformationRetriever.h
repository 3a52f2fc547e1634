// Device information read from the system configuration library: the device is searched by its
// resource name (or alias) among the present devices, then its location, product code, simulated
// flag and serial number are read from its property bag.
//
// Failures, all in the caller's status:
//  - any failure of the search (no present device of that name, two that the tie-break cannot
//    separate, no framework) becomes errorCodeIfAliasNotFound (line 92) with the comment
//    "Original error: <earlier code>";
//  - a failed property read keeps the library's HRESULT (lines 154, 174, 198, 225 to 273);
//  - a serial number that is not hexadecimal gives -52003.
// Every failure is stamped for the translator "mxlator_vexa". Every bag is released.
#pragma once

#include <cstdint>

#include "sysapicpp/zusysapi.h"
#include "zuslid/deviceFinder/DeviceInformationRetrieverInterface.h"

namespace zuslid {

class SystemAPIDeviceInformationRetriever : public DeviceInformationRetrieverInterface {
 public:
  // expertList: comma-separated expert names, not owned (a constant text).
  SystemAPIDeviceInformationRetriever(const char* expertList,
                                      std::int32_t errorCodeIfAliasNotFound) noexcept
      : expertList_(expertList), errorCodeIfAliasNotFound_(errorCodeIfAliasNotFound) {}
  ~SystemAPIDeviceInformationRetriever() override = default;

  DeviceInformation getDeviceInformation(const char* resourceName, zuerr::Status& status) override;

  // The device's bag, with one reference for the caller, or null. With errorCodeIfAliasNotFound
  // 0 a failed search leaves status without error.
  ImxSysPropertyBag* getPropertyBag(const char* resourceName, zuerr::Status& status);

 private:
  const char* expertList_;
  std::int32_t errorCodeIfAliasNotFound_;
};

}  // namespace zuslid

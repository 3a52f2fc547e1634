// What the channel expansion plug-in learns about one instrument from the system configuration.
#pragma once

#include <cstdint>

#include "foundation/Status.h"

namespace zuslid {

// The result of one lookup; all zero when the lookup failed.
struct DeviceInformation {
  std::uint8_t location[16];  // opaque: where the device sits
  std::uint32_t productCode;
  bool simulated;
  std::uint32_t serialNumber;
};

class DeviceInformationRetrieverInterface {
 public:
  // resourceName: UTF-8. The first failure lands in status; nothing is thrown. Does nothing and
  // gives zeros when status already holds an error.
  virtual DeviceInformation getDeviceInformation(const char* resourceName,
                                                 zuerr::Status& status) = 0;
  virtual ~DeviceInformationRetrieverInterface() = default;
};

}  // namespace zuslid

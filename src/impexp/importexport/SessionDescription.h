// What a configuration document's header says of the session it was saved from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace impexp {

struct DeviceDescription {
  std::string alias;
  std::int32_t modelNumber;
};

struct SessionDescription {
  SessionDescription(const char* resourceName, const char* channels, const char* optionString,
                     const std::vector<DeviceDescription>& devices, std::int32_t formatVersion,
                     std::int32_t oldestCompatibleFormatVersion)
      : resourceName(resourceName),
        channels(channels),
        optionString(optionString),
        devices(devices),
        formatVersion(formatVersion),
        oldestCompatibleFormatVersion(oldestCompatibleFormatVersion) {}

  std::string resourceName;
  std::string channels;  // every fully qualified channel name, joined by ","
  std::string optionString;
  std::vector<DeviceDescription> devices;
  std::int32_t formatVersion;
  std::int32_t oldestCompatibleFormatVersion;
};

}  // namespace impexp

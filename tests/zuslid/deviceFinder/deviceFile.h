// A device file of the system configuration stand-in, written to a temporary path and removed
// again; the stand-in reads it at every search.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "zusysapi_standin.h"

class DeviceFile {
 public:
  DeviceFile() {
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/vexa_devices_XXXXXX";
    const int fd = mkstemp(&path_[0]);
    if (fd >= 0) close(fd);
    zusysStandin_setDeviceFile(path_.c_str());
  }
  DeviceFile(const DeviceFile&) = delete;
  DeviceFile& operator=(const DeviceFile&) = delete;
  ~DeviceFile() {
    zusysStandin_setDeviceFile(nullptr);
    std::remove(path_.c_str());
  }
  void write(const std::string& json) { std::ofstream(path_) << json; }
  // Hands the file to the stand-in again (after zusysStandin_reset).
  void use() { zusysStandin_setDeviceFile(path_.c_str()); }

 private:
  std::string path_;
};

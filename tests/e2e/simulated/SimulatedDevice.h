// Test access to a plug-in library of the simulated digitizer (platform/devices): the library is
// opened by its bare name from the loader path, so it is the very object libvexa loads.
#pragma once

#include <dlfcn.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "TestStatus.h"
#include "device_standin.h"
#include "vexa.h"

namespace simulated {

constexpr ViStatus kResourceNotFound = static_cast<ViStatus>(0xBFFF0011u);

// The plug-in libraries of the resolver's keys 1 and 3 to 6, and their symbol prefixes.
struct Library {
  const char* file;
  const char* prefix;
};
constexpr Library kRemote{"libvexaremote.so", "vexaRemote_"};
constexpr Library kDmf2u{"libvexadmf2u.so", "vexaDMF_"};
constexpr Library k3620{"libvexa3620.so", "vexa3620_"};
constexpr Library k3610{"libvexa3610.so", "vexa3610_"};
constexpr Library k3430{"libvexa3430.so", "vexa3430_"};

class Device {
 public:
  explicit Device(const Library& library) : prefix_(library.prefix) {
    handle_ = dlopen(library.file, RTLD_NOW | RTLD_GLOBAL);
    if (handle_ == nullptr) throw std::runtime_error(dlerror());
  }
  int openSessions() const {
    return control<vexa_device_openSessionCount_fn>("standin_openSessionCount")();
  }
  void setStatus(const char* name, ViStatus status) const {
    control<vexa_device_setStatus_fn>("standin_setStatus")(name, status);
  }
  void setThrow(const char* name, int what) const {
    control<vexa_device_setThrow_fn>("standin_setThrow")(name, what);
  }
  void reset() const { control<vexa_device_reset_fn>("standin_reset")(); }
  void setCalibrationPassword(const char* password) const {
    control<vexa_device_setCalibrationPassword_fn>("standin_setCalibrationPassword")(password);
  }

 private:
  template <class F>
  F control(const char* name) const {
    void* p = dlsym(handle_, (prefix_ + name).c_str());
    if (p == nullptr) throw std::runtime_error("no control " + prefix_ + name);
    return reinterpret_cast<F>(p);
  }
  std::string prefix_;
  void* handle_;
};

// Sample k of record r of a channel at position c, as the digitizer's formula gives it.
inline double sample(int c, long long k, double range, double offset, bool dc, int r = 0) {
  const double pi = 3.14159265358979323846;
  return (dc ? offset : 0.0) +
         range / 4.0 * std::sin(2.0 * pi * k / 100.0 + c * pi / 2.0 + r * pi / 8.0);
}

}  // namespace simulated

// The simulated digitizer's plug-in, loaded once by path, and its functions found by their own
// names (vexaDMF_...): the driver functions and the stand-in's controls.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

class SimulatedPlugin {
 public:
  SimulatedPlugin() {
    const std::string path = std::string(VEXA_DEVICES_DIR) + "/simulated/libvexadmf2u.so";
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (handle_ == nullptr) throw std::runtime_error(dlerror());
  }
  template <class F>
  F fn(const std::string& name) const {
    void* p = dlsym(handle_, ("vexaDMF_" + name).c_str());
    if (p == nullptr) throw std::runtime_error("missing vexaDMF_" + name);
    return reinterpret_cast<F>(p);
  }
  void* handle() const { return handle_; }

 private:
  void* handle_;
};

inline const SimulatedPlugin& plugin() {
  static const SimulatedPlugin p;
  return p;
}

// A driver function by its public name, and a control of the stand-in by its short name.
#define VEXA_SIM_FN(name) plugin().fn<decltype(&vexa_##name)>(#name)
#define VEXA_SIM_CONTROL(name) plugin().fn<vexa_device_##name##_fn>("standin_" #name)

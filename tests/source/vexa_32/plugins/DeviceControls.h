// Test access to a loaded device plug-in stand-in (platform/devices/device_standin.h).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_standin.h"

struct RecordedCall {
  std::string name;
  std::string args;
  long long time;
};

class DeviceControls {
 public:
  // library: a file name (found on the loader path, the object libvexa loads as well) or a path.
  DeviceControls(const std::string& library, const std::string& prefix) : prefix_(prefix) {
    // A load failure is recorded as a test failure but construction goes on with a null handle, so
    // every later control call throws from sym.
    handle_ = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (handle_ == nullptr) ADD_FAILURE() << "cannot load " << library << ": " << dlerror();
  }
  void* handle() const { return handle_; }
  void setStatus(const char* name, ViStatus status) {
    sym<vexa_device_setStatus_fn>("standin_setStatus")(name, status);
  }
  void setThrow(const char* name, int what) {
    sym<vexa_device_setThrow_fn>("standin_setThrow")(name, what);
  }
  void reset() { sym<vexa_device_reset_fn>("standin_reset")(); }
  int countOf(const char* name) { return sym<vexa_device_countOf_fn>("standin_countOf")(name); }
  void* closeFunction() { return sym<vexa_device_closeFunction_fn>("standin_closeFunction")(); }
  // Snapshots the log at the time of the call. Each entry is read through fixed 128- and 1024-byte
  // buffers, looking the controls up again on every pass.
  std::vector<RecordedCall> calls() {
    std::vector<RecordedCall> out;
    const int n = sym<vexa_device_callCount_fn>("standin_callCount")();
    for (int i = 0; i < n; ++i) {
      char name[128], args[1024];
      sym<vexa_device_callAt_fn>("standin_callAt")(i, name, sizeof name, args, sizeof args);
      out.push_back({name, args, sym<vexa_device_callTime_fn>("standin_callTime")(i)});
    }
    return out;
  }

 private:
  // Joins the prefix and the control name, for example "vexaDMF_" and "standin_reset" into
  // "vexaDMF_standin_reset". It throws runtime_error, not a test failure, when the symbol is
  // absent or the library never loaded.
  template <class F>
  F sym(const char* control) {
    void* p = handle_ ? dlsym(handle_, (prefix_ + control).c_str()) : nullptr;
    if (p == nullptr) throw std::runtime_error("no control " + prefix_ + control);
    return reinterpret_cast<F>(p);
  }
  std::string prefix_;
  void* handle_ = nullptr;
};

// The call log of a simulated digitizer library (device_standin.h, standin_callInfo), read whole,
// per resource or per handle.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "device_standin.h"

struct DigitizerCall {
  std::string function;
  ViSession vi = 0;
  std::string resource;
  std::string channel;
  ViAttr attributeId = 0;
  std::string value;
  std::string options;
  unsigned long long thread = 0;
};

class DigitizerLog {
 public:
  // library: a handle from dlopen; prefix: the library's symbol prefix ("vexaDMF_").
  DigitizerLog(void* library, const std::string& prefix) {
    void* p = dlsym(library, (prefix + "standin_callInfo").c_str());
    if (p == nullptr) throw std::runtime_error("no " + prefix + "standin_callInfo");
    callInfo_ = reinterpret_cast<vexa_device_callInfo_fn>(p);
  }

  std::vector<DigitizerCall> calls() const {
    std::vector<DigitizerCall> out;
    vexa_device_call c{};
    for (int i = 0; callInfo_(i, &c) == 0; ++i) {
      out.push_back(DigitizerCall{c.function, c.vi, c.resource, c.channel, c.attributeId, c.value,
                                  c.options, c.thread});
    }
    return out;
  }
  std::vector<DigitizerCall> ofResource(const std::string& resource) const {
    std::vector<DigitizerCall> out;
    for (const DigitizerCall& c : calls())
      if (c.resource == resource) out.push_back(c);
    return out;
  }
  std::vector<DigitizerCall> ofSession(ViSession vi) const {
    std::vector<DigitizerCall> out;
    for (const DigitizerCall& c : calls())
      if (c.vi == vi) out.push_back(c);
    return out;
  }
  // The names called on one resource, in call order.
  std::vector<std::string> functionsOf(const std::string& resource) const {
    std::vector<std::string> out;
    for (const DigitizerCall& c : ofResource(resource)) out.push_back(c.function);
    return out;
  }

 private:
  vexa_device_callInfo_fn callInfo_;
};

// The digitizer's per-resource switches and its call log, for the tests that steer children.
#pragma once

#include <string>
#include <vector>

#include "Children.h"
#include "device_standin.h"

namespace children {

class Switches : public Digitizer {
 public:
  // What name answers on the sessions of resource (an error instead of its work, a warning after
  // it), recorded with elaboration.
  void setStatus(const char* resource, const char* name, ViStatus status,
                 const char* elaboration) const {
    control<vexa_device_setResourceStatus_fn>("setResourceStatus")(resource, name, status,
                                                                   elaboration);
  }
  void leaveOut(const char* resource, ViAttr attribute) const {
    control<vexa_device_setResourceLeftOut_fn>("setResourceLeftOut")(resource, attribute);
  }
  // The recorded calls whose function name ends with name, in call order.
  std::vector<vexa_device_call> calls(const std::string& name) const {
    std::vector<vexa_device_call> out;
    const auto info = control<vexa_device_callInfo_fn>("callInfo");
    vexa_device_call call{};
    for (int i = 0; info(i, &call) == 0; ++i) {
      const std::string function = call.function;
      if (function.size() >= name.size() &&
          function.compare(function.size() - name.size(), name.size(), name) == 0)
        out.push_back(call);
    }
    return out;
  }
  // "<function suffix>:<resource>" of every call of the given names, in call order.
  std::vector<std::string> log(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    const auto info = control<vexa_device_callInfo_fn>("callInfo");
    vexa_device_call call{};
    for (int i = 0; info(i, &call) == 0; ++i) {
      const std::string function = call.function;
      for (const std::string& name : names) {
        if (function.size() >= name.size() &&
            function.compare(function.size() - name.size(), name.size(), name) == 0)
          out.push_back(name + ":" + call.resource);
      }
    }
    return out;
  }
};

}  // namespace children

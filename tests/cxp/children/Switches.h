// The digitizer's per-resource switches and its call log, for the tests that steer children.
#pragma once

#include <string>
#include <vector>

#include "Children.h"
#include "DigitizerLog.h"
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
  std::vector<DigitizerCall> calls(const std::string& name) const {
    std::vector<DigitizerCall> out;
    for (const DigitizerCall& call : log_.calls())
      if (endsWith(call.function, name)) out.push_back(call);
    return out;
  }
  // "<name>:<resource>" of every call of the given names, in call order.
  std::vector<std::string> log(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const DigitizerCall& call : log_.calls())
      for (const std::string& name : names)
        if (endsWith(call.function, name)) out.push_back(name + ":" + call.resource);
    return out;
  }
  static bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
  }

 private:
  DigitizerLog log_{handle(), "vexaDMF_"};
};

}  // namespace children

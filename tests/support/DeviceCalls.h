// What a recording device stand-in was given: the arguments of the first call of a name.
#pragma once

#include <string>

template <class Device>
std::string argsOf(Device& device, const char* name) {
  for (const auto& call : device.calls())
    if (call.name == name) return call.args;
  return "(not called)";
}

// One case of the generated forwarding table (gen_forwarding_test.py): the call of an export on
// the session vi, and the argument record the recording device stand-in must show for it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vexa.h"

struct ForwardingCase {
  const char* name;  // the plug-in's name of the function
  std::function<ViStatus()> call;
  std::string expected;
};

std::vector<ForwardingCase> forwardingCases(ViSession vi);

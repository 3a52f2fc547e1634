// The two-instrument session of the auto-setup tests: "DevA,DevB" opened as 3620R (4CH)
// digitizers, whose model record auto-setup knows and whose ranges the simulated digitizer
// accepts. Each test sets the digitizer's switches, then opens the session (the switches are read
// at opening); the digitizer's switches and call log are cleared around each test.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "SimSessions.h"
#include "device_standin.h"
#include "vexa.h"

namespace autosetup {

constexpr const char* kResources = "DevA,DevB";
constexpr const char* kOptions = "Simulate=1,DriverSetup=Model:3620R (4CH)";

// A floating-point argument as the digitizer's call log writes it.
inline std::string hex(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

// An attribute as the digitizer's call log names it.
inline std::string id(ViAttr attribute) { return "attributeId=" + std::to_string(attribute) + ";"; }

// The lines of `lines` that hold every one of `parts`.
inline std::vector<std::string> having(const std::vector<std::string>& lines,
                                       const std::vector<std::string>& parts) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    if (std::all_of(parts.begin(), parts.end(),
                    [&](const std::string& p) { return l.find(p) != std::string::npos; })) {
      out.push_back(l);
    }
  }
  return out;
}

// The simulated digitizer that libvexa loads for 3620R children (its plug-in of the model
// table), or the one of another plug-in: its switches and its call log.
class Digitizer : public sim::Digitizer {
 public:
  explicit Digitizer(const char* library = "libvexa3620.so", const char* prefix = "vexa3620_")
      : sim::Digitizer(library, prefix) {}
  void silence(const char* resource, const char* channel) const {
    control<vexa_device_setResourceSilent_fn>("setResourceSilent")(resource, channel, VI_TRUE);
  }
  void setProductCode(const char* resource, ViInt32 code) const {
    control<vexa_device_setResourceProductCode_fn>("setResourceProductCode")(resource, code);
  }
  void preset(const char* resource, const char* channel, ViAttr id, const char* value) const {
    control<vexa_device_setResourcePreset_fn>("setResourcePreset")(resource, channel, id, value);
  }
  int openSessions() const { return control<int (*)()>("openSessionCount")(); }
  // Each call from index `from` on as "<resource> <function> <arguments>", the arguments as the
  // log writes them ("name=value;" each, floating-point values in "%a") without the handle.
  std::vector<std::string> lines(std::size_t from = 0) const {
    using CallAt = int (*)(int, char*, int, char*, int);
    const auto callAt = control<CallAt>("callAt");
    const auto callInfo = control<vexa_device_callInfo_fn>("callInfo");
    std::vector<std::string> out;
    for (int i = static_cast<int>(from);; ++i) {
      char name[128];
      std::vector<char> args(4096);
      vexa_device_call info{};
      if (callAt(i, name, sizeof name, args.data(), static_cast<int>(args.size())) != 0) break;
      if (callInfo(i, &info) != 0) break;
      std::string line = args.data();
      // The children's handles differ from run to run: the resource names the child.
      const std::size_t vi = line.find("vi=");
      if (vi == 0) line.erase(0, line.find(';') + 1);
      out.push_back(std::string(info.resource) + " " + name + " " + line);
    }
    return out;
  }
};

class SimR2 : public sim::SessionTest<Digitizer> {
 protected:
  void open() {
    ASSERT_EQ(VI_SUCCESS, vexa_InitWithOptions(kResources, VI_FALSE, VI_FALSE, kOptions, &vi));
  }
  void silence(const char* resource, const char* channel) { digitizer.silence(resource, channel); }
};

}  // namespace autosetup

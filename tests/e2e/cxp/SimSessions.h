// Multi-instrument sessions on the simulated digitizer, opened through libvexa's public interface
// as an application opens them, for the end-to-end tests of the channel expansion plug-in:
//   Sim2  vexa_InitWithOptions("DevA,DevB", VI_FALSE, VI_FALSE, kOptions, &vi): children DevA (the
//         first trigger master) and DevB, channels "DevA/0" ... "DevA/3", "DevB/0" ... "DevB/3";
//   Sim3  the same with DevC after DevB, channels up to "DevC/3".
// Each test starts with the digitizer's switches and call log cleared and closes its session. The
// digitizer is the library libvexa loads (libvexadmf2u.so by its bare name from the loader path):
// its call log tells which child calls an operation made, its per-resource switches steer a child.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "DigitizerLog.h"
#include "device_standin.h"
#include "vexa.h"

namespace sim {

constexpr const char* kOptions = "Simulate=1,DriverSetup=Model:3470";
constexpr const char* kSim2 = "DevA,DevB";
constexpr const char* kSim3 = "DevA,DevB,DevC";

// The simulated digitizer's test controls and call log.
class Digitizer {
 public:
  Digitizer() : handle_(open()), log_(handle_, "vexaDMF_") {}

  void reset() const { control<vexa_device_reset_fn>("reset")(); }
  // Every recorded call, in call order.
  std::vector<DigitizerCall> calls() const { return log_.calls(); }
  std::size_t callCount() const { return log_.calls().size(); }
  // What name answers on the sessions of resource: an error instead of its work, a warning after.
  void setStatus(const char* resource, const char* name, ViStatus status,
                 const char* elaboration = nullptr) const {
    control<vexa_device_setResourceStatus_fn>("setResourceStatus")(resource, name, status,
                                                                   elaboration);
  }
  // name's text answers on resource have that many characters and no NUL; -1 stops it.
  void setUnterminated(const char* resource, const char* name, int characters) const {
    control<vexa_device_setResourceUnterminated_fn>("setResourceUnterminated")(resource, name,
                                                                               characters);
  }

 private:
  static void* open() {
    void* handle = dlopen("libvexadmf2u.so", RTLD_NOW | RTLD_GLOBAL);
    if (handle == nullptr) throw std::runtime_error(dlerror());
    return handle;
  }
  template <class F>
  F control(const char* name) const {
    void* p = dlsym(handle_, (std::string("vexaDMF_standin_") + name).c_str());
    if (p == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return reinterpret_cast<F>(p);
  }

  void* handle_;
  DigitizerLog log_;
};

// A multi-instrument session over the given resource list, open for the test.
template <const char* const* Resource>
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    digitizer.reset();
    ASSERT_EQ(VI_SUCCESS, vexa_InitWithOptions(*Resource, VI_FALSE, VI_FALSE, kOptions, &vi));
    ASSERT_NE(static_cast<ViSession>(VI_NULL), vi);
  }
  void TearDown() override {
    if (vi != VI_NULL) {
      EXPECT_EQ(VI_SUCCESS, vexa_close(vi));
    }
    digitizer.reset();
  }

  Digitizer digitizer;
  ViSession vi = VI_NULL;
};

inline const char* const kSim2Name = kSim2;
inline const char* const kSim3Name = kSim3;

using Sim2 = Session<&kSim2Name>;
using Sim3 = Session<&kSim3Name>;

}  // namespace sim

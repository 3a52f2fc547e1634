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

#include <algorithm>
#include <cstring>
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

// A simulated digitizer's test controls and call log: by default the library libvexa loads for
// the 3470 children of kOptions, whose exports are named "vexaDMF_...".
class Digitizer {
 public:
  explicit Digitizer(const char* library = "libvexadmf2u.so", const char* prefix = "vexaDMF_")
      : handle_(open(library)), prefix_(prefix), log_(handle_, prefix) {}

  void reset() const { control<vexa_device_reset_fn>("reset")(); }
  // Every recorded call, in call order.
  std::vector<DigitizerCall> calls() const { return log_.calls(); }
  std::size_t callCount() const {
    return static_cast<std::size_t>(control<int (*)()>("callCount")());
  }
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
  // The test control "<prefix>standin_<name>".
  template <class F>
  F control(const char* name) const {
    void* p = dlsym(handle_, (prefix_ + "standin_" + name).c_str());
    if (p == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return reinterpret_cast<F>(p);
  }

 private:
  static void* open(const char* library) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_GLOBAL);
    if (handle == nullptr) throw std::runtime_error(dlerror());
    return handle;
  }

  void* handle_;
  std::string prefix_;
  DigitizerLog log_;
};

// A test that opens its own session: the digitizer's switches and call log are cleared before and
// after it, and the session, once opened, is closed after it.
template <class D = Digitizer, class Base = ::testing::Test>
class SessionTest : public Base {
 protected:
  void SetUp() override { digitizer.reset(); }
  void TearDown() override {
    if (vi != VI_NULL) {
      EXPECT_EQ(VI_SUCCESS, vexa_close(vi));
    }
    digitizer.reset();
  }

  // The error text pending on the session, taken.
  std::string errorText() {
    ViStatus code = 0;
    std::vector<ViChar> text(8192);
    vexa_GetError(vi, &code, static_cast<ViInt32>(text.size()), text.data());
    return text.data();
  }

  D digitizer;
  ViSession vi = VI_NULL;
};

// A multi-instrument session over the given resource list, open for the test.
template <const char* const* Resource>
class Session : public SessionTest<> {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(VI_SUCCESS, vexa_InitWithOptions(*Resource, VI_FALSE, VI_FALSE, kOptions, &vi));
    ASSERT_NE(static_cast<ViSession>(VI_NULL), vi);
  }
};

// Channel lists that are not empty and yet name no channel: white space (space and 0x09-0x0D)
// and commas only. Every operation that takes channels answers them as a single instrument
// does: an unknown channel name.
inline const char* const kListsNamingNoChannel[] = {" ",  "  ", "\t",     "\n", "\r\n", "\v",
                                                    "\f", "\r", " \n\t ", ",",  " , ",  "\t,\r,"};

// Caller arrays and outputs of every type in one block of marked bytes: region i starts 512
// bytes in; untouched() tells that nothing wrote any of them.
class Marked {
 public:
  Marked() { std::memset(words_.data(), kMark, words_.size() * sizeof(double)); }
  template <class T>
  T* at(std::size_t region) {
    return reinterpret_cast<T*>(words_.data() + region * kRegionWords);
  }
  bool untouched() const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(words_.data());
    return std::all_of(bytes, bytes + words_.size() * sizeof(double),
                       [](unsigned char b) { return b == kMark; });
  }

 private:
  static constexpr unsigned char kMark = 0xA5;
  static constexpr std::size_t kRegionWords = 64;
  std::vector<double> words_ = std::vector<double>(8 * kRegionWords);
};

// A list as C source writes it, for the traces of a failing case.
inline std::string shown(const char* list) {
  std::string out = "\"";
  for (const char* c = list; *c != '\0'; ++c) {
    switch (*c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\v': out += "\\v"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: out += *c;
    }
  }
  return out + "\"";
}

inline const char* const kSim2Name = kSim2;
inline const char* const kSim3Name = kSim3;

using Sim2 = Session<&kSim2Name>;
using Sim3 = Session<&kSim3Name>;

}  // namespace sim

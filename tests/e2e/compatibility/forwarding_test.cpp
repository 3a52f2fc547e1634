// Every plain export of the calibration, compatibility and private DPP families on an open
// session of the recording device stand-in: each reaches the plug-in's function of its own name
// once, with every argument as the caller gave it, and the plug-in's status comes back. On a
// plug-in that lacks the functions each answers 0xBFFA0011 without a call.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "DeviceControls.h"
#include "TestStatus.h"
#include "forwarding_case.h"
#include "vexa.h"

namespace {

ViSession openSimulated() {
  ViSession vi = 0;
  EXPECT_EQ(
      vexa_InitWithOptions("Dev1", VI_FALSE, VI_FALSE, "Simulate=1,DriverSetup=Model:3470", &vi),
      0);
  return vi;
}

TEST(Forwarding, EveryRowReachesThePlugInWithItsArgumentsUnchanged) {
  DeviceControls device("libvexadmf2u.so", "vexaDMF_");
  const ViSession vi = openSimulated();
  ASSERT_NE(vi, 0u);
  const ViStatus statuses[] = {0, 0x3FFA4002, static_cast<ViStatus>(0xBFFA4003u)};
  size_t n = 0;
  for (const ForwardingCase& c : forwardingCases(vi)) {
    const ViStatus status = statuses[n++ % 3];
    device.reset();
    device.setStatus(c.name, status);
    EXPECT_EQ(c.call(), status) << c.name;
    const auto calls = device.calls();
    ASSERT_EQ(calls.size(), 1u) << c.name;
    EXPECT_EQ(calls[0].name, c.name);
    EXPECT_EQ(calls[0].args, c.expected) << c.name;
  }
  EXPECT_EQ(n, 92u);

  // The two exports with an answer of their own for VI_NULL take the ordinary road for a session.
  device.reset();
  device.setStatus("ClearError", 0x3FFA4004);
  EXPECT_EQ(vexa_ClearError(vi), 0x3FFA4004);
  ViChar text[256] = {};
  EXPECT_EQ(vexa_error_message(vi, -5, text), 0);
  const auto calls = device.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args, "vi=" + std::to_string(vi) + ";");
  EXPECT_EQ(calls[1].name, "error_message");
  EXPECT_EQ(calls[1].args, "vi=" + std::to_string(vi) + ";errorCode=-5;errorMessage=ptr;");
  EXPECT_EQ(vexa_close(vi), 0);
}

// Run with the plug-in set "three": only the opening and closing functions are there.
TEST(Lacking, EveryRowIsNotSupportedWithoutACall) {
  DeviceControls device("libvexadmf2u.so", "vexaDMF_");
  const ViSession vi = openSimulated();
  ASSERT_NE(vi, 0u);
  device.reset();
  for (const ForwardingCase& c : forwardingCases(vi)) EXPECT_EQ(c.call(), kNotSupported) << c.name;
  // A session is never answered in libvexa, even where VI_NULL would be.
  ViChar text[256] = {};
  EXPECT_EQ(vexa_error_message(vi, static_cast<ViStatus>(0xBFFA1190u), text), kNotSupported);
  EXPECT_EQ(vexa_ClearError(vi), kNotSupported);
  EXPECT_EQ(device.calls().size(), 0u);
  EXPECT_EQ(vexa_close(vi), 0);
}

// Run with the plug-in set "miscased": error_message is there only as Error_Message.
TEST(Miscased, ErrorMessageIsNotBoundUnderAnotherCase) {
  DeviceControls device("libvexadmf2u.so", "vexaDMF_");
  void* plugin = dlopen("libvexadmf2u.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(plugin, nullptr);
  EXPECT_NE(dlsym(plugin, "vexaDMF_Error_Message"), nullptr);
  EXPECT_EQ(dlsym(plugin, "vexaDMF_error_message"), nullptr);
  dlclose(plugin);
  const ViSession vi = openSimulated();
  ASSERT_NE(vi, 0u);
  device.reset();
  ViChar text[256] = "kept";
  EXPECT_EQ(vexa_error_message(vi, static_cast<ViStatus>(0xBFFA0010u), text), kNotSupported);
  EXPECT_STREQ(text, "kept");
  EXPECT_EQ(device.calls().size(), 0u);
  EXPECT_EQ(vexa_close(vi), 0);
}

}  // namespace

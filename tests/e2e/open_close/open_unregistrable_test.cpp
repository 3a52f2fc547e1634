// A session the plug-in opened but libvexa cannot register (here: libvexa.so is not found by its
// bare name, which every session record needs) is closed again before the failure is returned.
#include <gtest/gtest.h>

#include <string>

#include "DeviceControls.h"
#include "vexa.h"

namespace {

TEST(OpenUnregistrable, PluginsSessionIsClosedAndTheFailureReturned) {
  DeviceControls dmf("libvexadmf2u.so", "vexaDMF_");
  ViSession vi = 0;
  const ViStatus s =
      vexa_InitWithOptions("Dev1", VI_TRUE, VI_FALSE, "Simulate=1,DriverSetup=Model:3470", &vi);
  EXPECT_LT(s, 0);
  ASSERT_EQ(dmf.countOf("InitWithOptions"), 1);
  ASSERT_NE(vi, 0u);
  // close ran once, with the handle the plug-in had written.
  EXPECT_EQ(dmf.countOf("close"), 1);
  std::string closeArgs;
  for (const RecordedCall& call : dmf.calls())
    if (call.name == "close") closeArgs = call.args;
  EXPECT_EQ(closeArgs, "vi=" + std::to_string(vi) + ";");
  // Nothing is registered under it.
  EXPECT_EQ(vexa_close(vi), static_cast<ViStatus>(0xBFFA1190u));
  EXPECT_EQ(dmf.countOf("close"), 1);

  // The failure is what the caller reads for VI_NULL.
  ViStatus code = 0;
  EXPECT_GT(vexa_GetError(VI_NULL, &code, 0, nullptr), 1);
  EXPECT_EQ(code, s);
}

}  // namespace

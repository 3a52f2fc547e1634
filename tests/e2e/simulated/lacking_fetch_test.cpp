// A plug-in that lacks Fetch (the three-name variant of the device stand-in, under the simulated
// model's plug-in name): libvexa answers 0xBFFA0011 and never calls it.
#include <gtest/gtest.h>

#include "SimulatedDevice.h"
#include "vexa.h"

using namespace simulated;

TEST(LackingFetch, FetchIsNotSupportedAndTheSessionStillCloses) {
  ViSession vi = 0;
  ASSERT_EQ(
      vexa_InitWithOptions("Sim1", VI_FALSE, VI_FALSE, "Simulate=1,DriverSetup=Model:3470", &vi),
      0);
  ViReal64 w[4] = {-99.0, -99.0, -99.0, -99.0};
  vexa_wfmInfo info{};
  EXPECT_EQ(vexa_Fetch(vi, "0", 1.0, 4, w, &info), kNotSupported);
  EXPECT_EQ(w[0], -99.0);
  EXPECT_EQ(vexa_close(vi), 0);
  EXPECT_EQ(vexa_Fetch(vi, "0", 1.0, 4, w, &info), kInvalidSession);
}

// A process in which libvexa cannot open itself by its bare name: the plug-in opens the session,
// libvexa cannot register it, and the session must not be left open in the plug-in or the engine.
#include <gtest/gtest.h>

#include "SimulatedDevice.h"
#include "ivi_standin_control.h"
#include "vexa.h"

using namespace simulated;

TEST(LeakedSession, AnOpeningThatCannotRegisterClosesThePluginsSessionAgain) {
  Device dmf2u(kDmf2u);
  const int devices = dmf2u.openSessions();
  const ViInt32 engines = ivistandin_OpenSessionCount();
  for (const char* options : {"", "Simulate=1,DriverSetup=Model:3470"}) {
    ViSession vi = 0;
    EXPECT_LT(vexa_InitWithOptions("Scope1", VI_FALSE, VI_FALSE, options, &vi), 0) << options;
    EXPECT_EQ(dmf2u.openSessions(), devices) << options;
    EXPECT_EQ(ivistandin_OpenSessionCount(), engines) << options;
    if (vi != 0) {
      EXPECT_EQ(vexa_close(vi), kInvalidSession);
    }
  }
}

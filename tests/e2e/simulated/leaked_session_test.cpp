// A process in which libvexa cannot open itself by its bare name: the plug-in opens the session,
// libvexa cannot register it, and the session must not be left open in the plug-in or the engine.
// libvexa is opened by its full path, so that no search path of this program names its directory.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "SimulatedDevice.h"
#include "ivi_standin_control.h"
#include "vexa.h"

using namespace simulated;

TEST(LeakedSession, AnOpeningThatCannotRegisterClosesThePluginsSessionAgain) {
  void* libvexa = dlopen(VEXA_LIBRARY_PATH, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(libvexa, nullptr) << dlerror();
  auto open =
      reinterpret_cast<decltype(&vexa_InitWithOptions)>(dlsym(libvexa, "vexa_InitWithOptions"));
  auto close = reinterpret_cast<decltype(&vexa_close)>(dlsym(libvexa, "vexa_close"));
  ASSERT_NE(open, nullptr);
  ASSERT_NE(close, nullptr);
  Device dmf2u(kDmf2u);
  const int devices = dmf2u.openSessions();
  const ViInt32 engines = ivistandin_OpenSessionCount();
  for (const char* options : {"", "Simulate=1,DriverSetup=Model:3470"}) {
    ViSession vi = 0;
    EXPECT_LT(open("Scope1", VI_FALSE, VI_FALSE, options, &vi), 0) << options;
    EXPECT_EQ(dmf2u.openSessions(), devices) << options;
    EXPECT_EQ(ivistandin_OpenSessionCount(), engines) << options;
    if (vi != 0) {
      EXPECT_EQ(close(vi), kInvalidSession);
    }
  }
}

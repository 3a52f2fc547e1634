// InitializeSessionForServer through libvexa.so: the option string the plug-in receives, the
// plug-in chosen for a remote-capable device, and the refusals that leave the language alone.
#include <gtest/gtest.h>

#include <string>

#include "DeviceControls.h"
#include "ProcessError.h"
#include "ivi_engine.h"
#include "vexa.h"

namespace {

// Converts the unsigned literals to ViStatus so they compare equal to the negative statuses that
// are returned.
constexpr ViStatus code(uint32_t value) { return static_cast<ViStatus>(value); }

// "Scope1" and "Remote1" both open on libvexadmf2u.so. The plug-in receives the caller's resource
// name and an option string with SlaveServer:1 added.
TEST(ServerSession, OpensOnTheDevicesOwnPluginWithSlaveServerSet) {
  DeviceControls dmf("libvexadmf2u.so", "vexaDMF_");
  for (const char* name : {"Scope1", "Remote1"}) {
    SCOPED_TRACE(name);
    dmf.reset();
    ViSession vi = 0;
    int reserved = 0;
    ASSERT_EQ(InitializeSessionForServer(name, VI_FALSE, VI_FALSE, "", &reserved, &vi), 0);
    EXPECT_NE(vi, 0u);
    ASSERT_EQ(dmf.countOf("InitWithOptions"), 1);
    const std::string args = dmf.calls().back().args;
    EXPECT_NE(args.find("SlaveServer:1"), std::string::npos) << args;
    EXPECT_NE(args.find(std::string("resourceName=\"") + name + "\""), std::string::npos) << args;
    EXPECT_EQ(vexa_close(vi), 0);
  }
  // A caller's DriverSetup keeps its other tags, and the reserved pointer may be null.
  dmf.reset();
  ViSession vi = 0;
  ASSERT_EQ(InitializeSessionForServer("Scope1", VI_FALSE, VI_FALSE, "DriverSetup=Language:de",
                                       VI_NULL, &vi),
            0);
  EXPECT_EQ(vexa_getGlobalLanguage(), 2);
  const std::string args = dmf.calls().back().args;
  EXPECT_NE(args.find("Language:de"), std::string::npos) << args;
  EXPECT_NE(args.find("SlaveServer:1"), std::string::npos) << args;
  EXPECT_EQ(vexa_close(vi), 0);
}

// Setting language 3 first shows that no refusal changes it. The plug-in is never called, and vi
// stays 0.
TEST(ServerSession, RefusalsComeFirstAndLeaveTheLanguage) {
  DeviceControls dmf("libvexadmf2u.so", "vexaDMF_");
  dmf.reset();
  ASSERT_EQ(vexa_setGlobalLanguage(3), 0);
  // Takes the pending process error, so the checks below see only the refusals' errors.
  takeProcessError();
  ViSession vi = 0;
  // A caller who sets SlaveServer, with either value, is refused with 0xBFFA8CF2. This happens
  // before Language:de could be stored.
  for (const char* options :
       {"DriverSetup=SlaveServer:0", "DriverSetup=SlaveServer:1;Language:de"}) {
    SCOPED_TRACE(options);
    EXPECT_EQ(InitializeSessionForServer("Scope1", VI_FALSE, VI_FALSE, options, VI_NULL, &vi),
              code(0xBFFA8CF2));
    EXPECT_EQ(takeProcessError(), code(0xBFFA8CF2));
  }
  // A null option string is refused with 0xBFFA0000, and the same status is left as the process
  // error.
  EXPECT_EQ(InitializeSessionForServer("Scope1", VI_FALSE, VI_FALSE, VI_NULL, VI_NULL, &vi),
            code(0xBFFA0000));
  EXPECT_EQ(takeProcessError(), code(0xBFFA0000));
  EXPECT_EQ(vexa_getGlobalLanguage(), 3);
  EXPECT_EQ(vi, 0u);
  EXPECT_EQ(dmf.countOf("InitWithOptions"), 0);
}

}  // namespace

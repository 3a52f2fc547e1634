// Opening and closing sessions as an application does: libvexa chooses the plug-in, the recording
// device stand-in opens the engine session, and every later call reaches it until the close.
//
// Resources: "Dev1" simulated with Model:3470 or configured as 0x7A00 (libvexadmf2u.so, every
// function), Model:3610 or the configured "Dev3610" (libvexa3610.so, no opening function),
// Model:3430 (this directory's bare libvexa3430.so: no close, no GetErrorMessageWithLanguage).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DeviceCalls.h"
#include "DeviceControls.h"
#include "TestStatus.h"
#include "vexa.h"

namespace {

constexpr ViStatus kNoPluginForModel = static_cast<ViStatus>(0xBFFA402Fu);
constexpr ViStatus kBadDriverSetup = static_cast<ViStatus>(0xBFFA8CF0u);
constexpr ViSession kUntouched = 0x1234;
constexpr const char* kSim = "Simulate=1,DriverSetup=Model:3470";

class OpenClose : public ::testing::Test {
 protected:
  void SetUp() override {
    dmf.reset();
    bare.reset();
  }
  void TearDown() override {
    dmf.reset();
    bare.reset();
  }

  ViSession open(const char* options) {
    ViSession vi = 0;
    EXPECT_EQ(vexa_InitWithOptions("Dev1", VI_TRUE, VI_FALSE, options, &vi), 0);
    EXPECT_NE(vi, 0u);
    return vi;
  }

  DeviceControls dmf{"libvexadmf2u.so", "vexaDMF_"};
  DeviceControls bare{"libvexa3430.so", "vexa3430_"};
};

TEST_F(OpenClose, SimulatedOpenRegistersThePluginsHandleUntilTheClose) {
  const ViSession vi = open(kSim);
  EXPECT_EQ(argsOf(dmf, "InitWithOptions"),
            "resourceName=\"Dev1\";idQuery=1;resetDevice=0;"
            "optionString=\"Simulate=1,DriverSetup=Model:3470\";vi=ptr;");

  // The handle is the plug-in's: later calls reach it with that handle.
  ASSERT_EQ(vexa_Abort(vi), 0);
  EXPECT_EQ(argsOf(dmf, "Abort"), "vi=" + std::to_string(vi) + ";");

  EXPECT_EQ(vexa_close(vi), 0);
  EXPECT_EQ(argsOf(dmf, "close"), "vi=" + std::to_string(vi) + ";");
  EXPECT_EQ(vexa_close(vi), kInvalidSession);
  EXPECT_EQ(vexa_Abort(vi), kInvalidSession);
  EXPECT_EQ(dmf.countOf("close"), 1);
  EXPECT_EQ(dmf.countOf("Abort"), 1);
}

TEST_F(OpenClose, InitCallsThePluginsInitWithOptionsWithAnEmptyOptionString) {
  ViSession vi = 0;
  ASSERT_EQ(vexa_init("Dev1", VI_FALSE, VI_TRUE, &vi), 0);
  EXPECT_EQ(argsOf(dmf, "InitWithOptions"),
            "resourceName=\"Dev1\";idQuery=0;resetDevice=1;optionString=\"\";vi=ptr;");
  EXPECT_EQ(dmf.countOf("init"), 0);
  EXPECT_EQ(vexa_close(vi), 0);
}

TEST_F(OpenClose, NullOptionStringReachesThePluginAsEmpty) {
  // Dev1 is configured, so nothing but the option string differs from vexa_init.
  ViSession vi = 0;
  ASSERT_EQ(vexa_InitWithOptions("Dev1", VI_FALSE, VI_FALSE, nullptr, &vi), 0);
  EXPECT_EQ(argsOf(dmf, "InitWithOptions"),
            "resourceName=\"Dev1\";idQuery=0;resetDevice=0;optionString=\"\";vi=ptr;");
  EXPECT_EQ(vexa_close(vi), 0);
}

TEST_F(OpenClose, PluginsOpeningResultDecidesWhetherTheSessionIsRegistered) {
  const struct {
    ViStatus pluginAnswer;
    bool registered;
  } cases[] = {
      {0x3FFA4001, true},
      {static_cast<ViStatus>(0xBFFA4005u), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pluginAnswer);
    dmf.reset();
    dmf.setStatus("InitWithOptions", c.pluginAnswer);
    ViSession vi = kUntouched;
    EXPECT_EQ(vexa_InitWithOptions("Dev1", VI_TRUE, VI_FALSE, kSim, &vi), c.pluginAnswer);
    if (c.registered) {
      EXPECT_NE(vi, kUntouched);
      EXPECT_EQ(vexa_Abort(vi), 0);
      EXPECT_EQ(vexa_close(vi), 0);
    } else {
      // The stand-in writes no handle when it fails.
      EXPECT_EQ(vi, kUntouched);
      EXPECT_EQ(vexa_close(vi), kInvalidSession);
      EXPECT_EQ(dmf.countOf("close"), 0);
    }
  }
}

TEST_F(OpenClose, FailureBeforeThePluginLeavesTheHandleAlone) {
  const struct {
    const char* options;
    ViStatus expected;
  } cases[] = {
      {"Simulate=1,DriverSetup=Model:3410", kNoPluginForModel},
      {"Simulate=1,DriverSetup=Model", kBadDriverSetup},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    ViSession vi = kUntouched;
    EXPECT_EQ(vexa_InitWithOptions("Dev1", VI_TRUE, VI_FALSE, c.options, &vi), c.expected);
    EXPECT_EQ(vi, kUntouched);
  }
  EXPECT_EQ(dmf.countOf("InitWithOptions"), 0);
}

TEST_F(OpenClose, EveryOpeningStoresItsLanguageForTheProcess) {
  ViSession vi = open("Simulate=1,DriverSetup=Model:3470;Language:de");
  EXPECT_EQ(vexa_getGlobalLanguage(), 2);
  EXPECT_EQ(vexa_close(vi), 0);

  // A DriverSetup that does not parse fails before the language is stored.
  ViSession unused = kUntouched;
  EXPECT_EQ(vexa_InitWithOptions("Dev1", VI_TRUE, VI_FALSE, "DriverSetup=Language", &unused),
            kBadDriverSetup);
  EXPECT_EQ(vexa_getGlobalLanguage(), 2);

  ASSERT_EQ(vexa_init("Dev1", VI_TRUE, VI_FALSE, &vi), 0);
  EXPECT_EQ(vexa_getGlobalLanguage(), 0);
  EXPECT_EQ(vexa_close(vi), 0);
}

TEST_F(OpenClose, PluginWithoutTheOpeningFunctionIsNotCalled) {
  ViSession vi = kUntouched;
  EXPECT_EQ(
      vexa_InitWithOptions("Dev1", VI_TRUE, VI_FALSE, "Simulate=1,DriverSetup=Model:3610", &vi),
      kNotSupported);
  EXPECT_EQ(vi, kUntouched);
  EXPECT_EQ(vexa_init("Dev3610", VI_TRUE, VI_FALSE, &vi), kNotSupported);
  EXPECT_EQ(vi, kUntouched);
}

TEST_F(OpenClose, ClosingFailuresOfThePlugin) {
  // The plug-in's error is returned, and the handle is gone all the same.
  ViSession vi = open(kSim);
  dmf.setStatus("close", static_cast<ViStatus>(0xBFFA4003u));
  EXPECT_EQ(vexa_close(vi), static_cast<ViStatus>(0xBFFA4003u));
  EXPECT_EQ(vexa_Abort(vi), kInvalidSession);
  EXPECT_EQ(vexa_close(vi), kInvalidSession);
  EXPECT_EQ(dmf.countOf("close"), 1);
  EXPECT_EQ(dmf.countOf("Abort"), 0);

  // Without close the session stays registered and usable.
  ViSession bareVi = 0;
  ASSERT_EQ(
      vexa_InitWithOptions("Dev1", VI_TRUE, VI_FALSE, "Simulate=1,DriverSetup=Model:3430", &bareVi),
      0);
  EXPECT_EQ(vexa_close(bareVi), kNotSupported);
  EXPECT_EQ(vexa_close(bareVi), kNotSupported);
  EXPECT_EQ(ReleaseSessionForServer(bareVi), kNotSupported);
  EXPECT_EQ(bare.countOf("InitWithOptions"), 1);
}

TEST_F(OpenClose, ReleaseSessionForServerClosesLikeClose) {
  ViSession vi = open(kSim);
  EXPECT_EQ(ReleaseSessionForServer(vi), 0);
  EXPECT_EQ(dmf.countOf("close"), 1);
  EXPECT_EQ(ReleaseSessionForServer(vi), kInvalidSession);
  EXPECT_EQ(vexa_close(vi), kInvalidSession);
  EXPECT_EQ(dmf.countOf("close"), 1);
}

TEST_F(OpenClose, ZeroAndUnknownHandlesAreNoSessions) {
  for (ViSession vi : {0u, 0xBAD0u}) {
    SCOPED_TRACE(vi);
    EXPECT_EQ(vexa_close(vi), kInvalidSession);
    EXPECT_EQ(ReleaseSessionForServer(vi), kInvalidSession);
  }
  EXPECT_EQ(dmf.countOf("close"), 0);
}

}  // namespace

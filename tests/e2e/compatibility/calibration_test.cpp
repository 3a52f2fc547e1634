// Calibration sessions through the public interface: vexa_CalStart resolves the plug-in of a
// resource, lets its CalStart open the session and registers the handle it wrote; vexa_CalEnd
// takes the session out of the registry before the plug-in's CalEnd runs. The recording device
// stand-in's CalStart writes a handle even when it answers an error.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "DeviceCalls.h"
#include "DeviceControls.h"
#include "ProcessError.h"
#include "TestStatus.h"
#include "ivi_engine.h"
#include "vexa.h"

namespace {

class Calibration : public ::testing::Test {
 protected:
  void SetUp() override {
    device.reset();
    (void)takeProcessError();
  }
  DeviceControls device{"libvexadmf2u.so", "vexaDMF_"};
  DeviceControls cxp{"libvexacxp.so", "vexaCXP_"};
};

TEST_F(Calibration, CalStartRegistersInEnglishAndCalEndRemovesBeforeThePlugInEnds) {
  ASSERT_EQ(vexa_setGlobalLanguage(2), 0);
  ViSession vi = 0x2101;
  ASSERT_EQ(vexa_CalStart("DevA", "pw", &vi), 0);
  EXPECT_EQ(vexa_getGlobalLanguage(), 0);
  EXPECT_EQ(device.countOf("CalStart"), 1);
  // The recording device keeps no password, not even in its own call record.
  EXPECT_EQ(argsOf(device, "CalStart"),
            "resourceName=\"DevA\";password=(hidden);newSessionHandle=ptr;");

  // Registered: every export reaches the plug-in with the handle.
  ASSERT_EQ(vexa_CalChangePassword(vi, "a", "b"), 0);
  EXPECT_EQ(device.countOf("CalChangePassword"), 1);

  EXPECT_EQ(vexa_CalEnd(vi, 3), 0);
  EXPECT_EQ(vexa_CalEnd(vi, 3), kInvalidSession);
  EXPECT_EQ(device.countOf("CalEnd"), 1);
  EXPECT_EQ(argsOf(device, "CalEnd"), "vi=" + std::to_string(vi) + ";action=3;");
  EXPECT_EQ(vexa_CalChangePassword(vi, "a", "b"), kInvalidSession);
}

TEST_F(Calibration, PlugInsAnswerDecidesWhetherTheHandleIsRegistered) {
  struct Case {
    ViStatus answer;
    bool registered;
  } const cases[] = {{0x3FFA0001, true}, {static_cast<ViStatus>(0xBFFA4001u), false}};
  for (const Case& c : cases) {
    device.setStatus("CalStart", c.answer);
    ViSession vi = 0x2110;
    EXPECT_EQ(vexa_CalStart("DevA", "pw", &vi), c.answer);
    EXPECT_NE(vi, 0x2110u);  // written by the plug-in, whatever it answered
    EXPECT_EQ(vexa_CalChangePassword(vi, "a", "b"), c.registered ? 0 : kInvalidSession)
        << std::hex << c.answer;
    if (c.registered) {
      EXPECT_EQ(vexa_CalEnd(vi, 0), 0);
    }
  }
}

TEST_F(Calibration, NullArgumentsAreNullPointersRecordedForNoSession) {
  // A success without a handle pointer: nothing is read through it or registered.
  EXPECT_EQ(vexa_CalStart("DevA", "pw", nullptr), kNullPointer);
  EXPECT_EQ(device.countOf("CalStart"), 1);
  EXPECT_EQ(takeProcessError(), kNullPointer);

  // No resource name: the plug-in is never asked, the language is still set, the handle kept.
  ASSERT_EQ(vexa_setGlobalLanguage(1), 0);
  ViSession vi = 0x2120;
  EXPECT_EQ(vexa_CalStart(nullptr, "pw", &vi), kNullPointer);
  EXPECT_EQ(vexa_getGlobalLanguage(), 0);
  EXPECT_EQ(vi, 0x2120u);
  EXPECT_EQ(device.countOf("CalStart"), 1);
  EXPECT_EQ(takeProcessError(), kNullPointer);
}

TEST_F(Calibration, ChannelExpansionResourceHasNoCalibration) {
  ViSession vi = 0x2130;
  EXPECT_EQ(vexa_CalStart("DevA,DevB", "pw", &vi), kNotSupported);
  EXPECT_EQ(vi, 0x2130u);
  EXPECT_EQ(vexa_CalEnd(vi, 0), kInvalidSession);
  // The plug-in stays loaded.
  EXPECT_NE(dlopen("libvexacxp.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(Calibration, PlugInWithoutCalEndKeepsTheSessionRegistered) {
  ViSession vi = 0x2140;
  ASSERT_EQ(vexa_CalStart("DevA", "pw", &vi), 0);
  // CalEnd of an unknown handle never reaches the plug-in.
  EXPECT_EQ(vexa_CalEnd(0x7777, 0), kInvalidSession);
  EXPECT_EQ(device.countOf("CalEnd"), 0);
  EXPECT_EQ(vexa_CalEnd(vi, 0), 0);
}

TEST_F(Calibration, APlugInThatThrowsAnswersAnInternalErrorAndTheSessionStays) {
  device.setThrow("CalStart", VEXA_DEVICE_THROW_RUNTIME_ERROR);
  ViSession vi = 0x2160;
  EXPECT_EQ(vexa_CalStart("DevA", "pw", &vi), kInternal);
  EXPECT_EQ(vi, 0x2160u);
  EXPECT_EQ(takeProcessError(), kInternal);

  device.reset();
  ASSERT_EQ(vexa_CalStart("DevA", "pw", &vi), 0);
  for (int what : {VEXA_DEVICE_THROW_RUNTIME_ERROR, VEXA_DEVICE_THROW_INT}) {
    device.setThrow("CalChangePassword", what);
    EXPECT_EQ(vexa_CalChangePassword(vi, "a", "b"), kInternal) << what;
  }
  device.setThrow("CalChangePassword", VEXA_DEVICE_THROW_NOTHING);
  EXPECT_EQ(vexa_CalChangePassword(vi, "a", "b"), 0);
  EXPECT_EQ(vexa_CalEnd(vi, 0), 0);
}

}  // namespace

// The calibration functions and those of older applications, on "Scope1" of the example's device
// file through libvexa's public C interface: a calibration session opens in English and ends once,
// the digitizer keeps its calibration password, and an older application acquires with
// ConfigureChannel and FetchWaveform.
#include <gtest/gtest.h>

#include <vector>

#include "SimulatedDevice.h"
#include "simulated_digitizer.h"
#include "vexa.h"

using namespace simulated;

namespace {

class Calibration : public ::testing::Test {
 protected:
  void SetUp() override { device.reset(); }
  void TearDown() override { device.reset(); }
  Device device{kDmf2u};
};

TEST_F(Calibration, SessionOpensInEnglishAndEndsOnce) {
  const int open = device.openSessions();
  ASSERT_EQ(vexa_setGlobalLanguage(2), 0);
  ViSession vi = 0;
  ASSERT_EQ(vexa_CalStart("Scope1", "pw", &vi), 0);
  EXPECT_EQ(vexa_getGlobalLanguage(), 0);
  EXPECT_NE(vi, 0u);
  EXPECT_EQ(device.openSessions(), open + 1);
  EXPECT_EQ(vexa_CalEnd(vi, 0), 0);
  EXPECT_EQ(device.openSessions(), open);
  EXPECT_EQ(vexa_CalEnd(vi, 0), kInvalidSession);
}

TEST_F(Calibration, TheDigitizerKeepsItsPasswordAndChangesItOnASession) {
  device.setCalibrationPassword("pw");
  ViSession vi = 0x51;
  EXPECT_EQ(vexa_CalStart("Scope1", "wrong", &vi), VEXA_SIM_ERROR_WRONG_PASSWORD);
  EXPECT_EQ(vi, 0x51u);

  ASSERT_EQ(vexa_CalStart("Scope1", "pw", &vi), 0);
  EXPECT_EQ(vexa_CalChangePassword(vi, "wrong", "next"), VEXA_SIM_ERROR_WRONG_PASSWORD);
  EXPECT_EQ(vexa_CalChangePassword(vi, "pw", "next"), 0);
  EXPECT_EQ(vexa_CalEnd(vi, 0), 0);
  EXPECT_EQ(vexa_CalChangePassword(vi, "next", "pw"), kInvalidSession);

  EXPECT_EQ(vexa_CalStart("Scope1", "pw", &vi), VEXA_SIM_ERROR_WRONG_PASSWORD);
  ASSERT_EQ(vexa_CalStart("Scope1", "next", &vi), 0);
  EXPECT_EQ(vexa_CalEnd(vi, 0), 0);
}

TEST(OlderApplication, AcquiresWithConfigureChannelAndFetchWaveform) {
  ViSession vi = 0;
  ASSERT_EQ(vexa_InitWithOptions("Scope1", VI_FALSE, VI_FALSE, "", &vi), 0);
  ASSERT_EQ(vexa_ConfigureChannel(vi, "0", 2.0, 0.5, 1, 1.0, VI_TRUE), 0);
  ASSERT_EQ(vexa_ConfigureHorizontalTiming(vi, 1e6, 1000, 50.0, 1, VI_TRUE), 0);
  ASSERT_EQ(vexa_InitiateAcquisition(vi), 0);

  std::vector<ViReal64> w(1000, -7.0);
  ViInt32 n = 0;
  ViReal64 x0 = 0, dx = 0;
  ASSERT_EQ(vexa_FetchWaveform(vi, "0", 1000, w.data(), &n, &x0, &dx), 0);
  EXPECT_EQ(n, 1000);
  EXPECT_NEAR(w[25], 1.0, 1e-12);
  EXPECT_NEAR(w[75], 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(dx, 1e-6);
  EXPECT_DOUBLE_EQ(x0, -5e-4);

  char text[256] = "";
  EXPECT_EQ(vexa_error_message(vi, kInvalidValue, text), 0);
  EXPECT_STREQ(text,
               "The value is not valid for this attribute or parameter: it lies outside the range "
               "the device accepts.");

  // A bad value is refused by the digitizer, and its text reaches the application.
  EXPECT_EQ(vexa_ConfigureChannel(vi, "0", 200.0, 0.5, 1, 1.0, VI_TRUE), kInvalidValue);
  ViStatus code = 0;
  char error[1024] = "";
  EXPECT_EQ(vexa_GetError(vi, &code, sizeof error, error), 0);
  EXPECT_EQ(code, kInvalidValue);
  EXPECT_EQ(vexa_close(vi), 0);
}

}  // namespace

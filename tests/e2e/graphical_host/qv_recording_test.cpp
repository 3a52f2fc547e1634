// The graphical host's creators over the recording device (set "standard"): what the plug-in
// receives, and the library's own failures with their text in the host's buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DeviceCalls.h"
#include "DeviceControls.h"
#include "TestStatus.h"
#include "vexa.h"

namespace {

constexpr const char* kSim = "Simulate=1,DriverSetup=Model:3470";

// The plug-in's records are reset before each test, so counts start from zero.
class RecordingHost : public ::testing::Test {
 protected:
  void SetUp() override { dmf.reset(); }
  DeviceControls dmf{"libvexadmf2u.so", "vexaDMF_"};
  char err[256] = {};
};

TEST_F(RecordingHost, PlainOpenReachesTheOptionsCreatorWithAnEmptyOptionString) {
  ViSession vi = 0;
  ASSERT_EQ(vexa_QVInit("Scope1", VI_TRUE, VI_FALSE, &vi, sizeof err, err), 0) << err;
  // QVInit itself never reaches the plug-in: it arrives as QVInitWithOptions, with an empty option
  // string and the caller's buffer size of 256.
  EXPECT_EQ(dmf.countOf("QVInit"), 0);
  EXPECT_EQ(argsOf(dmf, "QVInitWithOptions"),
            "resourceName=\"Scope1\";idQuery=1;resetDevice=0;optionString=\"\";newVi=ptr;"
            "errorTextSize=256;errorText=ptr;");
  EXPECT_EQ(vexa_QVClose(vi, sizeof err, err), 0);
  EXPECT_EQ(dmf.countOf("QVClose"), 1);
}

TEST_F(RecordingHost, SuccessWithoutAHandlePointerRegistersNothing) {
  std::memset(err, 0, sizeof err);
  // A null handle pointer still reaches the plug-in once, and the library then answers
  // kNullPointer with its own text.
  EXPECT_EQ(vexa_QVInitWithOptions("Scope1", VI_FALSE, VI_FALSE, kSim, nullptr, sizeof err, err),
            kNullPointer);
  EXPECT_GT(std::strlen(err), 0u);
  EXPECT_EQ(dmf.countOf("QVInitWithOptions"), 1);
}

TEST_F(RecordingHost, GrpcPluginThatCannotBeLoadedLeavesItsText) {
  // This set has no libvexagrpc.so.
  ViSession vi = 0x4321;
  std::memset(err, 0, sizeof err);
  const ViStatus st = vexa_QVAttachGrpcSession("S1", "localhost", 50051, &vi, sizeof err, err);
  EXPECT_LT(st, 0);
  EXPECT_GT(std::strlen(err), 0u);
  // A failed attach leaves the caller's handle as it was.
  EXPECT_EQ(vi, 0x4321u);
}

TEST_F(RecordingHost, PluginErrorIsReturnedAndItsTextLeftToThePlugin) {
  dmf.setStatus("QVCalStart", static_cast<ViStatus>(0xBFFA4001u));
  ViSession vi = 0;
  // The buffer is filled with 'x' and terminated, so an unchanged first byte after the call shows
  // the library added no text of its own to the plug-in's error.
  std::memset(err, 'x', sizeof err);
  err[sizeof err - 1] = '\0';
  EXPECT_EQ(vexa_QVCalStart("Scope1", "pw", &vi, sizeof err, err),
            static_cast<ViStatus>(0xBFFA4001u));
  EXPECT_EQ(err[0], 'x');  // the library wrote nothing
}

}  // namespace

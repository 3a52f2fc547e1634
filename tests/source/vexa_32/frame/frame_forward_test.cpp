// The frame with tracing off: arguments reach the plug-in unchanged, the plug-in's status comes
// back unchanged, and every failure on the way becomes a status; nothing thrown leaves an export.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>

#include "DeviceControls.h"
#include "FrameFixture.h"
#include "foundation/Exception.h"
#include "ivi_engine.h"
#include "source/vexa_32/ExportFrame.h"
#include "vexa.h"
#include "vexa_32/wrapforge_dvl_plugin/ExportLocations.h"

using namespace frametest;

namespace {

class Forwarding : public ::testing::Test {
 protected:
  void SetUp() override {
    recording = registerSession(kRecording, "PXI1Slot11");
    lacking = registerSession(kLacking, "PXI1Slot12");
    odd = registerSession(kOdd, "PXI1Slot13");
    device.reset();
  }
  void TearDown() override {
    device.reset();
    for (ViSession vi : {recording, lacking, odd}) unregisterSession(vi);
  }
  // The handles are static because the lambdas below convert to plain function pointers, which
  // cannot capture the fixture.
  static ViSession recording, lacking, odd;
  DeviceControls device{"libvexadmf2u.so", "vexaDMF_"};
};

ViSession Forwarding::recording = 0;
ViSession Forwarding::lacking = 0;
ViSession Forwarding::odd = 0;

TEST_F(Forwarding, PlugInStatusesComeBackUnchanged) {
  const ViStatus statuses[] = {0, 0x3FFA4001, static_cast<ViStatus>(0xBFFA4321u)};
  for (const ViStatus status : statuses) {
    device.setStatus("InitiateAcquisition", status);
    EXPECT_EQ(vexa_InitiateAcquisition(recording), status);
    device.setStatus("ReadEeprom", status);
    EXPECT_EQ(vexa_ReadEeprom(recording, 1, 2, nullptr, 3), status);
  }
}

TEST_F(Forwarding, ArgumentsReachThePlugInUnchanged) {
  // Null string arguments reach the plug-in as null, and it logs them as "(null)". Exactly one
  // call is recorded, so the frame made no extra calls.
  ASSERT_EQ(vexa_ConfigureClock(recording, nullptr, "b", nullptr, VI_TRUE), 0);
  const auto calls = device.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "ConfigureClock");
  EXPECT_EQ(calls[0].args,
            "vi=" + std::to_string(recording) +
                ";inputClockSource=(null);outputClockSource=\"b\";clockSyncPulseSource=(null);"
                "masterEnabled=1;");
}

TEST_F(Forwarding, FailuresBecomeStatuses) {
  struct Case {
    const char* what;
    ViStatus (*call)();
    ViStatus expected;
  };
  const Case cases[] = {
      {"zero handle", [] { return vexa_Abort(0); }, kInvalidSession},
      {"unregistered handle", [] { return vexa_Abort(77); }, kInvalidSession},
      {"missing function", [] { return vexa_Abort(lacking); }, kNotSupported},
      {"standard exception", [] { return vexa_Abort(odd); }, kInternal},
      {"exception of no standard kind", [] { return vexa_Commit(odd); }, kInternal},
      {"missing private function", [] { return vexa_FlushEepromMap(lacking, 1, 2); },
       kNotSupported},
      {"private, zero handle", [] { return vexa_Uncommit(0); }, kInvalidSession},
      {"remote-debug, zero handle", [] { return vexa_SaveAttributes(0); }, kInvalidSession},
      {"remote-debug, missing", [] { return vexa_RestoreAttributes(lacking); }, kNotSupported},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
  EXPECT_EQ(device.calls().size(), 0u);
}

// Failures produced by the frame are recorded as the engine's primary error. The record used is
// VI_NULL's when there is no session, and the session's own otherwise.
TEST_F(Forwarding, FailureIsRecordedWithTheEngine) {
  struct Case {
    const char* what;
    ViSession vi;
    ViStatus (*call)(ViSession);
    ViStatus expected;
  };
  const Case cases[] = {
      {"no session: VI_NULL's record", 0, [](ViSession vi) { return vexa_Abort(vi); },
       kInvalidSession},
      {"missing function: the session's record", lacking,
       [](ViSession vi) { return vexa_Abort(vi); }, kNotSupported},
      {"thrown by the plug-in", odd, [](ViSession vi) { return vexa_Abort(vi); }, kInternal},
  };
  for (const Case& c : cases) {
    Ivi_ClearErrorInfo(c.vi);
    ASSERT_EQ(c.call(c.vi), c.expected) << c.what;
    ViStatus primary = 0, secondary = 0;
    char elaboration[1024] = {};
    Ivi_GetErrorInfo(c.vi, &primary, &secondary, elaboration);
    EXPECT_EQ(primary, c.expected) << c.what;
  }
  // A plug-in's own error is left as the plug-in made it: nothing recorded by the frame.
  Ivi_ClearErrorInfo(recording);
  device.setStatus("Abort", static_cast<ViStatus>(0xBFFA4321u));
  ASSERT_EQ(vexa_Abort(recording), static_cast<ViStatus>(0xBFFA4321u));
  // primary starts at 1 so the check catches an output that Ivi_GetErrorInfo left untouched.
  ViStatus primary = 1, secondary = 1;
  char elaboration[1024] = {};
  Ivi_GetErrorInfo(recording, &primary, &secondary, elaboration);
  EXPECT_EQ(primary, 0);
}

// Each export unit has its own location: the unit's file, component "vexa" and the error-constant
// text. raiseNotSupported throws a zuerr::Exception with kNotSupported, and its what() payload
// names the unit, the translator and the constant.
TEST_F(Forwarding, NotSupportedNamesTheExportsUnitAndTranslator) {
  struct Case {
    const zuerr::SourceLocation& location;
    const char* unit;
  };
  const Case cases[] = {
      {vexa::exports::kLocation_ConfigureVertical,
       "objects/codegen/vexa_32/wrapforge_dvl_plugin/vexa"},
      {vexa::exports::kLocation_FlushEepromMap,
       "objects/codegen/vexa_32/wrapforge_dvl_plugin/vexaPrivate"},
      {vexa::exports::kLocation_RestoreAttributes,
       "objects/codegen/vexa_32/wrapforge_dvl_plugin/vexaRemoteDebug"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.location.file, c.unit);
    EXPECT_STREQ(c.location.component, "vexa");
    EXPECT_STREQ(c.location.errorConstant, "(((-2147483647L-1) + 0x3FFA0000L) + 0x11)");
    try {
      vexa::frame::raiseNotSupported(c.location);
      // Reached only if raiseNotSupported returns instead of throwing.
      ADD_FAILURE() << "nothing raised";
    } catch (const zuerr::Exception& e) {
      EXPECT_EQ(e.status.code, kNotSupported);
      const std::string payload = e.what();
      EXPECT_NE(payload.find(c.unit), std::string::npos) << payload;
      EXPECT_NE(payload.find("mxlator_vexa"), std::string::npos) << payload;
      EXPECT_NE(payload.find("(((-2147483647L-1) + 0x3FFA0000L) + 0x11)"), std::string::npos);
    }
  }
}

TEST_F(Forwarding, PrivateExportsPassEveryArgumentAtFullWidth) {
  // RTLD_NOLOAD only finds a library that is already loaded, so a null result means the odd
  // plug-in's library is not in the process.
  void* library = dlopen("libvexagrpc.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  auto lastAddress = reinterpret_cast<void* (*)()>(dlsym(library, "odd_lastAddress"));
  auto lastInteger = reinterpret_cast<ViInt32 (*)(int)>(dlsym(library, "odd_lastInteger"));
  auto lastBoolean = reinterpret_cast<ViBoolean (*)()>(dlsym(library, "odd_lastBoolean"));
  ASSERT_TRUE(lastAddress && lastInteger && lastBoolean);

  // A pointer value with its upper 32 bits set shows whether the address passes through without
  // being narrowed.
  void* const wide = reinterpret_cast<void*>(0x123456789ABCDEF0ull);
  ASSERT_EQ(vexa_ReadEeprom(odd, 1, 2, wide, 3), 0);
  EXPECT_EQ(lastAddress(), wide);

  ASSERT_EQ(vexa_WriteSerial(odd, 1, 2, 3, 4, 5, 6, 7, VI_TRUE), 0);
  // The seven integers 1 to 7 must come back in order, each at the index of its position.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(lastInteger(i), i + 1);
  EXPECT_EQ(lastBoolean(), VI_TRUE);
  dlclose(library);
}

TEST_F(Forwarding, FailedLookupGivesTheRegistryBack) {
  // A writer after failed lookups proceeds at once: no reader count was left behind.
  EXPECT_EQ(vexa_Uncommit(0), kInvalidSession);
  EXPECT_EQ(vexa_SaveAttributes(0), kInvalidSession);
  EXPECT_EQ(vexa_AutoSetup(0), kInvalidSession);
  const ViSession vi = registerSession(kRecording, "PXI1Slot14");
  // Unregistering runs on another thread. If a failed lookup had left a reader count behind, the
  // removal would block and wait_for would time out after 10 seconds.
  auto removal = std::async(std::launch::async, [vi] { unregisterSession(vi); });
  EXPECT_EQ(removal.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

// For mergeStatus(frame, result), a negative frame status always wins and a zero frame status
// passes the result through. A positive frame status replaces a zero or positive result but never
// a negative one, as {7, other} gives other.
TEST(StatusMerge, FrameErrorWinsAndItsWarningNeverHidesAnError) {
  struct Case {
    ViStatus frame, result, expected;
  };
  const ViStatus error = static_cast<ViStatus>(0xBFFA1190u),
                 other = static_cast<ViStatus>(0xBFFA4001u);
  const Case cases[] = {
      {0, 0, 0},         {0, 5, 5},         {0, other, other},
      {error, 0, error}, {error, 5, error}, {error, other, error},
      {7, 0, 7},         {7, 5, 7},         {7, other, other},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vexa::frame::mergeStatus(c.frame, c.result), c.expected)
        << c.frame << " " << c.result;
}

}  // namespace

// The simulated digitizer through libvexa's public C interface, as an application uses it: the
// plug-in each resource resolves to, the example's acquisition and measurements, bad input, a
// plug-in that throws, and calls on a closed handle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SimulatedDevice.h"
#include "vexa.h"

using namespace simulated;

namespace {

// Opens "Scope1" of examples/devices.json and configures it as the example does.
class Scope1 : public ::testing::Test {
 protected:
  // Each test starts on a fresh Scope1 session with an acquisition already started: configure(1)
  // selects coupling 1, the coupling under which the 0.5 offset shows in the samples, as
  // sample(..., true) expects.
  void SetUp() override {
    ASSERT_EQ(vexa_InitWithOptions("Scope1", VI_FALSE, VI_FALSE, "", &vi), 0);
    configure(1);
  }
  // Tests that close vi themselves set it to 0, so a handle is closed here only while it is still
  // open and the close is expected to succeed.
  void TearDown() override {
    if (vi != 0) {
      EXPECT_EQ(vexa_close(vi), 0);
    }
  }
  // The order matters: vertical and horizontal settings come first, then the trigger, then
  // InitiateAcquisition. Calling configure again restarts the acquisition with the new coupling.
  // 1e6 samples per second, 1000 points and a 50 reference position give the timing that
  // FetchesTheExampleWaveform checks.
  void configure(ViInt32 coupling) {
    ASSERT_EQ(vexa_ConfigureVertical(vi, "0", 2.0, 0.5, coupling, 1.0, VI_TRUE), 0);
    ASSERT_EQ(vexa_ConfigureHorizontalTiming(vi, 1e6, 1000, 50.0, 1, VI_TRUE), 0);
    ASSERT_EQ(vexa_ConfigureTriggerImmediate(vi), 0);
    ASSERT_EQ(vexa_InitiateAcquisition(vi), 0);
  }
  // Reads and takes the session's pending error and returns only its text. GetError itself must
  // answer 0.
  std::string error() {
    ViStatus code = 0;
    char text[1024] = "";
    EXPECT_EQ(vexa_GetError(vi, &code, sizeof text, text), 0);
    return text;
  }
  ViSession vi = 0;
};

// For each resource and option string, exactly one of the five plug-ins gains an open session, and
// every plug-in is back to its earlier count after close. With DebugSession:1 the same Scope1 is
// served by the remote plug-in.
TEST(Resolution, EachResourceIsServedByThePluginOfItsModel) {
  const struct {
    const char* resource;
    const char* options;
    Library library;
  } cases[] = {
      {"Scope1", "", kDmf2u},
      {"Sim1", "Simulate=1,DriverSetup=Model:3470", kDmf2u},
      {"Sim2", "Simulate=1,DriverSetup=Model:3620R (4CH);BoardType:PXIe", k3620},
      {"Sim3", "Simulate=1,DriverSetup=Model:3610", k3610},
      {"Sim4", "Simulate=1,DriverSetup=Model:3430", k3430},
      {"Scope1", "DriverSetup=DebugSession:1", kRemote},
  };
  const Library all[] = {kRemote, kDmf2u, k3620, k3610, k3430};
  for (const auto& c : cases) {
    int before[5];
    // Device reopens each library by its bare name. The loader returns the object libvexa already
    // holds, so openSessions reports the plug-in's real count.
    for (int i = 0; i < 5; ++i) before[i] = Device(all[i]).openSessions();
    ViSession vi = 0;
    ASSERT_EQ(vexa_InitWithOptions(c.resource, VI_FALSE, VI_FALSE, c.options, &vi), 0)
        << c.resource;
    for (int i = 0; i < 5; ++i) {
      const int opened = std::strcmp(all[i].file, c.library.file) == 0 ? 1 : 0;
      EXPECT_EQ(Device(all[i]).openSessions(), before[i] + opened) << c.resource << all[i].file;
    }
    // Each of them is the simulated digitizer.
    ViReal64 w[30];
    vexa_wfmInfo info{};
    // Channel "1" keeps its default range of 1.0, so its first sample is 1.0 / 4 * sin(0 + pi/2) =
    // 0.25. The plug-in passes this check only if it produces the simulated waveform.
    ASSERT_EQ(vexa_Read(vi, "1", 1.0, 30, w, &info), 0) << c.resource;
    EXPECT_NEAR(w[0], 0.25, 1e-12) << c.resource;
    EXPECT_EQ(vexa_close(vi), 0) << c.resource;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Device(all[i]).openSessions(), before[i]);
  }
}

// Samples follow 0.5 + 2.0 / 4 * sin(2*pi*k/100). At k = 25 the sine is 1, giving 1.0. At k = 75
// it is -1, giving 0.0.
TEST_F(Scope1, FetchesTheExampleWaveform) {
  std::vector<ViReal64> w(1000, -99.0);
  vexa_wfmInfo info{};
  ASSERT_EQ(vexa_Fetch(vi, "0", 1.0, 1000, w.data(), &info), 0);
  EXPECT_NEAR(w[25], 1.0, 1e-12);
  EXPECT_NEAR(w[75], 0.0, 1e-12);
  for (int k = 0; k < 1000; ++k) ASSERT_NEAR(w[k], sample(0, k, 2.0, 0.5, true), 1e-12) << k;
  EXPECT_EQ(info.actualSamples, 1000);
  // xIncrement is 1 / 1e6. relativeInitialX is -50 % of 1000 samples times 1e-6, which is -5e-4.
  EXPECT_DOUBLE_EQ(info.xIncrement, 1e-6);
  EXPECT_DOUBLE_EQ(info.relativeInitialX, -5e-4);
  std::vector<ViReal64> other(10, -99.0);
  ASSERT_EQ(vexa_Fetch(vi, "1", 1.0, 10, other.data(), &info), 0);
  EXPECT_NEAR(other[0], 0.25, 1e-12);  // channel "1" keeps its defaults

  // After close, the same handle answers kInvalidSession for a second close and for any call. vi =
  // 0 keeps TearDown from closing it a third time.
  EXPECT_EQ(vexa_close(vi), 0);
  EXPECT_EQ(vexa_close(vi), kInvalidSession);
  EXPECT_EQ(vexa_Fetch(vi, "0", 1.0, 1000, w.data(), &info), kInvalidSession);
  EXPECT_EQ(vexa_ConfigureVertical(vi, "0", 1.0, 0.0, 1, 1.0, VI_TRUE), kInvalidSession);
  vi = 0;
}

// Each expected value follows from the waveform 0.5 + 0.5*sin. With coupling 1: peak 1.0, mean
// 0.5, root mean square sqrt(0.25 + 0.125). With coupling 0 the offset drops out: mean 0, root
// mean square 0.5/sqrt(2). A period of 100 samples at 1e6 per second gives 1e4.
TEST_F(Scope1, MeasuresTheExampleWaveform) {
  const struct {
    ViInt32 coupling;
    ViInt32 function;
    double expected;
  } cases[] = {
      {1, 5, 1.0}, {1, 10, 0.5}, {1, 4, std::sqrt(0.375)},
      {1, 2, 1e4}, {0, 10, 0.0}, {0, 4, 0.5 / std::sqrt(2.0)},
      {0, 2, 1e4},
  };
  for (const auto& c : cases) {
    configure(c.coupling);
    ViReal64 result[1] = {-99.0};
    ASSERT_EQ(vexa_FetchMeasurement(vi, "0", 1.0, c.function, result), 0);
    // The tolerance is relative with a floor of 1e-6. For the 1e4 result it allows 0.01.
    EXPECT_NEAR(result[0], c.expected, 1e-6 * std::max(1.0, std::fabs(c.expected)))
        << "coupling " << c.coupling << ", function " << c.function;
  }
}

TEST_F(Scope1, BadArgumentsAnswerTheirStatusWriteNothingAndLeaveAText) {
  std::vector<ViReal64> w(10, -99.0);
  vexa_wfmInfo info{};
  info.actualSamples = -7;
  // The -7 sentinel in info and the -99.0 in w show that a refused fetch writes neither buffer.
  EXPECT_EQ(vexa_Fetch(vi, "0", 1.0, 10, nullptr, &info), kNullPointer);
  EXPECT_EQ(error(),
            "A null pointer was passed where a valid pointer is required. waveform is NULL.");
  EXPECT_EQ(vexa_Fetch(vi, "0", 1.0, -1, w.data(), &info), kInvalidValue);
  EXPECT_EQ(error(),
            "The value is not valid for this attribute or parameter: it lies outside the range the "
            "device accepts. numSamples is -1; it "
            "must not be negative.");
  EXPECT_EQ(w[0], -99.0);
  EXPECT_EQ(info.actualSamples, -7);
  // An out-of-range setting is refused, and the stored range stays at the 2.0 that SetUp
  // configured.
  EXPECT_EQ(vexa_ConfigureVertical(vi, "0", 1000.0, 0.5, 1, 1.0, VI_TRUE), kInvalidValue);
  EXPECT_NE(error().find("VEXA_ATTR_VERTICAL_RANGE on channel \"0\": 1000"), std::string::npos);
  ViReal64 range = 0;
  EXPECT_EQ(vexa_GetAttributeViReal64(vi, "0", VEXA_ATTR_VERTICAL_RANGE, &range), 0);
  EXPECT_EQ(range, 2.0);
  EXPECT_EQ(vexa_ConfigureClock(vi, "a", "b", "c", VI_TRUE), kNotSupported);
}

// What a failing call leaves behind: its code is the session's pending error until GetError
// reads it, and the engine keeps the first pending error (a later failure does not replace it).
// A failed GetError is a failing call like any other and takes nothing.
TEST_F(Scope1, AFailingCallLeavesItsCodePendingAndTheFirstPendingErrorStays) {
  // Each case gives one or two calls, their answers, and the code expected to be pending after
  // both. nullRead is GetError with no code pointer, itself a failing call.
  char text[256] = "";
  auto nullRead = [&] { return vexa_GetError(vi, nullptr, sizeof text, text); };
  auto badRange = [&] { return vexa_ConfigureVertical(vi, "0", 1000.0, 0.5, 1, 1.0, VI_TRUE); };
  const struct {
    const char* name;
    std::function<ViStatus()> first, second;
    ViStatus firstAnswer, secondAnswer, pending;
  } cases[] = {
      {"AutoSetup", [&] { return vexa_AutoSetup(vi); }, nullptr, kNotSupported, 0, kNotSupported},
      {"ConfigureClock", [&] { return vexa_ConfigureClock(vi, "a", "b", "c", VI_TRUE); }, nullptr,
       kNotSupported, 0, kNotSupported},
      {"null read, then a bad range", nullRead, badRange, kNullPointer, kInvalidValue,
       kNullPointer},
      {"bad range, then a null read", badRange, nullRead, kInvalidValue, kNullPointer,
       kInvalidValue},
      // A size query needs no pointer; it answers a size (1 here: "some size") and takes nothing.
      {"bad range, then a size query without pointers", badRange,
       [&] { return static_cast<ViStatus>(vexa_GetError(vi, nullptr, 0, nullptr) > 0); },
       kInvalidValue, 1, kInvalidValue},
  };
  // GetError with size 0 reports the pending code and a positive size without taking it. The full
  // read takes it, and a second read returns code 0. That leaves the session with nothing pending
  // for the next case.
  for (const auto& c : cases) {
    EXPECT_EQ(c.first(), c.firstAnswer) << c.name;
    if (c.second) {
      EXPECT_EQ(c.second(), c.secondAnswer) << c.name;
    }
    ViStatus code = -1;
    // A size query leaves the error pending for the read that follows it.
    EXPECT_GT(vexa_GetError(vi, &code, 0, nullptr), 0) << c.name;
    EXPECT_EQ(code, c.pending) << c.name;
    EXPECT_EQ(vexa_GetError(vi, &code, sizeof text, text), 0) << c.name;
    EXPECT_EQ(code, c.pending) << c.name;
    EXPECT_EQ(vexa_GetError(vi, &code, sizeof text, text), 0) << c.name;
    EXPECT_EQ(code, 0) << c.name << ": the read took the pending error";
  }
}

// Both kinds of thrown value turn into kInternal with a non-empty pending text. Once the throw is
// switched off, the same session still initiates and fetches.
TEST_F(Scope1, APluginThatThrowsAnswersAnInternalErrorAndTheProcessGoesOn) {
  Device dmf2u(kDmf2u);
  for (int what : {VEXA_DEVICE_THROW_RUNTIME_ERROR, VEXA_DEVICE_THROW_INT}) {
    dmf2u.setThrow("InitiateAcquisition", what);
    EXPECT_EQ(vexa_InitiateAcquisition(vi), kInternal) << what;
    ViStatus code = 0;
    char text[1024] = "";
    EXPECT_EQ(vexa_GetError(vi, &code, sizeof text, text), 0);
    EXPECT_EQ(code, kInternal) << what;
    EXPECT_NE(text[0], '\0') << what;
  }
  dmf2u.setThrow("InitiateAcquisition", VEXA_DEVICE_THROW_NOTHING);
  EXPECT_EQ(vexa_InitiateAcquisition(vi), 0);
  ViReal64 w[1];
  vexa_wfmInfo info{};
  EXPECT_EQ(vexa_Fetch(vi, "0", 1.0, 1, w, &info), 0);
}

// A refused option string opens nothing, and the pending error of the null session names the
// item that was refused.
TEST(Opening, ARefusedOptionIsNamedInThePendingError) {
  const struct {
    const char* options;
    ViStatus status;
    const char* named;
  } cases[] = {
      {"Bogus=1", static_cast<ViStatus>(0xBFFA0049u), "Unknown option \"Bogus=1\"."},
      {"Simulate=1,Cache", static_cast<ViStatus>(0xBFFA004Au), "No value for option \"Cache\"."},
      {"RangeCheck=perhaps", static_cast<ViStatus>(0xBFFA004Cu),
       "Bad value in option \"RangeCheck=perhaps\"."},
  };
  for (const auto& c : cases) {
    ViStatus code = 0;
    char text[1024] = "";
    // Take what earlier calls of this thread left pending, so that the opening's error is first.
    EXPECT_EQ(vexa_GetError(VI_NULL, &code, sizeof text, text), 0);
    // The 12345 sentinel shows that a refused opening leaves the caller's handle untouched.
    ViSession vi = 12345;
    EXPECT_EQ(vexa_InitWithOptions("Scope1", VI_FALSE, VI_FALSE, c.options, &vi), c.status)
        << c.options;
    EXPECT_EQ(vi, 12345u) << c.options;
    // Errors of a failed opening are read from the null session, VI_NULL, because no session
    // exists.
    EXPECT_EQ(vexa_GetError(VI_NULL, &code, sizeof text, text), 0) << c.options;
    EXPECT_EQ(code, c.status) << c.options;
    EXPECT_NE(std::string(text).find(c.named), std::string::npos) << c.options << ": " << text;
  }
}

// Neither the unknown name nor a 300-character name opens anything, and both leave the handle as
// it was. An unchanged openSessions count on the plug-in confirms that no session was left behind.
// A null handle pointer is refused by both init and InitWithOptions.
TEST(Opening, UnknownResourcesAndANullHandlePointerOpenNothing) {
  Device dmf2u(kDmf2u);
  const int before = dmf2u.openSessions();
  const std::string longName(300, 'S');
  for (const char* resource : {"NoSuchScope", longName.c_str()}) {
    ViSession vi = 12345;
    EXPECT_EQ(vexa_InitWithOptions(resource, VI_FALSE, VI_FALSE, "", &vi), kResourceNotFound)
        << resource;
    EXPECT_EQ(vi, 12345u);
  }
  EXPECT_EQ(vexa_InitWithOptions("Scope1", VI_FALSE, VI_FALSE, "", nullptr), kNullPointer);
  EXPECT_EQ(vexa_init("Scope1", VI_FALSE, VI_FALSE, nullptr), kNullPointer);
  EXPECT_EQ(dmf2u.openSessions(), before);
}

}  // namespace

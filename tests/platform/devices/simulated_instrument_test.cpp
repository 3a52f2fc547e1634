// The simulated digitizer as one instrument of a multi-instrument session sees it: its session
// states, the attributes a commit and a trigger-master move use, the trigger configurations and
// the instrument-wide operations, called through its own names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "DigitizerLog.h"
#include "TestStatus.h"
#include "device_standin.h"
#include "ivi_engine.h"
#include "simulated_digitizer.h"
#include "vexa.h"

namespace {

void* library() {
  static void* handle = [] {
    const std::string path = std::string(VEXA_DEVICES_DIR) + "/simulated/libvexadmf2u.so";
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (h == nullptr) throw std::runtime_error(dlerror());
    return h;
  }();
  return handle;
}

template <class F>
F fn(const std::string& name) {
  void* p = dlsym(library(), ("vexaDMF_" + name).c_str());
  if (p == nullptr) throw std::runtime_error("missing vexaDMF_" + name);
  return reinterpret_cast<F>(p);
}

#define SIM(name) fn<decltype(&vexa_##name)>(#name)
#define CONTROL(name) fn<vexa_device_##name##_fn>("standin_" #name)

class Instrument : public ::testing::Test {
 protected:
  void SetUp() override { CONTROL(reset)(); }
  void TearDown() override {
    CONTROL(reset)();
    for (ViSession vi : opened_) SIM(close)(vi);
  }
  ViSession open(const char* resource) {
    ViSession vi = 0;
    EXPECT_EQ(SIM(InitWithOptions)(resource, VI_FALSE, VI_FALSE, "Simulate=1", &vi), 0);
    if (vi != 0) opened_.push_back(vi);
    return vi;
  }
  static ViInt32 state(ViSession vi) {
    ViInt32 s = -1;
    EXPECT_EQ(SIM(GetSessionState)(vi, "", &s), 0);
    return s;
  }
  static ViInt32 acquisitionStatus(ViSession vi) {
    ViInt32 s = -1;
    EXPECT_EQ(SIM(AcquisitionStatus)(vi, &s), 0);
    return s;
  }
  DigitizerLog log{library(), "vexaDMF_"};

 private:
  std::vector<ViSession> opened_;
};

// Each operation from each of the four states, and a state the digitizer does not know.
TEST_F(Instrument, StatesMoveThroughCommitUncommitInitiateAndAbort) {
  using Op = ViStatus (*)(ViSession);
  const Op commit = SIM(Commit), uncommit = SIM(Uncommit), initiate = SIM(InitiateAcquisition),
           abort = SIM(Abort);
  struct Case {
    ViInt32 from;
    Op op;
    const char* name;
    ViInt32 to;
  } cases[] = {
      {1, commit, "Commit", 4},     {2, commit, "Commit", 4},     {4, commit, "Commit", 4},
      {8, commit, "Commit", 8},     {2, uncommit, "Uncommit", 1}, {4, uncommit, "Uncommit", 1},
      {8, uncommit, "Uncommit", 1}, {1, initiate, "Initiate", 8}, {4, initiate, "Initiate", 8},
      {8, initiate, "Initiate", 8}, {8, abort, "Abort", 4},       {4, abort, "Abort", 4},
      {1, abort, "Abort", 1},       {3, commit, "Commit", 3},     {3, initiate, "Initiate", 3},
      {3, uncommit, "Uncommit", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + c.name);
    CONTROL(reset)();
    ASSERT_EQ(CONTROL(setResourceState)("DevA", c.from), 0);
    const ViSession vi = open("DevA");
    ASSERT_EQ(state(vi), c.from);
    EXPECT_EQ(c.op(vi), 0);
    EXPECT_EQ(state(vi), c.to);
  }
  EXPECT_EQ(CONTROL(setResourceState)("DevA", 0), -1);
}

TEST_F(Instrument, AFreshSessionNeedsACommitAndItsAcquisitionCompletesUnlessSwitchedOff) {
  ASSERT_EQ(CONTROL(setResourceAcquisitionsComplete)("DevB", VI_FALSE), 0);
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  for (ViSession vi : {a, b}) {
    EXPECT_EQ(state(vi), VEXA_SIM_SESSION_STATE);
    EXPECT_EQ(acquisitionStatus(vi), 1);
    ASSERT_EQ(SIM(InitiateAcquisition)(vi), 0);
  }
  EXPECT_EQ(acquisitionStatus(a), 1);
  EXPECT_EQ(acquisitionStatus(b), 0);
  ASSERT_EQ(SIM(Abort)(b), 0);
  EXPECT_EQ(acquisitionStatus(b), 1);
  // The state names the listed channels' session; a channel outside the table is refused.
  ViInt32 s = 0;
  EXPECT_EQ(SIM(GetSessionState)(a, "0,3", &s), 0);
  EXPECT_EQ(s, 8);
  EXPECT_EQ(SIM(GetSessionState)(a, "4", &s), kUnknownChannel);
}

// The attributes a commit reads and writes, with their defaults and per-resource availability.
TEST_F(Instrument, CommitAttributesHaveDefaultsPresetsAndPerResourceAvailability) {
  ASSERT_EQ(CONTROL(setResourcePreset)("DevB", nullptr, VEXA_ATTR_SYNCHRONIZATION_REQUIRED, "1"),
            0);
  ASSERT_EQ(CONTROL(setResourcePreset)("DevB", nullptr, VEXA_ATTR_SAMP_CLK_TIMEBASE_RATE, "2e7"),
            0);
  ASSERT_EQ(CONTROL(setResourceLeftOut)("DevB", VEXA_ATTR_ABSOLUTE_SAMPLE_CLOCK_OFFSET), 0);
  ASSERT_EQ(CONTROL(setResourceLeftOut)("DevB", VEXA_ATTR_OSCILLATOR_PHASE_DAC_VALUE), 0);
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  struct Case {
    ViSession vi;
    ViBoolean required;
    ViReal64 timebase;
    ViBoolean clockAttributes;
  } cases[] = {{a, VI_FALSE, VEXA_SIM_TIMEBASE_RATE, VI_TRUE}, {b, VI_TRUE, 2e7, VI_FALSE}};
  for (const Case& c : cases) {
    ViBoolean flag = 2;
    EXPECT_EQ(SIM(GetAttributeViBoolean)(c.vi, "", VEXA_ATTR_SYNCHRONIZATION_REQUIRED, &flag), 0);
    EXPECT_EQ(flag, c.required);
    ViReal64 rate = 0;
    EXPECT_EQ(SIM(GetAttributeViReal64)(c.vi, "", VEXA_ATTR_SAMP_CLK_TIMEBASE_RATE, &rate), 0);
    EXPECT_EQ(rate, c.timebase);
    EXPECT_EQ(Ivi_AttributeIsAvailable(c.vi, VEXA_ATTR_ABSOLUTE_SAMPLE_CLOCK_OFFSET),
              c.clockAttributes);
    EXPECT_EQ(Ivi_AttributeIsAvailable(c.vi, VEXA_ATTR_OSCILLATOR_PHASE_DAC_VALUE),
              c.clockAttributes);
    EXPECT_EQ(SIM(SetAttributeViBoolean)(c.vi, "", VEXA_ATTR_SYNCHRONIZATION_ENABLED, 2), 0);
    EXPECT_EQ(SIM(SetAttributeViReal64)(c.vi, "", VEXA_ATTR_ABSOLUTE_SAMPLE_CLOCK_OFFSET, 0.0),
              c.clockAttributes ? 0 : IVI_ERROR_ATTRIBUTE_NOT_SUPPORTED);
  }
  // The value reaches the digitizer as given.
  EXPECT_EQ(log.ofSession(a).back().function, "SetAttributeViReal64");
  bool seen = false;
  for (const DigitizerCall& c : log.ofSession(a)) {
    if (c.attributeId == VEXA_ATTR_SYNCHRONIZATION_ENABLED) seen = c.value == "2";
  }
  EXPECT_TRUE(seen);
}

// Reset and the set-by-user mark over the attributes a trigger-master move carries, including
// the output terminals of the signal table.
TEST_F(Instrument, TriggerAndTerminalAttributesAreMarkedWhenSetAndClearedByAReset) {
  const ViSession vi = open("DevA");
  struct Case {
    ViAttr id;
    const char* value;
  } cases[] = {
      {VEXA_ATTR_EXPORTED_REF_TRIGGER_OUTPUT_TERMINAL, "PFI0"},
      {VEXA_ATTR_EXPORTED_START_TRIGGER_OUTPUT_TERMINAL, "PFI1"},
      {VEXA_ATTR_END_OF_ACQUISITION_EVENT_OUTPUT_TERMINAL, "PFI2"},
      {VEXA_ATTR_READY_FOR_REF_EVENT_OUTPUT_TERMINAL, "RTSI0"},
      {VEXA_ATTR_ARM_REF_TRIG_SRC, "val_no_source"},
      {VEXA_ATTR_5_VOLT_POWER_OUTPUT_TERM, "PFI3"},
      {VEXA_ATTR_OUTPUT_CLOCK_SOURCE, "PFI4"},
      {VEXA_ATTR_EXPORTED_SAMPLE_CLOCK_OUTPUT_TERMINAL, "PFI5"},
      {VEXA_ATTR_TRIGGER_SOURCE, "/DevB/PFI1"},
      {VEXA_ATTR_TRIGGER_SOURCE, "DevA/0,DevB/0"},
      {VEXA_ATTR_TRIGGER_SOURCE, "VAL_IMMEDIATE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ViBoolean byUser = 2;
    EXPECT_EQ(SIM(AttributeWasSetByUser)(vi, "", c.id, &byUser), 0);
    EXPECT_EQ(byUser, VI_FALSE);
    ASSERT_EQ(SIM(SetAttributeViString)(vi, "", c.id, c.value), 0);
    EXPECT_EQ(SIM(AttributeWasSetByUser)(vi, "", c.id, &byUser), 0);
    EXPECT_EQ(byUser, VI_TRUE);
    char text[32] = "";
    EXPECT_EQ(SIM(GetAttributeViString)(vi, "", c.id, 32, text), 0);
    EXPECT_STREQ(text, c.value);
    EXPECT_EQ(SIM(ResetAttribute)(vi, "", c.id), 0);
    EXPECT_EQ(SIM(AttributeWasSetByUser)(vi, "", c.id, &byUser), 0);
    EXPECT_EQ(byUser, VI_FALSE);
  }
  // A bare word that names no channel is still no trigger source.
  EXPECT_EQ(SIM(SetAttributeViString)(vi, "", VEXA_ATTR_TRIGGER_SOURCE, "PFI1"), kInvalidValue);
  EXPECT_EQ(SIM(ResetAttribute)(vi, "", VEXA_ATTR_TRIGGER_DELAY_TIME), 0);
  EXPECT_EQ(SIM(ResetAttribute)(vi, "", 1150446), IVI_ERROR_INVALID_ATTRIBUTE);
}

TEST_F(Instrument, TriggerConfigurationsSetTheirAttributesAndTheSource) {
  const ViSession vi = open("DevB");
  auto real = [&](ViAttr id) {
    ViReal64 v = -1;
    EXPECT_EQ(SIM(GetAttributeViReal64)(vi, "", id, &v), 0);
    return v;
  };
  auto integer = [&](ViAttr id) {
    ViInt32 v = -1;
    EXPECT_EQ(SIM(GetAttributeViInt32)(vi, "", id, &v), 0);
    return v;
  };
  auto source = [&] {
    char text[32] = "";
    EXPECT_EQ(SIM(GetAttributeViString)(vi, "", VEXA_ATTR_TRIGGER_SOURCE, 32, text), 0);
    return std::string(text);
  };
  ASSERT_EQ(SIM(ConfigureTriggerEdge)(vi, "DevB/0", 0.5, 1, 1, 0.0, 1e-6), 0);
  EXPECT_EQ(source(), "DevB/0");
  EXPECT_EQ(integer(VEXA_ATTR_TRIGGER_TYPE), VEXA_SIM_TRIGGER_EDGE);
  ASSERT_EQ(SIM(ConfigureTriggerGlitch)(vi, "1", 0.25, 1e-6, 1, 2, 1, 0.0, 0.0), 0);
  EXPECT_EQ(source(), "1");
  EXPECT_EQ(real(VEXA_ATTR_TRIGGER_LEVEL), 0.25);
  EXPECT_EQ(real(VEXA_ATTR_GLITCH_WIDTH), 1e-6);
  EXPECT_EQ(integer(VEXA_ATTR_GLITCH_CONDITION), 2);
  ASSERT_EQ(SIM(ConfigureTriggerHysteresis)(vi, "0", 0.1, 0.05, 0, 1, 0.0, 0.0), 0);
  EXPECT_EQ(real(VEXA_ATTR_TRIGGER_HYSTERESIS), 0.05);
  EXPECT_EQ(integer(VEXA_ATTR_TRIGGER_SLOPE), VEXA_SIM_SLOPE_NEGATIVE);
  ASSERT_EQ(SIM(ConfigureTriggerWindow)(vi, "2", -0.5, 0.5, 1, 1, 0.0, 0.0), 0);
  EXPECT_EQ(real(VEXA_ATTR_TRIGGER_WINDOW_HIGH_LEVEL), 0.5);
  ASSERT_EQ(SIM(ConfigureTriggerRunt)(vi, "3", -0.2, 0.2, 1, 1, 0.0, 0.0), 0);
  EXPECT_EQ(real(VEXA_ATTR_RUNT_LOW_THRESHOLD), -0.2);
  ASSERT_EQ(SIM(ConfigureTriggerDigital)(vi, "/DevB/PFI1", 1, 0.0, 0.0), 0);
  EXPECT_EQ(source(), "/DevB/PFI1");
  ASSERT_EQ(SIM(ConfigureTriggerVideo)(vi, "0", VI_FALSE, 1, 2, 17, 1, 1, 0.0, 0.0), 0);
  EXPECT_EQ(integer(VEXA_ATTR_TV_TRIGGER_LINE_NUMBER), 17);
  ASSERT_EQ(SIM(ConfigureTriggerWidth)(vi, "0", 0.0, 1e-6, 2e-6, 1, 1, 1, 0.0, 0.0), 0);
  EXPECT_EQ(real(VEXA_ATTR_WIDTH_HIGH_THRESHOLD), 2e-6);
  ASSERT_EQ(SIM(ConfigureTriggerSoftware)(vi, 1e-3, 2e-3), 0);
  EXPECT_EQ(real(VEXA_ATTR_TRIGGER_HOLDOFF), 1e-3);
  EXPECT_EQ(real(VEXA_ATTR_TRIGGER_DELAY_TIME), 2e-3);
  // A source that is no channel and no qualified name is refused, and the source stays.
  EXPECT_EQ(SIM(ConfigureTriggerGlitch)(vi, "PFI1", 0.0, 0.0, 1, 1, 1, 0.0, 0.0), kUnknownChannel);
  EXPECT_EQ(SIM(ConfigureTriggerWindow)(vi, nullptr, 0.0, 0.0, 1, 1, 0.0, 0.0), kNullPointer);
  EXPECT_EQ(source(), "0");

  struct Case {
    ViInt32 which;
    ViStatus expected;
  } triggers[] = {{0, 0}, {1, 0}, {2, 0}, {3, kInvalidValue}, {-1, kInvalidValue}};
  for (const Case& c : triggers) {
    EXPECT_EQ(SIM(SendSoftwareTriggerEdge)(vi, c.which), c.expected) << c.which;
  }
}

// The operations a multi-instrument session passes on to every instrument or to the owners of
// the listed channels.
TEST_F(Instrument, InstrumentWideOperationsAnswer) {
  ASSERT_EQ(CONTROL(setResourceSelfTest)("DevB", -3, "Channel 1 failed."), 0);
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  using Plain = ViStatus (*)(ViSession);
  const Plain plain[] = {SIM(Disable), SIM(ProbeCompensationSignalStart),
                         SIM(ProbeCompensationSignalStop)};
  for (Plain p : plain) EXPECT_EQ(p(a), 0);
  EXPECT_EQ(SIM(RequestPrivilege)(a, 3), 0);
  EXPECT_EQ(SIM(ConfigureAcquisition)(a, 0), 0);
  EXPECT_EQ(SIM(CalSelfCalibrate)(a, "", 0), 0);
  EXPECT_EQ(SIM(CalSelfCalibrate)(a, "7", 0), kUnknownChannel);

  // The resets bring every attribute back to its default.
  for (auto reset : {SIM(ResetAllAttributes), SIM(reset), SIM(ResetDevice)}) {
    ASSERT_EQ(SIM(SetAttributeViReal64)(a, "2", VEXA_ATTR_VERTICAL_RANGE, 5.0), 0);
    ASSERT_EQ(SIM(SetAttributeViReal64)(a, "", VEXA_ATTR_TRIGGER_DELAY_TIME, 1e-6), 0);
    EXPECT_EQ(reset(a), 0);
    ViReal64 v = -1;
    EXPECT_EQ(SIM(GetAttributeViReal64)(a, "2", VEXA_ATTR_VERTICAL_RANGE, &v), 0);
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(SIM(GetAttributeViReal64)(a, "", VEXA_ATTR_TRIGGER_DELAY_TIME, &v), 0);
    EXPECT_EQ(v, 0.0);
  }

  struct SelfTest {
    ViSession vi;
    ViInt16 result;
    const char* message;
  } tests[] = {{a, 0, VEXA_SIM_SELF_TEST_MESSAGE}, {b, -3, "Channel 1 failed."}};
  for (const SelfTest& t : tests) {
    ViInt16 result = 99;
    char message[256] = "";
    EXPECT_EQ(SIM(self_test)(t.vi, &result, message), 0);
    EXPECT_EQ(result, t.result);
    EXPECT_STREQ(message, t.message);
  }
  ViInt16 result = 0;
  EXPECT_EQ(SIM(self_test)(a, &result, nullptr), kNullPointer);

  ViInt32 flags = -1;
  ViBoolean available = 2;
  EXPECT_EQ(SIM(GetAttributeFlags)(a, VEXA_ATTR_VERTICAL_RANGE, &flags, &available), 0);
  EXPECT_NE(flags & IVI_VAL_MULTI_CHANNEL, 0);
  EXPECT_EQ(available, VI_TRUE);
  EXPECT_EQ(SIM(GetAttributeFlags)(a, 1150446, &flags, &available), IVI_ERROR_INVALID_ATTRIBUTE);

  ViUInt32 channels = 0;
  EXPECT_EQ(SIM(ParseNumberOfChannels)(a, "0,2", &channels), 0);
  EXPECT_EQ(channels, 2u);
  EXPECT_EQ(SIM(ParseNumberOfChannels)(a, "", &channels), 0);
  EXPECT_EQ(channels, 4u);
  ViInt32 count = 0;
  EXPECT_EQ(SIM(ActualNumWfms)(a, "", &count), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(SIM(SampleMode)(a, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(SIM(ActualMeasWfmSize)(a, 1, &count), 0);
  EXPECT_EQ(count, 1000);

  EXPECT_EQ(SIM(ConfigureChanCharacteristics)(a, "1", 50.0, 2e7), 0);
  ViReal64 impedance = 0;
  EXPECT_EQ(SIM(GetAttributeViReal64)(a, "1", VEXA_ATTR_INPUT_IMPEDANCE, &impedance), 0);
  EXPECT_EQ(impedance, 50.0);
  EXPECT_EQ(SIM(GetAttributeViReal64)(a, "0", VEXA_ATTR_INPUT_IMPEDANCE, &impedance), 0);
  EXPECT_EQ(impedance, VEXA_SIM_INPUT_IMPEDANCE);

  vexa_coefficientInfo info[2] = {};
  ViInt32 sets = 0;
  EXPECT_EQ(SIM(GetNormalizationCoefficients)(a, "1,0", 2, info, &sets), 0);
  EXPECT_EQ(sets, 2);
  EXPECT_EQ(info[0].gain, 1.0 / 65536.0);
}

TEST_F(Instrument, EqualizationCoefficientsAndFrequencyResponsePerChannel) {
  const ViSession vi = open("DevA");
  ViReal64 set[3] = {0.5, 0.25, 0.125};
  ASSERT_EQ(SIM(ConfigureEqualizationFilterCoefficients)(vi, "1", 3, set), 0);
  struct Case {
    const char* channel;
    ViInt32 n;
    std::vector<ViReal64> expected;
    ViStatus status;
  } cases[] = {
      {"1", 4, {0.5, 0.25, 0.125, 0.0}, 0}, {"1", 2, {0.5, 0.25}, 0},
      {"0", 3, {1.0, 0.0, 0.0}, 0},         {"0,1", 3, {}, IVI_ERROR_INVALID_PARAMETER},
      {"0", -1, {}, kInvalidValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.channel) + " " + std::to_string(c.n));
    std::vector<ViReal64> out(8, -9.0);
    EXPECT_EQ(SIM(GetEqualizationFilterCoefficients)(vi, c.channel, c.n, out.data()), c.status);
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(out[i], c.expected[i]) << i;
    EXPECT_EQ(out[c.expected.size()], -9.0);
  }

  for (ViInt32 bufferSize : {0, 2, VEXA_SIM_FREQUENCY_POINTS, 10, -1}) {
    SCOPED_TRACE(bufferSize);
    std::vector<ViReal64> f(12, -9.0), a(12, -9.0), p(12, -9.0);
    ViInt32 n = 0;
    EXPECT_EQ(SIM(GetFrequencyResponse)(vi, "0", bufferSize, f.data(), a.data(), p.data(), &n), 0);
    EXPECT_EQ(n, VEXA_SIM_FREQUENCY_POINTS);
    const ViInt32 written = std::max(0, std::min(bufferSize, VEXA_SIM_FREQUENCY_POINTS));
    for (ViInt32 i = 0; i < written; ++i) {
      EXPECT_EQ(f[i], VEXA_SIM_MAX_INPUT_FREQUENCY * (i + 1) / VEXA_SIM_FREQUENCY_POINTS);
      EXPECT_EQ(a[i], 1.0);
      EXPECT_EQ(p[i], 0.0);
    }
    EXPECT_EQ(f[written], -9.0);
  }
}

}  // namespace

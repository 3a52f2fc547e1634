// The simulated digitizer as one instrument of a multi-instrument session sees it: its session
// states, the attributes a commit and a trigger-master move use, the trigger configurations and
// the instrument-wide operations, called through its own names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "DigitizerLog.h"
#include "SimulatedPlugin.h"
#include "TestStatus.h"
#include "device_standin.h"
#include "ivi_engine.h"
#include "simulated_digitizer.h"
#include "vexa.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Sample k of record r of the channel at position c, range R, AC coupled, offset 0.
double formula(int c, long long k, double range, int r) {
  // One period spans 100 samples, each channel position shifts the phase a quarter period and each
  // record an eighth, with amplitude range/4. Worked example: formula(1, 0, 2.0, 0) = 0.5 *
  // sin(pi/2) = 0.5, which is the maximum the auto-setup test expects on channel 1 at range 2.
  // Adding 25 to k moves a quarter period, which is why the quadrature checks use k + 25.
  return range / 4.0 * std::sin(2.0 * kPi * k / 100.0 + c * kPi / 2.0 + r * kPi / 8.0);
}

// Every test opens simulated sessions through open() and relies on the simulator control state
// being reset around it, so presets set in one test never reach the next.
class Instrument : public ::testing::Test {
 protected:
  // Each test starts from the simulator's defaults, and its presets are set after this point and
  // before its sessions are opened.
  void SetUp() override { VEXA_SIM_CONTROL(reset)(); }
  // Closes only the sessions open() recorded. Sessions a test opens with InitWithOptions directly,
  // as in the driver-setup test, are closed by that test.
  void TearDown() override {
    VEXA_SIM_CONTROL(reset)();
    for (ViSession vi : opened_) VEXA_SIM_FN(close)(vi);
  }
  // Always passes "Simulate=1". A failed init is reported through EXPECT_EQ but still returns 0
  // and is not recorded, so later calls on it fail rather than crash the fixture.
  ViSession open(const char* resource) {
    ViSession vi = 0;
    EXPECT_EQ(VEXA_SIM_FN(InitWithOptions)(resource, VI_FALSE, VI_FALSE, "Simulate=1", &vi), 0);
    if (vi != 0) opened_.push_back(vi);
    return vi;
  }
  // The empty channel string asks for the session state as a whole. The -1 seed shows when the
  // call leaves the output unwritten.
  static ViInt32 state(ViSession vi) {
    ViInt32 s = -1;
    EXPECT_EQ(VEXA_SIM_FN(GetSessionState)(vi, "", &s), 0);
    return s;
  }
  // Seeded with -1 for the same reason. The tests expect 1 when no acquisition is pending and 0
  // while one runs.
  static ViInt32 acquisitionStatus(ViSession vi) {
    ViInt32 s = -1;
    EXPECT_EQ(VEXA_SIM_FN(AcquisitionStatus)(vi, &s), 0);
    return s;
  }
  // Records the calls that reach the digitizer through the plugin, so a test can look up each
  // session's calls with ofSession.
  DigitizerLog log{plugin().handle(), "vexaDMF_"};

 private:
  std::vector<ViSession> opened_;
};

// Each operation from each of the four states, and a state the digitizer does not know.
TEST_F(Instrument, StatesMoveThroughCommitUncommitInitiateAndAbort) {
  using Op = ViStatus (*)(ViSession);
  // One signature for all four operations, so the table below can pair any of them with any
  // starting state.
  const Op commit = VEXA_SIM_FN(Commit), uncommit = VEXA_SIM_FN(Uncommit),
           initiate = VEXA_SIM_FN(InitiateAcquisition), abort = VEXA_SIM_FN(Abort);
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
  // The table reads as follows. Commit ends in 4 from 1, 2 or 4 but leaves 8 alone. Uncommit sends
  // 2, 4 and 8 to 1. Initiate ends in 8 from 1, 4 or 8. Abort sends 8 and 4 to 4 and leaves 1.
  // State 3 is unchanged by every operation.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + c.name);
    // Each case resets first, so the preset state of the previous case does not carry over. Its
    // session stays in opened_ until TearDown.
    VEXA_SIM_CONTROL(reset)();
    ASSERT_EQ(VEXA_SIM_CONTROL(setResourceState)("DevA", c.from), 0);
    const ViSession vi = open("DevA");
    // Confirms the preset took hold before the operation runs, so a wrong result points at the
    // operation and not at setResourceState.
    ASSERT_EQ(state(vi), c.from);
    EXPECT_EQ(c.op(vi), 0);
    EXPECT_EQ(state(vi), c.to);
  }
  // Zero is refused as a preset state with -1.
  EXPECT_EQ(VEXA_SIM_CONTROL(setResourceState)("DevA", 0), -1);
}

TEST_F(Instrument, AFreshSessionNeedsACommitAndItsAcquisitionCompletesUnlessSwitchedOff) {
  // DevB's acquisitions are set never to complete; DevA keeps the default of completing.
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceAcquisitionsComplete)("DevB", VI_FALSE), 0);
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  for (ViSession vi : {a, b}) {
    // An unconfigured session opens in VEXA_SIM_SESSION_STATE. Each session is idle (status 1)
    // before its first initiate.
    EXPECT_EQ(state(vi), VEXA_SIM_SESSION_STATE);
    EXPECT_EQ(acquisitionStatus(vi), 1);
    ASSERT_EQ(VEXA_SIM_FN(InitiateAcquisition)(vi), 0);
  }
  // After initiating, DevA has already completed while DevB reports 0 until Abort returns it to 1.
  EXPECT_EQ(acquisitionStatus(a), 1);
  EXPECT_EQ(acquisitionStatus(b), 0);
  ASSERT_EQ(VEXA_SIM_FN(Abort)(b), 0);
  EXPECT_EQ(acquisitionStatus(b), 1);
  // The state names the listed channels' session; a channel outside the table is refused.
  ViInt32 s = 0;
  // Asking by channel list gives 8, the state Initiate leads to in the state table. Channel 4 is
  // refused, so this session's channels are 0 to 3.
  EXPECT_EQ(VEXA_SIM_FN(GetSessionState)(a, "0,3", &s), 0);
  EXPECT_EQ(s, 8);
  EXPECT_EQ(VEXA_SIM_FN(GetSessionState)(a, "4", &s), kUnknownChannel);
}

// The attributes a commit reads and writes, with their defaults and per-resource availability.
TEST_F(Instrument, CommitAttributesHaveDefaultsPresetsAndPerResourceAvailability) {
  // Presets are given as text and apply only to DevB; DevA answers the defaults checked in the
  // first case below.
  ASSERT_EQ(
      VEXA_SIM_CONTROL(setResourcePreset)("DevB", nullptr, VEXA_ATTR_SYNCHRONIZATION_REQUIRED, "1"),
      0);
  ASSERT_EQ(
      VEXA_SIM_CONTROL(setResourcePreset)("DevB", nullptr, VEXA_ATTR_SAMP_CLK_TIMEBASE_RATE, "2e7"),
      0);
  // Leaving these attributes out makes them unavailable on DevB only, as the clockAttributes
  // column below expects.
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceLeftOut)("DevB", VEXA_ATTR_ABSOLUTE_SAMPLE_CLOCK_OFFSET),
            0);
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceLeftOut)("DevB", VEXA_ATTR_OSCILLATOR_PHASE_DAC_VALUE), 0);
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  struct Case {
    ViSession vi;
    ViBoolean required;
    ViReal64 timebase;
    ViBoolean clockAttributes;
  } cases[] = {{a, VI_FALSE, VEXA_SIM_TIMEBASE_RATE, VI_TRUE}, {b, VI_TRUE, 2e7, VI_FALSE}};
  for (const Case& c : cases) {
    // 2 is no boolean value, so a call that does not write the flag shows up.
    ViBoolean flag = 2;
    EXPECT_EQ(
        VEXA_SIM_FN(GetAttributeViBoolean)(c.vi, "", VEXA_ATTR_SYNCHRONIZATION_REQUIRED, &flag), 0);
    EXPECT_EQ(flag, c.required);
    ViReal64 rate = 0;
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViReal64)(c.vi, "", VEXA_ATTR_SAMP_CLK_TIMEBASE_RATE, &rate),
              0);
    EXPECT_EQ(rate, c.timebase);
    EXPECT_EQ(Ivi_AttributeIsAvailable(c.vi, VEXA_ATTR_ABSOLUTE_SAMPLE_CLOCK_OFFSET),
              c.clockAttributes);
    EXPECT_EQ(Ivi_AttributeIsAvailable(c.vi, VEXA_ATTR_OSCILLATOR_PHASE_DAC_VALUE),
              c.clockAttributes);
    // A ViBoolean of 2 is accepted. The log check after the loop confirms it reaches the digitizer
    // unchanged.
    EXPECT_EQ(VEXA_SIM_FN(SetAttributeViBoolean)(c.vi, "", VEXA_ATTR_SYNCHRONIZATION_ENABLED, 2),
              0);
    // Writing a left-out attribute fails with IVI_ERROR_ATTRIBUTE_NOT_SUPPORTED, while the same
    // write succeeds where the attribute is available.
    EXPECT_EQ(
        VEXA_SIM_FN(SetAttributeViReal64)(c.vi, "", VEXA_ATTR_ABSOLUTE_SAMPLE_CLOCK_OFFSET, 0.0),
        c.clockAttributes ? 0 : IVI_ERROR_ATTRIBUTE_NOT_SUPPORTED);
  }
  // The value reaches the digitizer as given.
  EXPECT_EQ(log.ofSession(a).back().function, "SetAttributeViReal64");
  // The flag keeps the value text of the last logged call with this attribute, so an earlier write
  // of another value cannot satisfy the check.
  bool seen = false;
  for (const DigitizerCall& c : log.ofSession(a)) {
    if (c.attributeId == VEXA_ATTR_SYNCHRONIZATION_ENABLED) seen = c.value == "2";
  }
  EXPECT_TRUE(seen);
}

// Reset and the set-by-user mark over the attributes a trigger-master move carries, including
// the output terminals of the signal table.
TEST_F(Instrument, TriggerAndTerminalAttributesAreMarkedWhenSetAndClearedByAReset) {
  // Each case runs the whole cycle on one attribute: unmarked, written and marked, read back,
  // reset, and unmarked again. The trigger source appears three times, with a qualified terminal,
  // a list of qualified channels and an immediate source, all accepted.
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
    EXPECT_EQ(VEXA_SIM_FN(AttributeWasSetByUser)(vi, "", c.id, &byUser), 0);
    EXPECT_EQ(byUser, VI_FALSE);
    ASSERT_EQ(VEXA_SIM_FN(SetAttributeViString)(vi, "", c.id, c.value), 0);
    EXPECT_EQ(VEXA_SIM_FN(AttributeWasSetByUser)(vi, "", c.id, &byUser), 0);
    EXPECT_EQ(byUser, VI_TRUE);
    // 32 characters hold the longest value in the table, "DevA/0,DevB/0", with room to spare.
    char text[32] = "";
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViString)(vi, "", c.id, 32, text), 0);
    EXPECT_STREQ(text, c.value);
    EXPECT_EQ(VEXA_SIM_FN(ResetAttribute)(vi, "", c.id), 0);
    EXPECT_EQ(VEXA_SIM_FN(AttributeWasSetByUser)(vi, "", c.id, &byUser), 0);
    EXPECT_EQ(byUser, VI_FALSE);
  }
  // A bare word that names no channel is still no trigger source.
  EXPECT_EQ(VEXA_SIM_FN(SetAttributeViString)(vi, "", VEXA_ATTR_TRIGGER_SOURCE, "PFI1"),
            kInvalidValue);
  // Resetting an attribute that was never written still succeeds.
  EXPECT_EQ(VEXA_SIM_FN(ResetAttribute)(vi, "", VEXA_ATTR_TRIGGER_DELAY_TIME), 0);
  // An id the driver does not define is refused with IVI_ERROR_INVALID_ATTRIBUTE rather than being
  // ignored.
  EXPECT_EQ(VEXA_SIM_FN(ResetAttribute)(vi, "", 1150446), IVI_ERROR_INVALID_ATTRIBUTE);
}

TEST_F(Instrument, TriggerConfigurationsSetTheirAttributesAndTheSource) {
  const ViSession vi = open("DevB");
  // The getters seed -1 so an unwritten output fails the comparison. Each returns the value so the
  // checks below read in one line.
  auto real = [&](ViAttr id) {
    ViReal64 v = -1;
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViReal64)(vi, "", id, &v), 0);
    return v;
  };
  auto integer = [&](ViAttr id) {
    ViInt32 v = -1;
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViInt32)(vi, "", id, &v), 0);
    return v;
  };
  auto source = [&] {
    char text[32] = "";
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViString)(vi, "", VEXA_ATTR_TRIGGER_SOURCE, 32, text), 0);
    return std::string(text);
  };
  // The edge configuration takes a channel qualified by its own resource as the source and
  // switches the trigger type to edge.
  ASSERT_EQ(VEXA_SIM_FN(ConfigureTriggerEdge)(vi, "DevB/0", 0.5, 1, 1, 0.0, 1e-6), 0);
  EXPECT_EQ(source(), "DevB/0");
  EXPECT_EQ(integer(VEXA_ATTR_TRIGGER_TYPE), VEXA_SIM_TRIGGER_EDGE);
  // Each configuration below writes its arguments into the matching attributes. The checks read a
  // few of them and the source after each call.
  ASSERT_EQ(VEXA_SIM_FN(ConfigureTriggerGlitch)(vi, "1", 0.25, 1e-6, 1, 2, 1, 0.0, 0.0), 0);
  EXPECT_EQ(source(), "1");
  EXPECT_EQ(real(VEXA_ATTR_TRIGGER_LEVEL), 0.25);
  EXPECT_EQ(real(VEXA_ATTR_GLITCH_WIDTH), 1e-6);
  EXPECT_EQ(integer(VEXA_ATTR_GLITCH_CONDITION), 2);
  ASSERT_EQ(VEXA_SIM_FN(ConfigureTriggerHysteresis)(vi, "0", 0.1, 0.05, 0, 1, 0.0, 0.0), 0);
  EXPECT_EQ(real(VEXA_ATTR_TRIGGER_HYSTERESIS), 0.05);
  EXPECT_EQ(integer(VEXA_ATTR_TRIGGER_SLOPE), VEXA_SIM_SLOPE_NEGATIVE);
  ASSERT_EQ(VEXA_SIM_FN(ConfigureTriggerWindow)(vi, "2", -0.5, 0.5, 1, 1, 0.0, 0.0), 0);
  EXPECT_EQ(real(VEXA_ATTR_TRIGGER_WINDOW_HIGH_LEVEL), 0.5);
  ASSERT_EQ(VEXA_SIM_FN(ConfigureTriggerRunt)(vi, "3", -0.2, 0.2, 1, 1, 0.0, 0.0), 0);
  EXPECT_EQ(real(VEXA_ATTR_RUNT_LOW_THRESHOLD), -0.2);
  ASSERT_EQ(VEXA_SIM_FN(ConfigureTriggerDigital)(vi, "/DevB/PFI1", 1, 0.0, 0.0), 0);
  EXPECT_EQ(source(), "/DevB/PFI1");
  ASSERT_EQ(VEXA_SIM_FN(ConfigureTriggerVideo)(vi, "0", VI_FALSE, 1, 2, 17, 1, 1, 0.0, 0.0), 0);
  EXPECT_EQ(integer(VEXA_ATTR_TV_TRIGGER_LINE_NUMBER), 17);
  ASSERT_EQ(VEXA_SIM_FN(ConfigureTriggerWidth)(vi, "0", 0.0, 1e-6, 2e-6, 1, 1, 1, 0.0, 0.0), 0);
  EXPECT_EQ(real(VEXA_ATTR_WIDTH_HIGH_THRESHOLD), 2e-6);
  // The software configuration takes no source, so the source remains "0" from the width
  // configuration above.
  ASSERT_EQ(VEXA_SIM_FN(ConfigureTriggerSoftware)(vi, 1e-3, 2e-3), 0);
  EXPECT_EQ(real(VEXA_ATTR_TRIGGER_HOLDOFF), 1e-3);
  EXPECT_EQ(real(VEXA_ATTR_TRIGGER_DELAY_TIME), 2e-3);
  // A source that is no channel and no qualified name is refused, and the source stays.
  EXPECT_EQ(VEXA_SIM_FN(ConfigureTriggerGlitch)(vi, "PFI1", 0.0, 0.0, 1, 1, 1, 0.0, 0.0),
            kUnknownChannel);
  // A null source is refused with kNullPointer before any attribute is written.
  EXPECT_EQ(VEXA_SIM_FN(ConfigureTriggerWindow)(vi, nullptr, 0.0, 0.0, 1, 1, 0.0, 0.0),
            kNullPointer);
  EXPECT_EQ(source(), "0");

  struct Case {
    ViInt32 which;
    ViStatus expected;
  } triggers[] = {{0, 0}, {1, 0}, {2, 0}, {3, kInvalidValue}, {-1, kInvalidValue}};
  for (const Case& c : triggers) {
    EXPECT_EQ(VEXA_SIM_FN(SendSoftwareTriggerEdge)(vi, c.which), c.expected) << c.which;
  }
}

// The operations a multi-instrument session passes on to every instrument or to the owners of
// the listed channels.
TEST_F(Instrument, InstrumentWideOperationsAnswer) {
  // Only DevB's self-test is preset to fail; DevA gives the default result and message.
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceSelfTest)("DevB", -3, "Channel 1 failed."), 0);
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  using Plain = ViStatus (*)(ViSession);
  const Plain plain[] = {VEXA_SIM_FN(Disable), VEXA_SIM_FN(ProbeCompensationSignalStart),
                         VEXA_SIM_FN(ProbeCompensationSignalStop)};
  // These operations take only the session and succeed on a fresh one.
  for (Plain p : plain) EXPECT_EQ(p(a), 0);
  EXPECT_EQ(VEXA_SIM_FN(RequestPrivilege)(a, 3), 0);
  EXPECT_EQ(VEXA_SIM_FN(ConfigureAcquisition)(a, 0), 0);
  EXPECT_EQ(VEXA_SIM_FN(CalSelfCalibrate)(a, "", 0), 0);
  // An empty list calibrates every channel; channel 7 is outside the four and is refused.
  EXPECT_EQ(VEXA_SIM_FN(CalSelfCalibrate)(a, "7", 0), kUnknownChannel);

  // The resets bring every attribute back to its default.
  for (auto reset :
       {VEXA_SIM_FN(ResetAllAttributes), VEXA_SIM_FN(reset), VEXA_SIM_FN(ResetDevice)}) {
    // Both attributes are moved off their defaults before each reset, so each of the three reset
    // functions is shown to restore a range of 1.0 on channel 2 and a delay of 0.0.
    ASSERT_EQ(VEXA_SIM_FN(SetAttributeViReal64)(a, "2", VEXA_ATTR_VERTICAL_RANGE, 5.0), 0);
    ASSERT_EQ(VEXA_SIM_FN(SetAttributeViReal64)(a, "", VEXA_ATTR_TRIGGER_DELAY_TIME, 1e-6), 0);
    EXPECT_EQ(reset(a), 0);
    ViReal64 v = -1;
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViReal64)(a, "2", VEXA_ATTR_VERTICAL_RANGE, &v), 0);
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViReal64)(a, "", VEXA_ATTR_TRIGGER_DELAY_TIME, &v), 0);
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
    // The message buffer is 256 characters, enough for either expected message.
    EXPECT_EQ(VEXA_SIM_FN(self_test)(t.vi, &result, message), 0);
    EXPECT_EQ(result, t.result);
    EXPECT_STREQ(message, t.message);
  }
  ViInt16 result = 0;
  // A null message buffer is refused with kNullPointer, even though the result pointer is valid.
  EXPECT_EQ(VEXA_SIM_FN(self_test)(a, &result, nullptr), kNullPointer);

  ViInt32 flags = -1;
  ViBoolean available = 2;
  // The vertical range is flagged as a per-channel attribute and is available on a default
  // session.
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeFlags)(a, VEXA_ATTR_VERTICAL_RANGE, &flags, &available), 0);
  EXPECT_NE(flags & IVI_VAL_MULTI_CHANNEL, 0);
  EXPECT_EQ(available, VI_TRUE);
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeFlags)(a, 1150446, &flags, &available),
            IVI_ERROR_INVALID_ATTRIBUTE);

  ViUInt32 channels = 0;
  // A list counts its entries; an empty list counts all four channels.
  EXPECT_EQ(VEXA_SIM_FN(ParseNumberOfChannels)(a, "0,2", &channels), 0);
  EXPECT_EQ(channels, 2u);
  EXPECT_EQ(VEXA_SIM_FN(ParseNumberOfChannels)(a, "", &channels), 0);
  EXPECT_EQ(channels, 4u);
  ViInt32 count = 0;
  // With the default single record and four channels, an empty list gives four waveforms.
  EXPECT_EQ(VEXA_SIM_FN(ActualNumWfms)(a, "", &count), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(VEXA_SIM_FN(SampleMode)(a, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(VEXA_SIM_FN(ActualMeasWfmSize)(a, 1, &count), 0);
  EXPECT_EQ(count, 1000);

  // The impedance is set on channel 1 only; channel 0 keeps VEXA_SIM_INPUT_IMPEDANCE.
  EXPECT_EQ(VEXA_SIM_FN(ConfigureChanCharacteristics)(a, "1", 50.0, 2e7), 0);
  ViReal64 impedance = 0;
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeViReal64)(a, "1", VEXA_ATTR_INPUT_IMPEDANCE, &impedance), 0);
  EXPECT_EQ(impedance, 50.0);
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeViReal64)(a, "0", VEXA_ATTR_INPUT_IMPEDANCE, &impedance), 0);
  EXPECT_EQ(impedance, VEXA_SIM_INPUT_IMPEDANCE);

  vexa_coefficientInfo info[2] = {};
  ViInt32 sets = 0;
  // Room for two sets and a two-channel list give two sets. The first set's gain is 1/65536, the
  // 16-bit step for the default range of 1.0.
  EXPECT_EQ(VEXA_SIM_FN(GetNormalizationCoefficients)(a, "1,0", 2, info, &sets), 0);
  EXPECT_EQ(sets, 2);
  EXPECT_EQ(info[0].gain, 1.0 / 65536.0);
}

TEST_F(Instrument, EqualizationCoefficientsAndFrequencyResponsePerChannel) {
  const ViSession vi = open("DevA");
  ViReal64 set[3] = {0.5, 0.25, 0.125};
  // Only channel 1 receives these three coefficients; channel 0 keeps its defaults, {1.0, 0.0,
  // 0.0} in the table below.
  ASSERT_EQ(VEXA_SIM_FN(ConfigureEqualizationFilterCoefficients)(vi, "1", 3, set), 0);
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
  // Asking for more coefficients than were set pads with zeros (4 gives 0.5, 0.25, 0.125, 0), and
  // asking for fewer truncates. A list of two channels, or a negative count, is refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.channel) + " " + std::to_string(c.n));
    // Eight slots preset to -9 show where writing stopped. For error cases the expected list is
    // empty, so out[0] must stay untouched.
    std::vector<ViReal64> out(8, -9.0);
    EXPECT_EQ(VEXA_SIM_FN(GetEqualizationFilterCoefficients)(vi, c.channel, c.n, out.data()),
              c.status);
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(out[i], c.expected[i]) << i;
    EXPECT_EQ(out[c.expected.size()], -9.0);
  }

  // The point count is always reported as VEXA_SIM_FREQUENCY_POINTS, but only min(bufferSize,
  // points), floored at 0, entries are written. A buffer of 2 fills f[0] and f[1] and leaves f[2]
  // at -9; a buffer of -1 or 0 writes nothing.
  for (ViInt32 bufferSize : {0, 2, VEXA_SIM_FREQUENCY_POINTS, 10, -1}) {
    SCOPED_TRACE(bufferSize);
    std::vector<ViReal64> f(12, -9.0), a(12, -9.0), p(12, -9.0);
    ViInt32 n = 0;
    EXPECT_EQ(
        VEXA_SIM_FN(GetFrequencyResponse)(vi, "0", bufferSize, f.data(), a.data(), p.data(), &n),
        0);
    EXPECT_EQ(n, VEXA_SIM_FREQUENCY_POINTS);
    const ViInt32 written = std::max(0, std::min(bufferSize, VEXA_SIM_FREQUENCY_POINTS));
    for (ViInt32 i = 0; i < written; ++i) {
      // The frequencies step evenly, so the last written point equals
      // VEXA_SIM_MAX_INPUT_FREQUENCY. The response is flat: amplitude 1.0 and phase 0.0.
      EXPECT_EQ(f[i], VEXA_SIM_MAX_INPUT_FREQUENCY * (i + 1) / VEXA_SIM_FREQUENCY_POINTS);
      EXPECT_EQ(a[i], 1.0);
      EXPECT_EQ(p[i], 0.0);
    }
    EXPECT_EQ(f[written], -9.0);
  }
}

// Waveforms of several records: each record advances the phase and the absolute start; the
// fetch delivers VEXA_ATTR_FETCH_NUM_RECORDS records when that is set; long records repeat the
// period exactly.
TEST_F(Instrument, RecordsAdvanceThePhaseAndTheStartAndFetchNumRecordsLimitsThem) {
  const ViSession vi = open("DevA");
  // 1000 samples at 1e6 per second make a 1 ms record. A reference position of 50.0 puts the start
  // 0.5 ms before the trigger, giving the -5e-4 relative start checked below, and each of the
  // three records starts 1e-3 later in absolute time.
  ASSERT_EQ(VEXA_SIM_FN(ConfigureHorizontalTiming)(vi, 1e6, 1000, 50.0, 3, VI_TRUE), 0);
  ASSERT_EQ(VEXA_SIM_FN(ConfigureVertical)(vi, "", 2.0, 0.0, VEXA_SIM_COUPLING_AC, 1.0, VI_TRUE),
            0);
  ASSERT_EQ(VEXA_SIM_FN(InitiateAcquisition)(vi), 0);
  struct Case {
    ViInt32 fetchRecords;
    ViInt32 delivered;
  } cases[] = {{-1, 3}, {2, 2}, {0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fetchRecords);
    ASSERT_EQ(VEXA_SIM_FN(SetAttributeViInt32)(vi, "", VEXA_ATTR_FETCH_NUM_RECORDS, c.fetchRecords),
              0);
    ViInt32 n = 0;
    // "DevA/1,2" names channels 1 and 2 of this session, qualified by its own resource, so the
    // count is two channels times the delivered records.
    EXPECT_EQ(VEXA_SIM_FN(ActualNumWfms)(vi, "DevA/1,2", &n), 0);
    EXPECT_EQ(n, 2 * c.delivered);
    // Room for four records of both channels, so the check after the loop can see that nothing is
    // written past the delivered block.
    std::vector<ViReal64> w(2 * 4 * 1000, -9.0);
    std::vector<vexa_wfmInfo> info(8);
    ASSERT_EQ(VEXA_SIM_FN(Fetch)(vi, "DevA/1,2", 5.0, 1000, w.data(), info.data()), 0);
    for (int i = 0; i < 2; ++i) {
      for (int r = 0; r < c.delivered; ++r) {
        // Waveforms lie channel by channel, records within each channel. With two delivered
        // records, channel 2's second record is waveform 3 and starts at element 3000.
        const size_t at = static_cast<size_t>((i * c.delivered + r) * 1000);
        for (long long k : {0LL, 37LL, 999LL}) {
          // The list's entries map to channel positions 1 and 2, which is why formula receives 1 +
          // i.
          EXPECT_NEAR(w[at + static_cast<size_t>(k)], formula(1 + i, k, 2.0, r), 1e-12);
        }
        const vexa_wfmInfo& f = info[static_cast<size_t>(i * c.delivered + r)];
        EXPECT_DOUBLE_EQ(f.relativeInitialX, -5e-4);
        EXPECT_DOUBLE_EQ(f.absoluteInitialX, -5e-4 + r * 1e-3);
        EXPECT_EQ(f.actualSamples, 1000);
      }
    }
    EXPECT_EQ(w[static_cast<size_t>(2 * c.delivered * 1000)], -9.0);
  }
  // A name qualified by another resource is no channel of this session.
  ViInt32 n = 0;
  EXPECT_EQ(VEXA_SIM_FN(ActualNumWfms)(vi, "DevB/1", &n), kUnknownChannel);

  // At 250000 samples the 100-sample period repeats 2500 times. Samples 0 and 100 must match, and
  // the looser 1e-9 tolerance still holds at sample 249999.
  ASSERT_EQ(VEXA_SIM_FN(ConfigureHorizontalTiming)(vi, 1e6, 250000, 50.0, 1, VI_TRUE), 0);
  std::vector<ViReal64> w(250000);
  vexa_wfmInfo info{};
  ASSERT_EQ(VEXA_SIM_FN(Fetch)(vi, "3", 5.0, 250000, w.data(), &info), 0);
  for (long long k : {0LL, 99LL, 100LL, 12345LL, 249999LL}) {
    EXPECT_NEAR(w[static_cast<size_t>(k)], formula(3, k, 2.0, 0), 1e-9) << k;
  }
}

// Elements per waveform under the two interleave attributes, and what interleaved elements hold.
TEST_F(Instrument, InterleavedFetchesWriteTwoElementsPerSample) {
  const ViSession vi = open("DevA");
  // Two records of 100 samples. Each fetch asks for 10 samples per record, so a plain fetch fills
  // 10 elements per waveform.
  ASSERT_EQ(VEXA_SIM_FN(ConfigureHorizontalTiming)(vi, 1e6, 100, 50.0, 2, VI_TRUE), 0);
  ASSERT_EQ(VEXA_SIM_FN(InitiateAcquisition)(vi), 0);
  enum Kind { kReal, kBinary16, kComplex };
  struct Case {
    ViBoolean data;
    ViBoolean iq;
    Kind kind;
    // Under IQ interleaving a real or 16-bit fetch doubles each waveform to 20 elements, while a
    // complex fetch keeps 10 because one element holds both parts. Interleaved data doubles both
    // real and complex fetches to 20.
    size_t perWaveform;  // elements
  } cases[] = {
      {VI_FALSE, VI_FALSE, kReal, 10},    {VI_FALSE, VI_TRUE, kReal, 20},
      {VI_FALSE, VI_TRUE, kBinary16, 20}, {VI_FALSE, VI_TRUE, kComplex, 10},
      {VI_TRUE, VI_FALSE, kComplex, 20},  {VI_TRUE, VI_FALSE, kReal, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.data) + std::to_string(c.iq) + std::to_string(c.kind));
    ASSERT_EQ(VEXA_SIM_FN(SetAttributeViBoolean)(vi, "", VEXA_ATTR_FETCH_INTERLEAVED_DATA, c.data),
              0);
    ASSERT_EQ(VEXA_SIM_FN(SetAttributeViBoolean)(vi, "", VEXA_ATTR_FETCH_INTERLEAVED_IQ_DATA, c.iq),
              0);
    std::vector<vexa_wfmInfo> info(2);
    const size_t total = 2 * c.perWaveform;
    if (c.kind == kReal) {
      // One extra slot past the two waveforms must stay at -9 to show the fetch wrote exactly the
      // expected length.
      std::vector<ViReal64> w(total + 1, -9.0);
      ASSERT_EQ(VEXA_SIM_FN(Fetch)(vi, "0", 5.0, 10, w.data(), info.data()), 0);
      EXPECT_NE(w[total - 1], -9.0);
      EXPECT_EQ(w[total], -9.0);
      if (c.perWaveform == 20) {
        // In-phase and quadrature (a quarter period later) alternate.
        EXPECT_NEAR(w[2], formula(0, 1, 1.0, 0), 1e-12);
        EXPECT_NEAR(w[3], formula(0, 26, 1.0, 0), 1e-12);
        EXPECT_NEAR(w[20], formula(0, 0, 1.0, 1), 1e-12);
      }
    } else if (c.kind == kBinary16) {
      std::vector<ViInt16> w(total + 1, -9);
      ASSERT_EQ(VEXA_SIM_FN(FetchBinary16)(vi, "0", 5.0, 10, w.data(), info.data()), 0);
      EXPECT_EQ(w[total], -9);
      // At range 1.0 the 16-bit code is the sample times 65536, rounded, the same scaling as the
      // code lambda in the next test.
      EXPECT_EQ(w[3], static_cast<ViInt16>(std::round(formula(0, 26, 1.0, 0) * 65536.0)));
    } else {
      std::vector<ZUComplexNumber_struct> w(total + 1, ZUComplexNumber_struct{-9.0, -9.0});
      ASSERT_EQ(VEXA_SIM_FN(FetchComplex)(vi, "0", 5.0, 10, w.data(), info.data()), 0);
      EXPECT_EQ(w[total].real, -9.0);
      EXPECT_NE(w[total - 1].real, -9.0);
      // Element 1 is sample 1: the real part in phase and the imaginary part a quarter period
      // later.
      EXPECT_NEAR(w[1].real, formula(0, 1, 1.0, 0), 1e-12);
      EXPECT_NEAR(w[1].imaginary, formula(0, 26, 1.0, 0), 1e-12);
    }
    // The second record reports the 10 samples requested per record, whatever the element layout.
    EXPECT_EQ(info[1].actualSamples, 10);
  }
}

// The integer fetches, their complex forms and the cached fetch by data type.
TEST_F(Instrument, IntegerComplexAndCachedFetchesCodeTheSamples) {
  const ViSession vi = open("DevA");
  // Channel 1 gets range 4.0 and offset 0.5. The expected codes come from formula alone, while the
  // offset is reported separately in info.offset.
  ASSERT_EQ(VEXA_SIM_FN(ConfigureVertical)(vi, "1", 4.0, 0.5, VEXA_SIM_COUPLING_DC, 1.0, VI_TRUE),
            0);
  ASSERT_EQ(VEXA_SIM_FN(ConfigureHorizontalTiming)(vi, 1e6, 100, 50.0, 1, VI_TRUE), 0);
  ASSERT_EQ(VEXA_SIM_FN(InitiateAcquisition)(vi), 0);
  // The code is sample * 2^bits / range, rounded. For k = 0 the sample is sin(pi/2) = 1.0, giving
  // 64 at 8 bits and 2^30 at 32 bits.
  auto code = [](long long k, double bits) {
    return std::round(formula(1, k, 4.0, 0) * std::ldexp(1.0, static_cast<int>(bits)) / 4.0);
  };
  vexa_wfmInfo info{};
  std::vector<ViInt8> b8(100);
  ASSERT_EQ(VEXA_SIM_FN(FetchBinary8)(vi, "1", 5.0, 100, b8.data(), &info), 0);
  EXPECT_EQ(info.offset, 0.5);
  // The gain is the range divided by 2^bits: 4/256 here and 4/2^32 for the 32-bit fetch.
  EXPECT_EQ(info.gain, 4.0 / 256.0);
  std::vector<ViInt32> b32(100);
  ASSERT_EQ(VEXA_SIM_FN(FetchBinary32)(vi, "1", 5.0, 100, b32.data(), &info), 0);
  EXPECT_EQ(info.gain, 4.0 / 4294967296.0);
  std::vector<ZUComplexI16_struct> c16(100);
  ASSERT_EQ(VEXA_SIM_FN(FetchComplexBinary16)(vi, "1", 5.0, 100, c16.data(), &info), 0);
  for (long long k : {0LL, 13LL, 99LL}) {
    const size_t i = static_cast<size_t>(k);
    // The comparison clamps to the type's limits, so a code beyond them would have to saturate
    // rather than wrap.
    EXPECT_EQ(b8[i], std::max(-128.0, std::min(127.0, code(k, 8)))) << k;
    EXPECT_EQ(b32[i], std::max(-2147483648.0, std::min(2147483647.0, code(k, 32)))) << k;
    EXPECT_EQ(c16[i].real, code(k, 16)) << k;
    // The imaginary part carries the sample a quarter period later, k + 25, as in the interleaved
    // fetches.
    EXPECT_EQ(c16[i].imaginary, code(k + 25, 16)) << k;
  }

  // CachedFetch writes as the typed fetch of its data type.
  std::vector<ViInt16> b16(100);
  ASSERT_EQ(VEXA_SIM_FN(FetchBinary16)(vi, "1", 5.0, 100, b16.data(), &info), 0);
  std::vector<ViReal64> real(100);
  ASSERT_EQ(VEXA_SIM_FN(Fetch)(vi, "1", 5.0, 100, real.data(), &info), 0);
  // The byte counts are 100 samples times the element size of each type: 1, 2, 4 and 8 bytes.
  struct Case {
    ViInt32 dataType;
    const void* expected;
    size_t bytes;
  } cases[] = {{VEXA_SIM_CACHED_INT8, b8.data(), 100},
               {VEXA_SIM_CACHED_INT16, b16.data(), 200},
               {VEXA_SIM_CACHED_INT32, b32.data(), 400},
               {VEXA_SIM_CACHED_REAL64, real.data(), 800}};
  for (const Case& c : cases) {
    // The 0xEE byte past the block shows that CachedFetch writes exactly the typed fetch's length.
    std::vector<unsigned char> out(c.bytes + 1, 0xEE);
    EXPECT_EQ(VEXA_SIM_FN(CachedFetch)(vi, "1", 100, c.dataType, out.data(), &info), 0)
        << c.dataType;
    EXPECT_EQ(std::memcmp(out.data(), c.expected, c.bytes), 0) << c.dataType;
    EXPECT_EQ(out[c.bytes], 0xEE) << c.dataType;
  }
  // Data types outside the four are refused with kInvalidValue and the buffer is left untouched.
  for (ViInt32 dataType : {0, 3, 1001}) {
    std::vector<ViReal64> out(100, -9.0);
    EXPECT_EQ(VEXA_SIM_FN(CachedFetch)(vi, "1", 100, dataType, out.data(), &info), kInvalidValue);
    EXPECT_EQ(out[0], -9.0);
  }
}

TEST_F(Instrument, MeasurementStatsAndArrayMeasurementsPerRecord) {
  const ViSession vi = open("DevA");
  ASSERT_EQ(VEXA_SIM_FN(ConfigureHorizontalTiming)(vi, 1e6, 1000, 50.0, 3, VI_TRUE), 0);
  ASSERT_EQ(VEXA_SIM_FN(InitiateAcquisition)(vi), 0);
  std::vector<ViReal64> result(6), mean(6), stdev(6, -1), low(6), high(6);
  std::vector<ViInt32> count(6);
  // Channels "0,1" with three records give six waveforms. At the default range of 1.0 the maximum
  // is range/4 = 0.25.
  ASSERT_EQ(VEXA_SIM_FN(FetchMeasurementStats)(vi, "0,1", 5.0, VEXA_SIM_MEAS_MAX, result.data(),
                                               mean.data(), stdev.data(), low.data(), high.data(),
                                               count.data()),
            0);
  // One acquisition means one sample per statistic: mean, low and high equal the result, the
  // deviation is 0 and the count is 1.
  for (size_t w = 0; w < 6; ++w) {
    EXPECT_NEAR(result[w], 0.25, 1e-3) << w;
    EXPECT_EQ(mean[w], result[w]);
    EXPECT_EQ(low[w], result[w]);
    EXPECT_EQ(high[w], result[w]);
    EXPECT_EQ(stdev[w], 0.0);
    EXPECT_EQ(count[w], 1);
  }
  // Any null statistics buffer, here the mean, is refused with kNullPointer.
  EXPECT_EQ(
      VEXA_SIM_FN(FetchMeasurementStats)(vi, "0", 5.0, VEXA_SIM_MEAS_MAX, result.data(), nullptr,
                                         stdev.data(), low.data(), high.data(), count.data()),
      kNullPointer);
  // Record r's first sample carries its phase: the minimum of record 0 differs from record 1's
  // first sample only through the formula.
  std::vector<ViReal64> array(3 * 1000), fetched(3 * 1000);
  std::vector<vexa_wfmInfo> info(3), fetchedInfo(3);
  // The array measurement asked for here returns the same three records, element for element, as a
  // plain fetch. Element 1000 is the first sample of record 1, with that record's phase.
  ASSERT_EQ(VEXA_SIM_FN(FetchArrayMeasurement)(vi, "2", 5.0, 1, 1000, array.data(), info.data()),
            0);
  ASSERT_EQ(VEXA_SIM_FN(Fetch)(vi, "2", 5.0, 1000, fetched.data(), fetchedInfo.data()), 0);
  EXPECT_EQ(array, fetched);
  EXPECT_NEAR(array[1000], formula(2, 0, 1.0, 1), 1e-12);
  EXPECT_EQ(info[2].absoluteInitialX, fetchedInfo[2].absoluteInitialX);
}

// The model named in the driver setup gives product code, model name and the largest real-time
// sample rate; a test's product code and presets still come first.
TEST_F(Instrument, TheDriverSetupsModelGivesProductCodeAndMaximumRealTimeRate) {
  // The product-code preset on DevP and the rate preset on DevQ take precedence over what their
  // models would give, as the last two cases expect.
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceProductCode)("DevP", 0x1234), 0);
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourcePreset)("DevQ", nullptr,
                                                VEXA_ATTR_MAXIMUM_REAL_TIME_SAMPLE_RATE, "1e6"),
            0);
  struct Case {
    const char* resource;
    const char* options;
    ViInt32 productCode;
    const char* model;
    ViReal64 maxRealTime;
  } cases[] = {
      {"DevA", "Simulate=1,DriverSetup=Model:3620R (4CH)", 0x7A3B, "3620R (4CH)", 2.5e8},
      {"DevB", "Simulate=1,DriverSetup=Model:3440", 0x7A44, "3440", VEXA_SIM_MAX_REAL_TIME_RATE},
      {"DevC", "Simulate=1,DriverSetup=Model:nothing", VEXA_SIM_PRODUCT_CODE, VEXA_SIM_MODEL,
       VEXA_SIM_MAX_REAL_TIME_RATE},
      {"DevD", "Simulate=1", VEXA_SIM_PRODUCT_CODE, VEXA_SIM_MODEL, VEXA_SIM_MAX_REAL_TIME_RATE},
      {"DevP", "Simulate=1,DriverSetup=Model:3620R (4CH)", 0x1234, "3620R (4CH)", 2.5e8},
      {"DevQ", "Simulate=1,DriverSetup=Model:3620R (8CH)", 0x7A3C, "3620R (8CH)", 1e6},
  };
  // A model the driver does not know, or no DriverSetup at all, falls back to
  // VEXA_SIM_PRODUCT_CODE, VEXA_SIM_MODEL and VEXA_SIM_MAX_REAL_TIME_RATE.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    ViSession vi = 0;
    // Opened directly, not through open(), so that each case's options can be given; the loop
    // closes each session itself.
    ASSERT_EQ(VEXA_SIM_FN(InitWithOptions)(c.resource, VI_FALSE, VI_FALSE, c.options, &vi), 0);
    ViInt32 code = 0;
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViInt32)(vi, "", VEXA_ATTR_PRODUCT_CODE, &code), 0);
    EXPECT_EQ(code, c.productCode);
    char model[64] = "";
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViString)(vi, "", VEXA_ATTR_MODEL, 64, model), 0);
    EXPECT_STREQ(model, c.model);
    ViReal64 rate = 0;
    EXPECT_EQ(
        VEXA_SIM_FN(GetAttributeViReal64)(vi, "", VEXA_ATTR_MAXIMUM_REAL_TIME_SAMPLE_RATE, &rate),
        0);
    EXPECT_EQ(rate, c.maxRealTime);
    // What auto-setup falls back to is a rate the digitizer takes.
    EXPECT_EQ(VEXA_SIM_FN(ConfigureHorizontalTiming)(vi, rate, 1000, 50.0, 1, VI_TRUE), 0);
    VEXA_SIM_FN(close)(vi);
  }
}

TEST_F(Instrument, AutoSetupReadsAndMeasurementsIncludingASilencedChannel) {
  // Channel 2 is silenced, and channel 3 is silenced and then restored. A null channel is refused
  // with -1.
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceSilent)("DevA", "2", VI_TRUE), 0);
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceSilent)("DevA", "3", VI_TRUE), 0);
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceSilent)("DevA", "3", VI_FALSE), 0);
  EXPECT_EQ(VEXA_SIM_CONTROL(setResourceSilent)("DevA", nullptr, VI_TRUE), -1);
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceAcquisitionsComplete)("DevB", VI_FALSE), 0);
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  ViInt32 poll = 0;
  // A default session polls at VEXA_SIM_POLL_INTERVAL and has RIS turned off for auto-setup.
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeViInt32)(a, "", VEXA_ATTR_POLL_INTERVAL, &poll), 0);
  EXPECT_EQ(poll, VEXA_SIM_POLL_INTERVAL);
  ViBoolean ris = VI_TRUE;
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeViBoolean)(a, "", VEXA_ATTR_ENABLE_RIS_IN_AUTO_SETUP, &ris), 0);
  EXPECT_EQ(ris, VI_FALSE);
  // All channels get range 2.0 and offset 0.25. The live channels read max 0.5 and min -0.5
  // (range/4), while silenced channel 2 sits flat at 0.25, its offset.
  ASSERT_EQ(VEXA_SIM_FN(ConfigureVertical)(a, "", 2.0, 0.25, VEXA_SIM_COUPLING_AC, 1.0, VI_TRUE),
            0);
  for (ViSession vi : {a, b}) {
    ASSERT_EQ(VEXA_SIM_FN(ConfigureHorizontalTiming)(vi, 1e6, 1000, 50.0, 1, VI_TRUE), 0);
    ASSERT_EQ(VEXA_SIM_FN(InitiateAcquisition)(vi), 0);
  }
  struct Points {
    ViSession vi;
    ViReal64 done;
  } points[] = {{a, 1000.0}, {b, 0.0}};
  for (const Points& p : points) {
    ViReal64 done = -1;
    // DevA has acquired all 1000 points; DevB reports 0 because its acquisition never completes.
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViReal64)(p.vi, "", VEXA_ATTR_POINTS_DONE, &done), 0);
    EXPECT_EQ(done, p.done);
  }

  struct Case {
    const char* channel;
    ViInt32 function;
    ViReal64 expected;
    ViStatus status;
  } cases[] = {
      {"1", VEXA_SIM_MEAS_MAX, 0.5, 0},
      {"1", VEXA_SIM_MEAS_MIN, -0.5, 0},
      {"1", VEXA_SIM_MEAS_SIGNAL_FREQUENCY, 1e4, 0},
      {"1", VEXA_SIM_MEAS_SIGNAL_AMPLITUDE, 0.5, 0},
      {"2", VEXA_SIM_MEAS_MAX, 0.25, 0},
      {"2", VEXA_SIM_MEAS_MIN, 0.25, 0},
      {"2", VEXA_SIM_MEAS_SIGNAL_AMPLITUDE, 0.0, 0},
      {"2", VEXA_SIM_MEAS_SIGNAL_FREQUENCY, 0.0, VEXA_SIM_ERROR_NO_PERIOD},
      {"3", VEXA_SIM_MEAS_SIGNAL_AMPLITUDE, 0.5, 0},
  };
  // The frequency of 1e4 is 1e6 samples per second over a 100-sample period. Silent channel 2 has
  // no period, so its frequency fails with VEXA_SIM_ERROR_NO_PERIOD. Restored channel 3 measures
  // like channel 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.channel) + " " + std::to_string(c.function));
    ViReal64 r = -9.0;
    EXPECT_EQ(VEXA_SIM_FN(FetchMeasurement)(a, c.channel, 1.0, c.function, &r), c.status);
    if (c.status == 0) {
      // The tolerance scales with the expected value: 1e-3 for values up to 1, and 10 for the 1e4
      // frequency.
      EXPECT_NEAR(r, c.expected, 1e-3 * std::max(1.0, c.expected));
    }
  }
  std::vector<ViReal64> w(1000, -9.0);
  vexa_wfmInfo info{};
  // The flat waveform confirms the silenced channel's samples equal the offset at both ends of the
  // record.
  ASSERT_EQ(VEXA_SIM_FN(Fetch)(a, "2", 1.0, 1000, w.data(), &info), 0);
  EXPECT_EQ(w[0], 0.25);
  EXPECT_EQ(w[999], 0.25);
  EXPECT_EQ(VEXA_SIM_FN(ClearWaveformMeasurementStats)(a, "", VEXA_SIM_MEAS_ALL_STATISTICS), 0);
  // Clearing statistics on all channels succeeds; channel 9 is refused.
  EXPECT_EQ(VEXA_SIM_FN(ClearWaveformMeasurementStats)(a, "9", VEXA_SIM_MEAS_ALL_STATISTICS),
            kUnknownChannel);
}

TEST_F(Instrument, StartTimestampHasADefaultAndPerResourcePresets) {
  // DevB is preset to the words {0, 0, 100, 0} and a reference of -0.25; DevA keeps the defaults.
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceStartTimestamp)("DevB", 0, 0, 100, 0, -0.25), 0);
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  // The default reference follows the timing: 25% of a 1 ms record is 2.5e-4 before the trigger.
  ASSERT_EQ(VEXA_SIM_FN(ConfigureHorizontalTiming)(a, 1e6, 1000, 25.0, 1, VI_TRUE), 0);
  struct Case {
    ViSession vi;
    ViUInt32 words[4];
    ViReal64 referenceX;
  } cases[] = {{a, {0, 0, 0, 0}, -2.5e-4}, {b, {0, 0, 100, 0}, -0.25}};
  for (const Case& c : cases) {
    // Seeded with 9 so that unwritten outputs fail the comparisons.
    ViUInt32 w[4] = {9, 9, 9, 9};
    ViReal64 x = 9;
    EXPECT_EQ(VEXA_SIM_FN(GetStartTimestampInformation)(c.vi, &w[0], &w[1], &w[2], &w[3], &x), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w[i], c.words[i]) << i;
    EXPECT_DOUBLE_EQ(x, c.referenceX);
  }
  ViUInt32 w = 9;
  ViReal64 x = 9;
  // A null output in any position is refused with kNullPointer. Since w is written through several
  // pointers and still reads 9, a refused call writes nothing.
  EXPECT_EQ(VEXA_SIM_FN(GetStartTimestampInformation)(a, &w, &w, nullptr, &w, &x), kNullPointer);
  EXPECT_EQ(VEXA_SIM_FN(GetStartTimestampInformation)(a, &w, &w, &w, &w, nullptr), kNullPointer);
  EXPECT_EQ(w, 9u);
}

// actualSamples below the request per resource, channel and record; the exact record wins over
// every record, and the rest of the block is left alone.
TEST_F(Instrument, AShortRecordDeliversFewerSamplesThanRequested) {
  // Channel 0 gets 70 samples for every record (-1), and record 1 gets 30, which wins over the
  // every-record preset. Channel 1's 500 exceeds the 100 requested and still delivers 100. Channel
  // 2's 40 is cleared again by -1.
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceActualSamples)("DevA", "0", -1, 70), 0);
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceActualSamples)("DevA", "0", 1, 30), 0);
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceActualSamples)("DevA", "1", 0, 500), 0);
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceActualSamples)("DevA", "2", 0, 40), 0);
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceActualSamples)("DevA", "2", 0, -1), 0);
  // A null channel or a record below -1 is refused with -1.
  EXPECT_EQ(VEXA_SIM_CONTROL(setResourceActualSamples)("DevA", nullptr, 0, 1), -1);
  EXPECT_EQ(VEXA_SIM_CONTROL(setResourceActualSamples)("DevA", "0", -2, 1), -1);
  const ViSession a = open("DevA");
  ASSERT_EQ(VEXA_SIM_FN(ConfigureHorizontalTiming)(a, 1e6, 100, 50.0, 2, VI_TRUE), 0);
  ASSERT_EQ(VEXA_SIM_FN(InitiateAcquisition)(a), 0);
  std::vector<ViReal64> w(6 * 100, -9.0);
  std::vector<vexa_wfmInfo> info(6);
  ASSERT_EQ(VEXA_SIM_FN(Fetch)(a, "0,1,2", 5.0, 100, w.data(), info.data()), 0);
  // Waveform order is channel 0 records 0 and 1, then channel 1, then channel 2. Only the first
  // two are short.
  const ViInt32 expected[6] = {70, 30, 100, 100, 100, 100};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(info[i].actualSamples, expected[i]);
    // Each waveform keeps its 100-element slot. The last delivered sample is written, and the
    // element after a short record stays -9.
    EXPECT_NE(w[i * 100 + static_cast<size_t>(expected[i]) - 1], -9.0);
    if (expected[i] < 100) {
      EXPECT_EQ(w[i * 100 + static_cast<size_t>(expected[i])], -9.0);
    }
  }
}

// A ViBoolean preset other than 0 and 1 is answered as given until the attribute is written.
TEST_F(Instrument, ABooleanPresetKeepsItsNumberUntilSetOrReset) {
  // Both presets are numbers no boolean holds: 2 for simulation on DevB, and 3 for channel 1's
  // enable.
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourcePreset)("DevB", nullptr, VEXA_ATTR_SIMULATE, "2"), 0);
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourcePreset)("DevB", "1", VEXA_ATTR_CHANNEL_ENABLED, "3"), 0);
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  auto simulate = [](ViSession vi) {
    ViBoolean v = 9;
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViBoolean)(vi, "", VEXA_ATTR_SIMULATE, &v), 0);
    return v;
  };
  // DevA reads the default VI_TRUE while DevB returns the preset 2 unchanged.
  EXPECT_EQ(simulate(a), VI_TRUE);
  EXPECT_EQ(simulate(b), 2);
  ViBoolean v = 9;
  // Channel 1 answers its preset 3, also through the with-options getter, while channel 0 keeps
  // VI_TRUE.
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeWithOptionsViBoolean)(b, "1", VEXA_ATTR_CHANNEL_ENABLED, 0, &v),
            0);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeViBoolean)(b, "0", VEXA_ATTR_CHANNEL_ENABLED, &v), 0);
  EXPECT_EQ(v, VI_TRUE);
  // Writing the attribute replaces the preset number with the written value.
  ASSERT_EQ(VEXA_SIM_FN(SetAttributeViBoolean)(b, "", VEXA_ATTR_SIMULATE, VI_TRUE), 0);
  EXPECT_EQ(simulate(b), VI_TRUE);
  // Resetting channel 1 brings back VI_TRUE, the default, rather than the preset 3.
  ASSERT_EQ(VEXA_SIM_FN(ResetAttribute)(b, "1", VEXA_ATTR_CHANNEL_ENABLED), 0);
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeViBoolean)(b, "1", VEXA_ATTR_CHANNEL_ENABLED, &v), 0);
  EXPECT_EQ(v, VI_TRUE);
}

}  // namespace

// The simulated digitizer, called directly through the plug-in's own names: sessions and their
// count, settings kept and range-checked by the engine, the waveform, fetches, measurements, error
// texts, the per-name switches and a close racing calls on the same handle.
#include "simulated_digitizer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "SimulatedPlugin.h"
#include "TestStatus.h"
#include "Threads.h"
#include "device_standin.h"
#include "ivi_engine.h"
#include "ivi_standin_control.h"
#include "vexa.h"

namespace {

// Each test starts from reset controls with a simulated session open; TearDown closes it unless
// the test closed it itself and set vi to 0.
class Digitizer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset before opening, so that switches left by another test cannot refuse InitWithOptions.
    plugin().fn<vexa_device_reset_fn>("standin_reset")();
    ASSERT_EQ(open(&vi), 0);
  }
  void TearDown() override {
    if (vi != 0) {
      EXPECT_EQ(VEXA_SIM_FN(close)(vi), 0);
    }
    plugin().fn<vexa_device_reset_fn>("standin_reset")();
  }
  // The default options open a simulated session, with no ID query and no reset.
  static ViStatus open(ViSession* out, const char* options = "Simulate=1") {
    return VEXA_SIM_FN(InitWithOptions)("PXI1Slot2", VI_FALSE, VI_FALSE, options, out);
  }
  static void setStatus(const char* name, ViStatus status) {
    plugin().fn<vexa_device_setStatus_fn>("standin_setStatus")(name, status);
  }
  // The example's configuration: channel "0" at 2 V, 0.5 V offset, DC; 1 MS/s, 1000 points.
  void configureAsTheExample(ViInt32 coupling = 1) {
    ASSERT_EQ(VEXA_SIM_FN(ConfigureVertical)(vi, "0", 2.0, 0.5, coupling, 1.0, VI_TRUE), 0);
    ASSERT_EQ(VEXA_SIM_FN(ConfigureHorizontalTiming)(vi, 1e6, 1000, 50.0, 1, VI_TRUE), 0);
    ASSERT_EQ(VEXA_SIM_FN(ConfigureTriggerImmediate)(vi), 0);
  }
  // Starts at -1, so a failed read shows in the value as well as in the status.
  ViReal64 real(const char* channel, ViAttr id) {
    ViReal64 v = -1;
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViReal64)(vi, channel, id, &v), 0) << id;
    return v;
  }
  // Each read takes the pending error, so reading again right after finds "No error.".
  std::string error(ViStatus* code) {
    char text[512] = "";
    EXPECT_EQ(VEXA_SIM_FN(GetError)(vi, code, sizeof text, text), 0);
    return text;
  }
  ViSession vi = 0;
};

TEST(DigitizerSessions, OpenAndCloseKeepBothSessionCountsAndAnUnknownHandleIsRefused) {
  auto init = VEXA_SIM_FN(InitWithOptions);
  auto close = VEXA_SIM_FN(close);
  auto count = plugin().fn<vexa_device_openSessionCount_fn>("standin_openSessionCount");
  // Compared as deltas, since sessions opened elsewhere count too.
  const int devices = count();
  const ViInt32 engines = ivistandin_OpenSessionCount();

  ViSession a = 0, b = 0;
  ASSERT_EQ(init("PXI1Slot2", VI_FALSE, VI_FALSE, "Simulate=1", &a), 0);
  // A null option string still opens a session, here with ID query and reset both on.
  ASSERT_EQ(init("PXI1Slot3", VI_TRUE, VI_TRUE, nullptr, &b), 0);
  // Two openings give distinct handles, and each is counted by both the plug-in and the engine.
  EXPECT_NE(a, b);
  EXPECT_EQ(count(), devices + 2);
  EXPECT_EQ(ivistandin_OpenSessionCount(), engines + 2);
  ViInt32 channels = 0;
  // The engine session the plug-in opened answers for the four channels "0" to "3".
  EXPECT_EQ(Ivi_GetAttributeViInt32(a, "", IVI_ATTR_CHANNEL_COUNT, 0, &channels), 0);
  EXPECT_EQ(channels, 4);

  EXPECT_EQ(close(a), 0);
  // A handle that was closed, or 0, is refused by every later call.
  EXPECT_EQ(close(a), kInvalidSession);
  EXPECT_EQ(VEXA_SIM_FN(InitiateAcquisition)(a), kInvalidSession);
  EXPECT_EQ(VEXA_SIM_FN(InitiateAcquisition)(0), kInvalidSession);
  EXPECT_EQ(close(b), 0);
  EXPECT_EQ(count(), devices);
  EXPECT_EQ(ivistandin_OpenSessionCount(), engines);

  // Failed openings leave nothing open.
  EXPECT_EQ(init("PXI1Slot2", VI_FALSE, VI_FALSE, "", nullptr), kNullPointer);
  ViSession none = 0;
  // The engine refuses the option; the output stays 0 and neither count moves.
  EXPECT_LT(init("PXI1Slot2", VI_FALSE, VI_FALSE, "NoSuchOption=1", &none), 0);
  EXPECT_EQ(none, 0u);
  EXPECT_EQ(count(), devices);
  EXPECT_EQ(ivistandin_OpenSessionCount(), engines);
}

TEST_F(Digitizer, StartsWithItsDefaultSettings) {
  struct Case {
    const char* channel;
    ViAttr id;
    double expected;
  };
  // Channel-scoped attributes name a channel, and "" reads the session-wide ones.
  const Case reals[] = {
      {"0", VEXA_ATTR_VERTICAL_RANGE, 1.0},    {"3", VEXA_ATTR_VERTICAL_OFFSET, 0.0},
      {"2", VEXA_ATTR_PROBE_ATTENUATION, 1.0}, {"", VEXA_ATTR_MIN_SAMPLE_RATE, 1e6},
      {"", VEXA_ATTR_ACTUAL_SAMPLE_RATE, 1e6}, {"", VEXA_ATTR_HORZ_RECORD_REF_POSITION, 50.0},
      {"", VEXA_ATTR_TRIGGER_LEVEL, 0.0},
  };
  for (const Case& c : reals) EXPECT_EQ(real(c.channel, c.id), c.expected) << c.id;
  const Case ints[] = {
      {"1", VEXA_ATTR_VERTICAL_COUPLING, 1},
      {"", VEXA_ATTR_HORZ_MIN_NUM_PTS, 1000},
      {"", VEXA_ATTR_ACTUAL_RECORD_LENGTH, 1000},
      {"", VEXA_ATTR_HORZ_NUM_RECORDS, 1},
      {"", VEXA_ATTR_TRIGGER_TYPE, 6},
      {"", VEXA_ATTR_TRIGGER_SLOPE, 1},
  };
  for (const Case& c : ints) {
    ViInt32 v = -1;
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViInt32)(vi, c.channel, c.id, &v), 0) << c.id;
    EXPECT_EQ(v, c.expected) << c.id;
  }
  ViBoolean enabled = VI_FALSE;
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeViBoolean)(vi, "3", VEXA_ATTR_CHANNEL_ENABLED, &enabled), 0);
  EXPECT_EQ(enabled, VI_TRUE);
  char source[8] = "";
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeViString)(vi, "", VEXA_ATTR_TRIGGER_SOURCE, 8, source), 0);
  EXPECT_STREQ(source, "0");
}

TEST_F(Digitizer, TheEngineChecksEveryValueAgainstItsRange) {
  struct Case {
    const char* channel;
    ViAttr id;
    double value;
    ViStatus expected;
  };
  // Limits are inclusive: 0.04 and 100 pass, while 0.039, 100.5 and NaN fail; channel "4" lies
  // past "0" to "3", and the actual sample rate refuses even a value within range.
  const Case reals[] = {
      {"0", VEXA_ATTR_VERTICAL_RANGE, 0.04, 0},
      {"0", VEXA_ATTR_VERTICAL_RANGE, 100.0, 0},
      {"0", VEXA_ATTR_VERTICAL_RANGE, 0.039, kInvalidValue},
      {"0", VEXA_ATTR_VERTICAL_RANGE, 100.5, kInvalidValue},
      {"0", VEXA_ATTR_VERTICAL_RANGE, std::nan(""), kInvalidValue},
      {"4", VEXA_ATTR_VERTICAL_RANGE, 1.0, kUnknownChannel},
      {"1", VEXA_ATTR_VERTICAL_OFFSET, -10.0, 0},
      {"1", VEXA_ATTR_VERTICAL_OFFSET, 10.5, kInvalidValue},
      {"2", VEXA_ATTR_PROBE_ATTENUATION, 1000.0, 0},
      {"2", VEXA_ATTR_PROBE_ATTENUATION, 0.5, kInvalidValue},
      {"", VEXA_ATTR_MIN_SAMPLE_RATE, 1.25e11, 0},
      {"", VEXA_ATTR_MIN_SAMPLE_RATE, 1e3, 0},
      {"", VEXA_ATTR_MIN_SAMPLE_RATE, 2e11, kInvalidValue},
      {"", VEXA_ATTR_HORZ_RECORD_REF_POSITION, 100.0, 0},
      {"", VEXA_ATTR_HORZ_RECORD_REF_POSITION, -1.0, kInvalidValue},
      {"", VEXA_ATTR_TRIGGER_LEVEL, -11.0, kInvalidValue},
      {"", VEXA_ATTR_ACTUAL_SAMPLE_RATE, 1e6, kNotWritable},
  };
  // Check and Set answer the same status; accepted Sets are applied in table order, so the minimum
  // sample rate ends at 1e3, after 1.25e11.
  for (const Case& c : reals) {
    EXPECT_EQ(VEXA_SIM_FN(CheckAttributeViReal64)(vi, c.channel, c.id, c.value), c.expected)
        << c.id << " " << c.value;
    EXPECT_EQ(VEXA_SIM_FN(SetAttributeViReal64)(vi, c.channel, c.id, c.value), c.expected)
        << c.id << " " << c.value;
  }
  const Case ints[] = {
      {"3", VEXA_ATTR_VERTICAL_COUPLING, 0, 0},
      {"3", VEXA_ATTR_VERTICAL_COUPLING, 2, kInvalidValue},
      {"", VEXA_ATTR_HORZ_MIN_NUM_PTS, 1000000, 0},
      {"", VEXA_ATTR_HORZ_MIN_NUM_PTS, 0, kInvalidValue},
      {"", VEXA_ATTR_HORZ_NUM_RECORDS, 101, kInvalidValue},
      {"", VEXA_ATTR_TRIGGER_TYPE, 1, 0},
      {"", VEXA_ATTR_TRIGGER_TYPE, 2, kInvalidValue},
      {"", VEXA_ATTR_TRIGGER_SLOPE, 0, 0},
      {"", VEXA_ATTR_ACTUAL_RECORD_LENGTH, 5, kNotWritable},
  };
  for (const Case& c : ints) {
    EXPECT_EQ(VEXA_SIM_FN(SetAttributeViInt32)(vi, c.channel, c.id, static_cast<ViInt32>(c.value)),
              c.expected)
        << c.id << " " << c.value;
  }
  // The actual values follow the minimum ones.
  EXPECT_EQ(real("", VEXA_ATTR_ACTUAL_SAMPLE_RATE), 1e3);
  // The last accepted minimum number of points, 1000000, becomes the actual record length.
  ViInt32 length = 0;
  EXPECT_EQ(VEXA_SIM_FN(ActualRecordLength)(vi, &length), 0);
  EXPECT_EQ(length, 1000000);
  // The trigger source takes a channel name: "3" passes and "7" does not.
  EXPECT_EQ(VEXA_SIM_FN(SetAttributeViString)(vi, "", VEXA_ATTR_TRIGGER_SOURCE, "3"), 0);
  EXPECT_EQ(VEXA_SIM_FN(SetAttributeViString)(vi, "", VEXA_ATTR_TRIGGER_SOURCE, "7"),
            kInvalidValue);
}

TEST_F(Digitizer, ARefusedConfigurationChangesNothingAndItsErrorReadsOnceWithItsElaboration) {
  EXPECT_EQ(VEXA_SIM_FN(ConfigureVertical)(vi, "0,1", 2.0, 0.5, 1, 1.0, VI_TRUE), 0);
  // The range of the second channel is refused after the first one's values passed.
  EXPECT_EQ(VEXA_SIM_FN(ConfigureVertical)(vi, "0,1", 4.0, -1.0, 0, 10.0, VI_FALSE), 0);
  // The list may carry spaces; the refusal names channel "1", and neither channel takes any value
  // from this call, since range 4 and offset -1 from the call before stay.
  EXPECT_EQ(VEXA_SIM_FN(ConfigureVertical)(vi, "1, 0", 200.0, 0.0, 1, 1.0, VI_TRUE), kInvalidValue);
  EXPECT_EQ(real("0", VEXA_ATTR_VERTICAL_RANGE), 4.0);
  EXPECT_EQ(real("1", VEXA_ATTR_VERTICAL_OFFSET), -1.0);
  // A record length of 0 is refused, and the 2e6 sample rate in the same call is not applied
  // either.
  EXPECT_EQ(VEXA_SIM_FN(ConfigureHorizontalTiming)(vi, 2e6, 0, 10.0, 1, VI_FALSE), kInvalidValue);
  EXPECT_EQ(real("", VEXA_ATTR_MIN_SAMPLE_RATE), 1e6);

  // The first error stays until it is read; a size query does not read it.
  const std::string first =
      "The value is not valid for this attribute or parameter: it lies outside the range the "
      "device accepts. VEXA_ATTR_VERTICAL_RANGE on channel "
      "\"1\": 200 is outside 0.04 to 100 V.";
  ViStatus code = 0;
  // A size query returns the text's length plus the NUL, together with the code, without taking
  // the error.
  EXPECT_EQ(VEXA_SIM_FN(GetError)(vi, &code, 0, nullptr), static_cast<ViStatus>(first.size() + 1));
  EXPECT_EQ(code, kInvalidValue);
  EXPECT_EQ(error(&code), first);
  EXPECT_EQ(code, kInvalidValue);
  EXPECT_EQ(error(&code), "No error.");
  EXPECT_EQ(code, 0);

  // "0,,1" has an empty element, which is refused as the unknown channel ""; a null list names the
  // parameter.
  const struct {
    const char* list;
    ViStatus expected;
    const char* text;
  } lists[] = {
      {"9", kUnknownChannel,
       "The channel name is unknown to this session. Channel \"9\" is not one of 0,1,2,3."},
      {"0,,1", kUnknownChannel,
       "The channel name is unknown to this session. Channel \"\" is not one of 0,1,2,3."},
      {nullptr, kNullPointer,
       "A null pointer was passed where a valid pointer is required. channelList is NULL."},
  };
  for (const auto& c : lists) {
    EXPECT_EQ(VEXA_SIM_FN(ConfigureVertical)(vi, c.list, 1.0, 0.0, 1, 1.0, VI_TRUE), c.expected);
    // Each error is read at once, so the next call's error is the one pending.
    EXPECT_EQ(error(&code), c.text);
  }
  // A small buffer gets the text cut; the size needed comes back.
  EXPECT_EQ(VEXA_SIM_FN(ConfigureTriggerEdge)(vi, "5", 0.0, 1, 1, 0.0, 0.0), kUnknownChannel);
  char cut[8];
  // Returns the size needed, above 8; the buffer gets 7 characters and the NUL.
  EXPECT_GT(VEXA_SIM_FN(GetError)(vi, &code, sizeof cut, cut), 8);
  EXPECT_STREQ(cut, "The cha");
}

// Each refusal names the limits its attribute's row gives: ranges with and without a unit, a
// range of one value, attributes of two values and the trigger source's channel names.
TEST_F(Digitizer, EveryRefusedValueNamesTheLimitsOfItsAttribute) {
  const std::string outside =
      "The value is not valid for this attribute or parameter: it lies outside the range the "
      "device accepts. ";
  // Integer values are cast for the Int32 setter; limits print in the short form seen here, such
  // as 1.25e+11.
  const struct {
    const char* channel;
    ViAttr id;
    bool isReal;
    double value;
    const char* text;
  } cases[] = {
      {"0", VEXA_ATTR_VERTICAL_RANGE, true, 200.0,
       "VEXA_ATTR_VERTICAL_RANGE on channel \"0\": 200 is outside 0.04 to 100 V."},
      {"0", VEXA_ATTR_VERTICAL_COUPLING, false, 5,
       "VEXA_ATTR_VERTICAL_COUPLING on channel \"0\": 5 is outside 0 (AC) or 1 (DC)."},
      {"0", VEXA_ATTR_PROBE_ATTENUATION, true, 0.5,
       "VEXA_ATTR_PROBE_ATTENUATION on channel \"0\": 0.5 is outside 1 to 1000."},
      {"", VEXA_ATTR_MIN_SAMPLE_RATE, true, 10.0,
       "VEXA_ATTR_MIN_SAMPLE_RATE: 10 is outside 1000 to 1.25e+11 S/s."},
      {"", VEXA_ATTR_HORZ_MIN_NUM_PTS, false, 0,
       "VEXA_ATTR_HORZ_MIN_NUM_PTS: 0 is outside 1 to 1000000."},
      {"", VEXA_ATTR_HORZ_RECORD_REF_POSITION, true, 101.0,
       "VEXA_ATTR_HORZ_RECORD_REF_POSITION: 101 is outside 0 to 100 %."},
      {"", VEXA_ATTR_HORZ_NUM_RECORDS, false, 101,
       "VEXA_ATTR_HORZ_NUM_RECORDS: 101 is outside 1 to 100."},
      {"", VEXA_ATTR_TRIGGER_TYPE, false, 3,
       "VEXA_ATTR_TRIGGER_TYPE: 3 is outside 1 (edge) or 6 (immediate)."},
      {"", VEXA_ATTR_TRIGGER_LEVEL, true, 11.0,
       "VEXA_ATTR_TRIGGER_LEVEL: 11 is outside -10 to 10 V."},
      {"", VEXA_ATTR_TRIGGER_SLOPE, false, 2,
       "VEXA_ATTR_TRIGGER_SLOPE: 2 is outside 0 (negative) or 1 (positive)."},
  };
  ViStatus code = 0;
  for (const auto& c : cases) {
    const ViStatus st = c.isReal ? VEXA_SIM_FN(SetAttributeViReal64)(vi, c.channel, c.id, c.value)
                                 : VEXA_SIM_FN(SetAttributeViInt32)(vi, c.channel, c.id,
                                                                    static_cast<ViInt32>(c.value));
    EXPECT_EQ(st, kInvalidValue) << c.text;
    // Each refusal's text is the shared prefix followed by its attribute's own limits.
    EXPECT_EQ(error(&code), outside + c.text);
  }
  EXPECT_EQ(VEXA_SIM_FN(SetAttributeViString)(vi, "", VEXA_ATTR_TRIGGER_SOURCE, "x"),
            kInvalidValue);
  EXPECT_EQ(error(&code), outside + "VEXA_ATTR_TRIGGER_SOURCE: \"x\" is outside a channel name.");
}

// The expected values fit 0.5 + 0.5 sin(2πi/100): at 1 MS/s the period is 100 samples, so w[0] is
// 0.5, w[25] is 1.0, w[75] is 0.0 and w[125] is 1.0 again.
TEST_F(Digitizer, FetchesTheSineOfEachChannelWithItsWaveformInformation) {
  configureAsTheExample();
  std::vector<ViReal64> w(1000, -99.0);
  vexa_wfmInfo info[2] = {};
  // Before any acquisition the fetch fails and writes nothing.
  EXPECT_EQ(VEXA_SIM_FN(Fetch)(vi, "0", 1.0, 1000, w.data(), info), VEXA_SIM_ERROR_NO_ACQUISITION);
  EXPECT_EQ(w[0], -99.0);
  ASSERT_EQ(VEXA_SIM_FN(InitiateAcquisition)(vi), 0);
  ASSERT_EQ(VEXA_SIM_FN(Fetch)(vi, "0", 1.0, 1000, w.data(), info), 0);
  EXPECT_NEAR(w[25], 1.0, 1e-12);
  EXPECT_NEAR(w[75], 0.0, 1e-12);
  EXPECT_NEAR(w[0], 0.5, 1e-12);
  EXPECT_NEAR(w[125], 1.0, 1e-12);
  EXPECT_EQ(info[0].actualSamples, 1000);
  EXPECT_DOUBLE_EQ(info[0].xIncrement, 1e-6);
  // A reference position of 50 % of 1000 samples at 1 µs puts the first sample 500 µs before the
  // trigger.
  EXPECT_DOUBLE_EQ(info[0].relativeInitialX, -5e-4);
  EXPECT_DOUBLE_EQ(info[0].absoluteInitialX, -5e-4);
  EXPECT_EQ(info[0].offset, 0.0);
  EXPECT_EQ(info[0].gain, 1.0);

  // Two channels, fewer samples than the record: each channel's samples from i * numSamples.
  std::vector<ViReal64> two(20, -99.0);
  // Channel "1" fills two[0..9] and channel "0" fills two[10..19], so two[10] is channel "0"'s
  // first sample, 0.5.
  ASSERT_EQ(VEXA_SIM_FN(Fetch)(vi, "1,0", 1.0, 10, two.data(), info), 0);
  EXPECT_NEAR(two[0], 0.25, 1e-12);  // channel "1" at its defaults: a quarter period ahead
  EXPECT_NEAR(two[10], 0.5, 1e-12);
  EXPECT_EQ(info[0].actualSamples, 10);
  EXPECT_EQ(info[1].actualSamples, 10);

  // More samples asked than the record holds: the rest of the buffer is left alone.
  ASSERT_EQ(VEXA_SIM_FN(ConfigureHorizontalTiming)(vi, 2e6, 100, 0.0, 1, VI_TRUE), 0);
  std::vector<ViReal64> longer(150, -99.0);
  ASSERT_EQ(VEXA_SIM_FN(Read)(vi, "0", 1.0, 150, longer.data(), info), 0);
  EXPECT_EQ(info[0].actualSamples, 100);
  EXPECT_DOUBLE_EQ(info[0].xIncrement, 5e-7);
  EXPECT_EQ(info[0].relativeInitialX, 0.0);
  // Only the 100 recorded samples are written; longer[100] keeps its marker.
  EXPECT_NE(longer[99], -99.0);
  EXPECT_EQ(longer[100], -99.0);
}

// Every case fails before writing: "0,8" refuses the whole list although "0" is valid, and the -7
// in info shows that info was not touched.
TEST_F(Digitizer, BadFetchArgumentsWriteNothing) {
  configureAsTheExample();
  ASSERT_EQ(VEXA_SIM_FN(InitiateAcquisition)(vi), 0);
  std::vector<ViReal64> w(10, -99.0);
  vexa_wfmInfo info{};
  info.actualSamples = -7;
  const struct {
    const char* what;
    const char* list;
    ViInt32 n;
    ViReal64* waveform;
    vexa_wfmInfo* info;
    ViStatus expected;
  } cases[] = {
      {"null waveform", "0", 10, nullptr, &info, kNullPointer},
      {"null information", "0", 10, w.data(), nullptr, kNullPointer},
      {"null channel list", nullptr, 10, w.data(), &info, kNullPointer},
      {"negative count", "0", -1, w.data(), &info, kInvalidValue},
      {"unknown channel", "0,8", 10, w.data(), &info, kUnknownChannel},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VEXA_SIM_FN(Fetch)(vi, c.list, 1.0, c.n, c.waveform, c.info), c.expected) << c.what;
    EXPECT_EQ(w[0], -99.0) << c.what;
    EXPECT_EQ(info.actualSamples, -7) << c.what;
  }
  std::vector<ViInt16> codes(4, 7);
  // FetchBinary16 refuses a negative count in the same way.
  EXPECT_EQ(VEXA_SIM_FN(FetchBinary16)(vi, "0", 1.0, -4, codes.data(), &info), kInvalidValue);
  EXPECT_EQ(codes[0], 7);
}

TEST_F(Digitizer, FetchBinary16ScalesAroundTheBaseline) {
  configureAsTheExample();
  ASSERT_EQ(VEXA_SIM_FN(InitiateAcquisition)(vi), 0);
  std::vector<ViInt16> codes(1000);
  vexa_wfmInfo info{};
  // Codes centre on the offset with a gain of 2 V / 65536 per code: 1.0 V lies 0.5 above 0.5, and
  // 0.5 / (2 / 65536) = 16384, while 0.5 V itself is code 0.
  ASSERT_EQ(VEXA_SIM_FN(FetchBinary16)(vi, "0", 1.0, 1000, codes.data(), &info), 0);
  EXPECT_EQ(codes[0], 0);
  EXPECT_EQ(codes[25], 16384);
  EXPECT_EQ(codes[75], -16384);
  EXPECT_EQ(info.offset, 0.5);
  EXPECT_DOUBLE_EQ(info.gain, 2.0 / 65536);
  // Code times gain plus offset gives back the volts.
  EXPECT_NEAR(codes[25] * info.gain + info.offset, 1.0, 1e-12);
}

TEST_F(Digitizer, MeasuresTheRecordOfEachChannel) {
  struct Case {
    ViInt32 coupling;
    ViInt32 function;
    double expected;
  };
  // Coupling 1 keeps the 0.5 V offset: peak-to-peak 1, mean 0.5, RMS sqrt(0.25 + 0.125); coupling
  // 0 removes it, leaving RMS 0.5 / sqrt(2). A 100-sample period at 1 MS/s gives 1e4 Hz.
  const Case cases[] = {
      {1, VEXA_SIM_MEAS_VPP, 1.0},
      {1, VEXA_SIM_MEAS_AVERAGE, 0.5},
      {1, VEXA_SIM_MEAS_VRMS, std::sqrt(0.375)},
      {1, VEXA_SIM_MEAS_FREQUENCY, 1e4},
      {1, VEXA_SIM_MEAS_PERIOD, 1e-4},
      {1, VEXA_SIM_MEAS_MAX, 1.0},
      {1, VEXA_SIM_MEAS_MIN, 0.0},
      {0, VEXA_SIM_MEAS_AVERAGE, 0.0},
      {0, VEXA_SIM_MEAS_VRMS, 0.5 / std::sqrt(2.0)},
      {0, VEXA_SIM_MEAS_FREQUENCY, 1e4},
  };
  for (const Case& c : cases) {
    // Reconfigured in each case for its coupling; ReadMeasurement succeeds without an
    // InitiateAcquisition call.
    configureAsTheExample(c.coupling);
    ViReal64 result[1] = {-99.0};
    ASSERT_EQ(VEXA_SIM_FN(ReadMeasurement)(vi, "0", 1.0, c.function, result), 0);
    // Relative tolerance, with a floor of 1e-6 for small results.
    EXPECT_NEAR(result[0], c.expected, 1e-6 * std::max(1.0, std::fabs(c.expected)))
        << c.coupling << " " << c.function;
  }
  // One result per channel of the list.
  ViReal64 two[2] = {};
  // Results follow list order: channel "1" at its default 1 V range swings 0.5, and channel "0"
  // swings 1.0.
  ASSERT_EQ(VEXA_SIM_FN(FetchMeasurement)(vi, "1,0", 1.0, VEXA_SIM_MEAS_VPP, two), 0);
  EXPECT_NEAR(two[0], 0.5, 1e-9);
  EXPECT_NEAR(two[1], 1.0, 1e-9);

  ViReal64 untouched[1] = {-99.0};
  // Function 99 is not a measurement, and untouched keeps -99.
  EXPECT_EQ(VEXA_SIM_FN(FetchMeasurement)(vi, "0", 1.0, 99, untouched), kInvalidValue);
  EXPECT_EQ(VEXA_SIM_FN(FetchMeasurement)(vi, "0", 1.0, 4, nullptr), kNullPointer);
  // Half a period holds no whole period to measure.
  ASSERT_EQ(VEXA_SIM_FN(ConfigureHorizontalTiming)(vi, 1e6, 50, 50.0, 1, VI_TRUE), 0);
  EXPECT_EQ(VEXA_SIM_FN(FetchMeasurement)(vi, "0", 1.0, VEXA_SIM_MEAS_FREQUENCY, untouched),
            VEXA_SIM_ERROR_NO_PERIOD);
  EXPECT_EQ(untouched[0], -99.0);
}

TEST_F(Digitizer, ErrorMessageAndErrorHandlerDescribeACode) {
  char text[642] = "";
  EXPECT_EQ(VEXA_SIM_FN(GetErrorMessage)(vi, kUnknownChannel, sizeof text, text), 0);
  EXPECT_STREQ(text, "The channel name is unknown to this session.");
  // A code with no text of its own is described by its hex value, and no session is needed.
  EXPECT_EQ(VEXA_SIM_FN(GetErrorMessage)(VI_NULL, 0x3FFA0001, sizeof text, text), 0);
  EXPECT_STREQ(text, "Warning 0x3FFA0001.");

  // The handler adds the elaboration when the session's pending error is the code described.
  ASSERT_EQ(VEXA_SIM_FN(SetAttributeViReal64)(vi, "2", VEXA_ATTR_VERTICAL_OFFSET, 20.0),
            kInvalidValue);
  char source[8] = "keep";
  // The pending error is this code, so its elaboration is added; the source buffer is left as it
  // was.
  EXPECT_EQ(VEXA_SIM_FN(errorHandler)(vi, kInvalidValue, source, text), 0);
  EXPECT_STREQ(text,
               "The value is not valid for this attribute or parameter: it lies outside the range "
               "the device accepts. VEXA_ATTR_VERTICAL_OFFSET on "
               "channel \"2\": 20 is outside -10 to 10 V.");
  EXPECT_STREQ(source, "keep");
  // kNullPointer is not the pending code, so only its general text comes back; a null source is
  // accepted.
  EXPECT_EQ(VEXA_SIM_FN(errorHandler)(vi, kNullPointer, nullptr, text), 0);
  EXPECT_STREQ(text, "A null pointer was passed where a valid pointer is required.");
  // A null message buffer is refused.
  EXPECT_EQ(VEXA_SIM_FN(errorHandler)(vi, kNullPointer, nullptr, nullptr), kNullPointer);
}

TEST_F(Digitizer, SwitchesAnswerAStatusSleepOrThrowAndOtherNamesAreNotSupported) {
  // Names without a status of their own answer kNotSupported until one is set.
  EXPECT_EQ(VEXA_SIM_FN(ConfigureClock)(vi, "a", "b", "c", VI_TRUE), kNotSupported);
  setStatus("ConfigureClock", 0);
  EXPECT_EQ(VEXA_SIM_FN(ConfigureClock)(vi, "a", "b", "c", VI_TRUE), 0);

  // An error answers without acting; a warning answers once the device acted.
  setStatus("ConfigureVertical", static_cast<ViStatus>(0xBFFA4001u));
  EXPECT_EQ(VEXA_SIM_FN(ConfigureVertical)(vi, "0", 5.0, 0.0, 1, 1.0, VI_TRUE),
            static_cast<ViStatus>(0xBFFA4001u));
  // The error status kept the call from acting, so the default 1 V range stays.
  EXPECT_EQ(real("0", VEXA_ATTR_VERTICAL_RANGE), 1.0);
  setStatus("ConfigureVertical", 0x3FFA0001);
  EXPECT_EQ(VEXA_SIM_FN(ConfigureVertical)(vi, "0", 5.0, 0.0, 1, 1.0, VI_TRUE), 0x3FFA0001);
  EXPECT_EQ(real("0", VEXA_ATTR_VERTICAL_RANGE), 5.0);
  // The switch's warning does not bypass the range check: 500 V is still refused.
  EXPECT_EQ(VEXA_SIM_FN(ConfigureVertical)(vi, "0", 500.0, 0.0, 1, 1.0, VI_TRUE), kInvalidValue);

  // Each mode makes Abort throw the given kind, and an unknown mode, 3, is refused with -1.
  auto setThrow = plugin().fn<vexa_device_setThrow_fn>("standin_setThrow");
  ASSERT_EQ(setThrow("Abort", VEXA_DEVICE_THROW_RUNTIME_ERROR), 0);
  EXPECT_THROW(VEXA_SIM_FN(Abort)(vi), std::runtime_error);
  ASSERT_EQ(setThrow("Abort", VEXA_DEVICE_THROW_INT), 0);
  try {
    VEXA_SIM_FN(Abort)(vi);
    ADD_FAILURE() << "no int thrown";
  } catch (int thrown) {
    EXPECT_EQ(thrown, VEXA_DEVICE_THROWN_INT);
  }
  ASSERT_EQ(setThrow("Abort", VEXA_DEVICE_THROW_NOTHING), 0);
  EXPECT_EQ(VEXA_SIM_FN(Abort)(vi), 0);
  EXPECT_EQ(setThrow("Abort", 3), -1);

  // Abort then waits at least 50 ms before answering.
  ASSERT_EQ(plugin().fn<vexa_device_setSleep_fn>("standin_setSleep")("Abort", 50), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(VEXA_SIM_FN(Abort)(vi), 0);
  // Measured on the steady clock, so a change of the system clock cannot shorten the wait.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

  // A close answers its error status, but the session is closed all the same.
  setStatus("close", static_cast<ViStatus>(0xBFFA4002u));
  EXPECT_EQ(VEXA_SIM_FN(close)(vi), static_cast<ViStatus>(0xBFFA4002u));
  EXPECT_EQ(VEXA_SIM_FN(Abort)(vi), kInvalidSession);
  // Already closed, so TearDown must not close it again.
  vi = 0;
}

// Even threads call Read and odd threads call ConfigureVertical, each looping until it sees
// kInvalidSession; any other failing status counts as bad.
TEST_F(Digitizer, ACloseRacingCallsOnTheSameHandleLeavesThemOnlySuccessOrAnInvalidHandle) {
  configureAsTheExample();
  std::atomic<int> bad{0};
  std::vector<std::thread> callers;
  testsupport::Latch calling(4);  // every caller has made a call before the close
  for (int t = 0; t < 4; ++t) {
    // Each thread has its own buffer and info, and shares only vi.
    callers.emplace_back([&, t] {
      std::vector<ViReal64> w(1000);
      vexa_wfmInfo info{};
      for (bool first = true;; first = false) {
        ViStatus st = t % 2 == 0 ? VEXA_SIM_FN(Read)(vi, "0", 1.0, 1000, w.data(), &info)
                                 : VEXA_SIM_FN(ConfigureVertical)(vi, "0", 2.0, 0.5, 1, 1.0, 1);
        // Arrives once, after its first call, so the close cannot come before every thread is
        // calling.
        if (first) calling.arrive();
        if (st != 0 && st != kInvalidSession) ++bad;
        if (st == kInvalidSession) return;
      }
    });
  }
  calling.wait();
  // Each thread ends only on kInvalidSession, so joining them shows that each one saw the close.
  EXPECT_EQ(VEXA_SIM_FN(close)(vi), 0);
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(bad.load(), 0);
  vi = 0;
}

// No fixture: it resets before and after, so that the password does not reach other tests.
TEST(DigitizerCalibration, CalStartTakesThePasswordAndCalChangePasswordReplacesIt) {
  auto start = VEXA_SIM_FN(CalStart);
  auto change = VEXA_SIM_FN(CalChangePassword);
  auto end = VEXA_SIM_FN(CalEnd);
  auto setPassword =
      plugin().fn<vexa_device_setCalibrationPassword_fn>("standin_setCalibrationPassword");
  auto count = plugin().fn<vexa_device_openSessionCount_fn>("standin_openSessionCount");
  plugin().fn<vexa_device_reset_fn>("standin_reset")();
  const int before = count();

  ViSession vi = 0;
  ASSERT_EQ(start("PXI1Slot2", "anything", &vi), 0);  // no password set: any is taken
  EXPECT_EQ(count(), before + 1);
  EXPECT_EQ(end(vi, 0), 0);
  // A calibration session closes only once, and the count returns to its baseline.
  EXPECT_EQ(end(vi, 0), kInvalidSession);
  EXPECT_EQ(count(), before);

  setPassword("pw");
  ViSession refused = 0;
  EXPECT_EQ(start("PXI1Slot2", "other", &refused), VEXA_SIM_ERROR_WRONG_PASSWORD);
  // A null password is refused like a wrong one, and no handle is written.
  EXPECT_EQ(start("PXI1Slot2", nullptr, &refused), VEXA_SIM_ERROR_WRONG_PASSWORD);
  EXPECT_EQ(refused, 0u);
  // A null output pointer is refused without opening a session.
  EXPECT_EQ(start("PXI1Slot2", "pw", nullptr), kNullPointer);
  EXPECT_EQ(count(), before);

  ASSERT_EQ(start("PXI1Slot2", "pw", &vi), 0);
  EXPECT_EQ(change(vi, "wrong", "next"), VEXA_SIM_ERROR_WRONG_PASSWORD);
  EXPECT_EQ(change(vi, "pw", nullptr), kNullPointer);
  EXPECT_EQ(change(vi, "pw", "next"), 0);
  // A handle that was never opened is refused.
  EXPECT_EQ(change(0x7777, "next", "x"), kInvalidSession);
  // The new password opens calibration sessions from now on, the graphical host's as well.
  ViSession second = 0;
  // Once it has been changed, the old password no longer opens a session.
  EXPECT_EQ(start("PXI1Slot2", "pw", &second), VEXA_SIM_ERROR_WRONG_PASSWORD);
  ASSERT_EQ(start("PXI1Slot2", "next", &second), 0);
  // QVCalStart checks the same password.
  EXPECT_EQ(VEXA_SIM_FN(QVCalStart)("PXI1Slot2", "pw", &refused, 0, nullptr),
            VEXA_SIM_ERROR_WRONG_PASSWORD);
  EXPECT_EQ(end(second, 0), 0);
  EXPECT_EQ(end(vi, 0), 0);
  EXPECT_EQ(count(), before);
  plugin().fn<vexa_device_reset_fn>("standin_reset")();
}

TEST_F(Digitizer, OlderApplicationsConfigureAChannelAndFetchItsWaveform) {
  // ConfigureChannel sets the same range and offset as ConfigureVertical and applies the same
  // range check.
  ASSERT_EQ(VEXA_SIM_FN(ConfigureChannel)(vi, "0", 2.0, 0.5, VEXA_SIM_COUPLING_DC, 1.0, VI_TRUE),
            0);
  EXPECT_EQ(real("0", VEXA_ATTR_VERTICAL_RANGE), 2.0);
  EXPECT_EQ(real("0", VEXA_ATTR_VERTICAL_OFFSET), 0.5);
  EXPECT_EQ(VEXA_SIM_FN(ConfigureChannel)(vi, "0", 200.0, 0.0, 1, 1.0, VI_TRUE), kInvalidValue);
  ASSERT_EQ(VEXA_SIM_FN(ConfigureHorizontalTiming)(vi, 1e6, 1000, 50.0, 1, VI_TRUE), 0);

  auto fetch = VEXA_SIM_FN(FetchWaveform);
  std::vector<ViReal64> w(1200, -7.0);
  ViInt32 n = -1;
  ViReal64 x0 = -1, dx = -1;
  EXPECT_EQ(fetch(vi, "0", 1000, w.data(), &n, &x0, &dx), VEXA_SIM_ERROR_NO_ACQUISITION);
  ASSERT_EQ(VEXA_SIM_FN(InitiateAcquisition)(vi), 0);
  // A buffer of 1200 gets the 1000 recorded samples; n reports 1000 and w[1000] keeps its marker.
  ASSERT_EQ(fetch(vi, "0", 1200, w.data(), &n, &x0, &dx), 0);
  EXPECT_EQ(n, 1000);
  // x0 is -500 samples of 1 µs at the 50 % reference position, as with Fetch.
  EXPECT_DOUBLE_EQ(x0, -5e-4);
  EXPECT_DOUBLE_EQ(dx, 1e-6);
  EXPECT_NEAR(w[0], 0.5, 1e-12);
  EXPECT_NEAR(w[25], 1.0, 1e-12);
  EXPECT_NEAR(w[75], 0.0, 1e-12);
  EXPECT_EQ(w[1000], -7.0);

  // Bad arguments write nothing.
  struct Case {
    const char* channel;
    bool actual, initial, increment;
    ViStatus expected;
  } const cases[] = {{"0", false, true, true, kNullPointer},
                     {"0", true, false, true, kNullPointer},
                     {"0", true, true, false, kNullPointer},
                     {nullptr, true, true, true, kNullPointer},
                     {"0,1", true, true, true, IVI_ERROR_INVALID_PARAMETER},
                     {"9", true, true, true, kUnknownChannel}};
  // Each flag picks a real output pointer or null; "0,1" names two channels and is refused as an
  // invalid parameter.
  for (const Case& c : cases) {
    n = -1;
    x0 = dx = -1;
    // A fresh marker in each case shows that nothing was written.
    std::vector<ViReal64> untouched(10, -7.0);
    EXPECT_EQ(fetch(vi, c.channel, 10, untouched.data(), c.actual ? &n : nullptr,
                    c.initial ? &x0 : nullptr, c.increment ? &dx : nullptr),
              c.expected)
        << (c.channel ? c.channel : "(null)");
    // Neither the count nor x0 is written by any refused call.
    EXPECT_EQ(n, -1);
    EXPECT_EQ(x0, -1);
    EXPECT_EQ(untouched[0], -7.0);
  }

  char text[256] = "";
  // error_message takes no size, so text must be large enough; it gives the general text only,
  // without the elaboration.
  EXPECT_EQ(VEXA_SIM_FN(error_message)(vi, kInvalidValue, text), 0);
  EXPECT_STREQ(text,
               "The value is not valid for this attribute or parameter: it lies outside the range "
               "the device accepts.");
  EXPECT_EQ(VEXA_SIM_FN(error_message)(VI_NULL, 0x3FFA0001, text), 0);
  EXPECT_STREQ(text, "Warning 0x3FFA0001.");
  EXPECT_EQ(VEXA_SIM_FN(error_message)(vi, kInvalidValue, nullptr), kNullPointer);
}

}  // namespace

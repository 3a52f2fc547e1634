// The operations that pass one call on to the instruments, through libvexa's public C interface:
// which children are called with which channel list, and how their answers become one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SimSessions.h"

namespace {

// Status codes are compared exactly against what the session returns, so each is written as an
// unsigned literal and cast to ViStatus.
constexpr ViStatus kChannelNameNotAllowed = static_cast<ViStatus>(0xBFFA0045u);
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);

using sim::Sim2;
using Strings = std::vector<std::string>;

// "resource channel" of each call of function since call number from, sorted.
Strings callsOf(const sim::Digitizer& digitizer, std::size_t from, const std::string& function) {
  Strings out;
  // The whole call log is copied, and entries before `from` are skipped, so each check sees only
  // the calls its own step caused and not those of opening the session or of earlier cases.
  const std::vector<DigitizerCall> all = digitizer.calls();
  for (std::size_t i = from; i < all.size(); ++i)
    if (all[i].function == function) out.push_back(all[i].resource + " " + all[i].channel);
  // Sorting makes the check independent of the order in which the session reached its children. A
  // call made with no channel shows a trailing blank: resource DevA with channel "" becomes "DevA
  // ".
  std::sort(out.begin(), out.end());
  return out;
}

// Each case sends a list through the session and checks which child got which channels. "DevB/1"
// reaches only DevB, as channel "1". "" reaches both children with an empty channel.
// "DevA/0,DevB/2" is split so that each instrument gets only its own channel, with the instrument
// prefix removed.
TEST_F(Sim2, ChannelListsReachTheInstrumentsThatOwnThem) {
  const struct {
    const char* function;
    const char* list;
    // Each API call is wrapped so the loop can pass the case's list while the other arguments stay
    // fixed.
    std::function<ViStatus(ViSession, const char*)> call;
    Strings expected;
  } cases[] = {
      {"ConfigureVertical",
       "DevB/1",
       [](ViSession v, const char* l) { return vexa_ConfigureVertical(v, l, 2.0, 0.0, 1, 1.0, 1); },
       {"DevB 1"}},
      {"ConfigureVertical",
       "",
       [](ViSession v, const char* l) { return vexa_ConfigureVertical(v, l, 2.0, 0.0, 1, 1.0, 1); },
       {"DevA ", "DevB "}},
      {"ConfigureChanCharacteristics",
       "DevA/0,DevB/2",
       [](ViSession v, const char* l) {
         return vexa_ConfigureChanCharacteristics(v, l, 50.0, 1e6);
       },
       {"DevA 0", "DevB 2"}},
      {"CalSelfCalibrate",
       "",
       [](ViSession v, const char* l) { return vexa_CalSelfCalibrate(v, l, 0); },
       {"DevA ", "DevB "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " " + c.list);
    // This is the log position before the call; callsOf reads only what comes after it.
    const std::size_t before = digitizer.callCount();
    // ASSERT ends the test at the first failing call, so a later case never compares its log
    // against a call that did not succeed.
    ASSERT_EQ(VI_SUCCESS, c.call(vi, c.list));
    EXPECT_EQ(c.expected, callsOf(digitizer, before, c.function));
  }
}

// Operations without a channel argument must reach every child, each with an empty channel, so
// every case expects "DevA " and "DevB ".
TEST_F(Sim2, OperationsOfTheWholeSessionReachEveryInstrument) {
  const struct {
    const char* function;
    std::function<ViStatus(ViSession)> call;
  } cases[] = {
      {"ResetAllAttributes", [](ViSession v) { return vexa_ResetAllAttributes(v); }},
      {"reset", [](ViSession v) { return vexa_reset(v); }},
      {"Disable", [](ViSession v) { return vexa_Disable(v); }},
      {"ResetDevice", [](ViSession v) { return vexa_ResetDevice(v); }},
      {"ProbeCompensationSignalStart",
       [](ViSession v) { return vexa_ProbeCompensationSignalStart(v); }},
      {"ProbeCompensationSignalStop",
       [](ViSession v) { return vexa_ProbeCompensationSignalStop(v); }},
      {"RequestPrivilege", [](ViSession v) { return vexa_RequestPrivilege(v, 1); }},
      {"ConfigureAcquisition", [](ViSession v) { return vexa_ConfigureAcquisition(v, 0); }},
      {"ConfigureHorizontalTiming",
       [](ViSession v) { return vexa_ConfigureHorizontalTiming(v, 1e8, 1000, 50.0, 1, VI_TRUE); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    const std::size_t before = digitizer.callCount();
    ASSERT_EQ(VI_SUCCESS, c.call(vi));
    // The extra parentheses keep the braced list's comma from being split into separate macro
    // arguments.
    EXPECT_EQ((Strings{"DevA ", "DevB "}), callsOf(digitizer, before, c.function));
  }
}

// Each call here is refused before any child is reached: CalSelfCalibrate with a named list, and
// self_test with either output pointer null. The unchanged call count proves that no instrument
// was called.
TEST_F(Sim2, RefusedListsCallNoInstrument) {
  const std::size_t before = digitizer.callCount();
  EXPECT_EQ(kChannelNameNotAllowed, vexa_CalSelfCalibrate(vi, "DevA/0", 0));
  ViInt16 result = 0;
  ViChar message[256];
  // `message` is a real buffer and `result` is a real variable, so each call lacks exactly one
  // pointer.
  EXPECT_EQ(kNullPointer, vexa_self_test(vi, nullptr, message));
  EXPECT_EQ(kNullPointer, vexa_self_test(vi, &result, nullptr));
  EXPECT_EQ(before, digitizer.callCount());
}

// A list that names no channel (blanks and commas) is an unknown channel name, as a single
// instrument answers it, whichever way the operation picks its instruments; the session calls no
// instrument and writes no output. "" keeps its meaning of every channel.
TEST_F(Sim2, ListsNamingNoChannelAreUnknownChannelNames) {
  // This is compared exactly, both against the single-instrument session and against the
  // two-instrument session.
  constexpr ViStatus kUnknownChannel = static_cast<ViStatus>(0xBFFA0020u);
  ViSession single = VI_NULL;
  // A single-instrument session on DevC gives the reference answer that the two-instrument session
  // must match.
  ASSERT_EQ(VI_SUCCESS, vexa_InitWithOptions("DevC", VI_FALSE, VI_FALSE, sim::kOptions, &single));
  using Call = std::function<ViStatus(ViSession, const char*, sim::Marked&)>;
  // The Marked argument supplies the output pointers, so the loop can check afterwards that none
  // of them was written.
  const struct {
    const char* function;
    Call call;
  } cases[] = {
      // Every instrument that owns a listed channel.
      {"ActualNumWfms", [](ViSession v, const char* l,
                           sim::Marked& m) { return vexa_ActualNumWfms(v, l, m.at<ViInt32>(0)); }},
      {"ParseNumberOfChannels",
       [](ViSession v, const char* l, sim::Marked& m) {
         return vexa_ParseNumberOfChannels(v, l, m.at<ViUInt32>(0));
       }},
      {"ConfigureVertical (a range out of range)",
       [](ViSession v, const char* l, sim::Marked&) {
         // The test expects the unknown-channel code even with an out-of-range value, so the list
         // must be rejected before the value is looked at.
         return vexa_ConfigureVertical(v, l, 1000.0, 0.0, 1, 1.0, VI_TRUE);
       }},
      {"ConfigureChanCharacteristics",
       [](ViSession v, const char* l, sim::Marked&) {
         return vexa_ConfigureChanCharacteristics(v, l, 50.0, 1e6);
       }},
      {"ClearWaveformProcessing",
       [](ViSession v, const char* l, sim::Marked&) { return vexa_ClearWaveformProcessing(v, l); }},
      {"GetScalingCoefficients",
       [](ViSession v, const char* l, sim::Marked& m) {
         // Two output slots are passed here: the record array and the count.
         return vexa_GetScalingCoefficients(v, l, 4, m.at<vexa_coefficientInfo>(0),
                                            m.at<ViInt32>(1));
       }},
      {"SetAttributeViReal64",
       [](ViSession v, const char* l, sim::Marked&) {
         return vexa_SetAttributeViReal64(v, l, VEXA_ATTR_VERTICAL_RANGE, 1000.0);
       }},
      // Exactly one channel.
      {"GetEqualizationFilterCoefficients",
       [](ViSession v, const char* l, sim::Marked& m) {
         return vexa_GetEqualizationFilterCoefficients(v, l, 4, m.at<ViReal64>(0));
       }},
      {"GetFrequencyResponse",
       [](ViSession v, const char* l, sim::Marked& m) {
         return vexa_GetFrequencyResponse(v, l, 4, m.at<ViReal64>(0), m.at<ViReal64>(1),
                                          m.at<ViReal64>(2), m.at<ViInt32>(3));
       }},
  };
  for (const auto& c : cases) {
    for (const char* list : sim::kListsNamingNoChannel) {
      SCOPED_TRACE(std::string(c.function) + " " + sim::shown(list));
      sim::Marked alone;
      // This is the reference answer. It is checked against the same code that the two-instrument
      // session must return.
      EXPECT_EQ(kUnknownChannel, c.call(single, list, alone));
      // A fresh Marked is used for each session, so untouched() reports only the writes of the
      // two-instrument call.
      sim::Marked outputs;
      const std::size_t before = digitizer.callCount();
      EXPECT_EQ(kUnknownChannel, c.call(vi, list, outputs));
      // An unchanged call count shows that the session refused the list without calling either
      // child.
      EXPECT_EQ(before, digitizer.callCount());
      EXPECT_TRUE(outputs.untouched());
      // The pending error's text must carry the unknown-channel description, not only the code.
      const std::string text = errorText();
      EXPECT_NE(text.find("The channel name is unknown"), std::string::npos) << text;
    }
  }
  // The single session belongs to this test alone and is closed here.
  EXPECT_EQ(VI_SUCCESS, vexa_close(single));
  // The operations of the whole session refuse any list with their own code.
  for (const char* list : sim::kListsNamingNoChannel) {
    SCOPED_TRACE(sim::shown(list));
    const std::size_t before = digitizer.callCount();
    // The operation that takes no named channels answers these lists with kChannelNameNotAllowed
    // instead of the unknown-channel code, and again calls no child.
    EXPECT_EQ(kChannelNameNotAllowed, vexa_CalSelfCalibrate(vi, list, 0));
    EXPECT_EQ(before, digitizer.callCount());
  }
  // "" is every channel: four on each instrument.
  ViUInt32 channels = 0;
  // This checks that "" is not swept up with the lists naming no channel. It still parses as every
  // channel of both instruments.
  ASSERT_EQ(VI_SUCCESS, vexa_ParseNumberOfChannels(vi, "", &channels));
  EXPECT_EQ(8u, channels);
}

// Each query is expected to reach only DevA, and a single "DevA " entry proves that DevB was not
// asked. The zero and -1 starting values show that each output was written.
TEST_F(Sim2, TimingQueriesAskTheFirstInstrumentOnly) {
  std::size_t before = digitizer.callCount();
  ViReal64 rate = 0.0;
  ASSERT_EQ(VI_SUCCESS, vexa_SampleRate(vi, &rate));
  EXPECT_GT(rate, 0.0);
  EXPECT_EQ((Strings{"DevA "}), callsOf(digitizer, before, "SampleRate"));

  ViInt32 length = 0;
  before = digitizer.callCount();
  ASSERT_EQ(VI_SUCCESS, vexa_ActualRecordLength(vi, &length));
  EXPECT_GT(length, 0);
  EXPECT_EQ((Strings{"DevA "}), callsOf(digitizer, before, "ActualRecordLength"));

  ViInt32 size = 0;
  before = digitizer.callCount();
  ASSERT_EQ(VI_SUCCESS, vexa_ActualMeasWfmSize(vi, 1, &size));
  // The waveform size for argument 1 must equal the record length read just above.
  EXPECT_EQ(length, size);
  EXPECT_EQ((Strings{"DevA "}), callsOf(digitizer, before, "ActualMeasWfmSize"));

  ViInt32 mode = -1;
  before = digitizer.callCount();
  ASSERT_EQ(VI_SUCCESS, vexa_SampleMode(vi, &mode));
  EXPECT_NE(-1, mode);
  EXPECT_EQ((Strings{"DevA "}), callsOf(digitizer, before, "SampleMode"));
}

// Counts from the children are added together. With "" that means four channels from each of the
// two instruments.
TEST_F(Sim2, CountsAreSummedOverTheInstruments) {
  ViInt32 all = 0;
  ASSERT_EQ(VI_SUCCESS, vexa_ActualNumWfms(vi, "", &all));
  EXPECT_EQ(8, all);  // four channels each, one record
  ViInt32 one = 0;
  const std::size_t before = digitizer.callCount();
  // Both listed channels belong to DevB, so one call reaches DevB with its channels joined as
  // "0,3" and DevA is not called.
  ASSERT_EQ(VI_SUCCESS, vexa_ActualNumWfms(vi, "DevB/0,DevB/3", &one));
  EXPECT_EQ(2, one);
  EXPECT_EQ((Strings{"DevB 0,3"}), callsOf(digitizer, before, "ActualNumWfms"));
  ViUInt32 channels = 0;
  // The channels are counted across both instruments: one on DevA plus two on DevB gives 3.
  ASSERT_EQ(VI_SUCCESS, vexa_ParseNumberOfChannels(vi, "DevA/1,DevB/0,DevB/2", &channels));
  EXPECT_EQ(3u, channels);
}

// Both children are asked, and because their answers agree a single flags value comes back. The
// starting value of -1 shows that it was written.
TEST_F(Sim2, AttributeFlagsThatAgreeAreReturnedOnce) {
  ViInt32 flags = -1;
  ViBoolean available = VI_FALSE;
  const std::size_t before = digitizer.callCount();
  ASSERT_EQ(VI_SUCCESS, vexa_GetAttributeFlags(vi, 1250015, &flags, &available));
  EXPECT_NE(-1, flags);
  EXPECT_EQ(VI_TRUE, available);
  EXPECT_EQ((Strings{"DevA ", "DevB "}), callsOf(digitizer, before, "GetAttributeFlags"));
}

// This looks up the simulated digitizer's "setResourceSelfTest" control by name and sets the
// self-test answer of one resource. The function returns void because gtest's ASSERT macros can
// only be used in such functions.
void setSelfTest(const sim::Digitizer& digitizer, const char* resource, ViInt16 result,
                 const char* message) {
  using Fn = ViStatus (*)(const char*, ViInt16, const char*);
  const auto setResourceSelfTest = digitizer.control<Fn>("setResourceSelfTest");
  ASSERT_NE(nullptr, setResourceSelfTest);
  ASSERT_EQ(0, setResourceSelfTest(resource, result, message));
}

// With both instruments passing, the result is 0. After DevB is set to fail with 3, the session's
// self test reports DevB's result and message as its own.
TEST_F(Sim2, TheFirstFailingInstrumentSpeaksForTheSelfTest) {
  ViInt16 result = -1;
  ViChar message[256] = {};
  ASSERT_EQ(VI_SUCCESS, vexa_self_test(vi, &result, message));
  EXPECT_EQ(0, result);
  // The passing message is copied before the second self test overwrites the buffer, and it is
  // checked at the end.
  const std::string passed = message;

  // The session is closed before DevB's self-test answer is set and opened again afterwards, so
  // the second self test runs on a session opened after the change.
  ASSERT_EQ(VI_SUCCESS, vexa_close(vi));
  vi = VI_NULL;
  setSelfTest(digitizer, "DevB", 3, "DevB lost its clock");
  ASSERT_EQ(VI_SUCCESS, vexa_InitWithOptions(sim::kSim2, VI_FALSE, VI_FALSE, sim::kOptions, &vi));
  ASSERT_EQ(VI_SUCCESS, vexa_self_test(vi, &result, message));
  EXPECT_EQ(3, result);
  EXPECT_STREQ("DevB lost its clock", message);
  EXPECT_FALSE(passed.empty());
}

// Both codes are compared exactly against the returns of the coefficient queries below.
constexpr ViStatus kRequiresSingleChannel = static_cast<ViStatus>(0xBFFA8BF5u);
constexpr ViStatus kBufferTooSmall = static_cast<ViStatus>(0xBFFA90F0u);

// The child session of resource, taken from the calls made while the session opened.
ViSession childOf(const sim::Digitizer& digitizer, const std::string& resource) {
  // The children are opened through the simulated digitizer, so the first logged call from a
  // resource that carries a nonzero session gives that child's handle. If there is none, the
  // function returns 0.
  for (const DigitizerCall& c : digitizer.calls())
    if (c.resource == resource && c.vi != 0) return c.vi;
  return 0;
}

// The record the instrument itself gives for its channel.
vexa_coefficientInfo ownRecord(ViSession child, const char* channel) {
  vexa_coefficientInfo record{};
  ViInt32 n = 0;
  // The child is asked directly for one record. Its count is not used.
  EXPECT_EQ(VI_SUCCESS, vexa_GetScalingCoefficients(child, channel, 1, &record, &n));
  return record;
}

TEST_F(Sim2, CoefficientsComeInTheCallersChannelOrder) {
  // Different vertical settings make the two instruments' records differ.
  ASSERT_EQ(VI_SUCCESS, vexa_ConfigureVertical(vi, "DevA/0", 2.0, 0.25, 1, 1.0, VI_TRUE));
  ASSERT_EQ(VI_SUCCESS, vexa_ConfigureVertical(vi, "DevB/0", 4.0, -0.5, 1, 1.0, VI_TRUE));
  const vexa_coefficientInfo devA = ownRecord(childOf(digitizer, "DevA"), "0");
  const vexa_coefficientInfo devB = ownRecord(childOf(digitizer, "DevB"), "0");
  // This precondition holds the test: with equal offsets, the order checks below would prove
  // nothing.
  ASSERT_NE(devA.offset, devB.offset);

  vexa_coefficientInfo records[3] = {};
  ViInt32 n = 0;
  // The caller lists DevB first, and records[0] must hold DevB's record, so the records follow the
  // list order. The third slot is room to spare, since the size passed is 2.
  ASSERT_EQ(VI_SUCCESS, vexa_GetScalingCoefficients(vi, "DevB/0,DevA/0", 2, records, &n));
  EXPECT_EQ(2, n);
  EXPECT_EQ(devB.offset, records[0].offset);
  EXPECT_EQ(devB.gain, records[0].gain);
  EXPECT_EQ(devA.offset, records[1].offset);
  EXPECT_EQ(devA.gain, records[1].gain);

  // A size query writes the count alone.
  vexa_coefficientInfo untouched[2] = {};
  untouched[0].offset = 99.0;
  n = 0;
  // Size 0 asks only for the count. The offset of 99.0 must survive to show that no record was
  // written.
  ASSERT_EQ(VI_SUCCESS, vexa_GetScalingCoefficients(vi, "DevB/0,DevA/0", 0, untouched, &n));
  EXPECT_EQ(2, n);
  EXPECT_EQ(99.0, untouched[0].offset);

  // With room for one record and two channels listed, both children are still asked (the sorted
  // log shows "DevA 0" and "DevB 0"). The call then fails with kBufferTooSmall and leaves the
  // buffer as it was.
  const std::size_t before = digitizer.callCount();
  EXPECT_EQ(kBufferTooSmall,
            vexa_GetNormalizationCoefficients(vi, "DevB/0,DevA/0", 1, untouched, &n));
  EXPECT_EQ((Strings{"DevA 0", "DevB 0"}),
            callsOf(digitizer, before, "GetNormalizationCoefficients"));
  EXPECT_EQ(99.0, untouched[0].offset);
}

TEST_F(Sim2, SingleChannelQueries) {
  std::size_t before = digitizer.callCount();
  ViReal64 c[4] = {};
  // Two channels are refused before any child is called, as the unchanged count shows.
  EXPECT_EQ(kRequiresSingleChannel,
            vexa_GetEqualizationFilterCoefficients(vi, "DevA/0,DevB/0", 4, c));
  EXPECT_EQ(before, digitizer.callCount());

  ViReal64 kept[3] = {0.5, 0.25, 0.125};
  // Three values are stored on DevB/1. Reading them back into four slots returns the three values,
  // and the fourth slot holds 0.0.
  ASSERT_EQ(VI_SUCCESS, vexa_ConfigureEqualizationFilterCoefficients(vi, "DevB/1", 3, kept));
  before = digitizer.callCount();
  ASSERT_EQ(VI_SUCCESS, vexa_GetEqualizationFilterCoefficients(vi, "DevB/1", 4, c));
  EXPECT_EQ((Strings{"DevB 1"}), callsOf(digitizer, before, "GetEqualizationFilterCoefficients"));
  EXPECT_EQ(0.5, c[0]);
  EXPECT_EQ(0.125, c[2]);
  EXPECT_EQ(0.0, c[3]);

  // The instrument's count is reported whole, the values stay within the caller's buffer.
  ViReal64 f[3] = {-1, -1, -1};
  ViReal64 a[3] = {-1, -1, -1};
  ViReal64 p[3] = {-1, -1, -1};
  ViInt32 n = 0;
  // With room for 2 entries the instrument still reports 4. Entries 0 and 1 are filled, and index
  // 2 keeps -1 in every array.
  ASSERT_EQ(VI_SUCCESS, vexa_GetFrequencyResponse(vi, "DevA/2", 2, f, a, p, &n));
  EXPECT_EQ(4, n);
  EXPECT_GT(f[1], f[0]);
  EXPECT_EQ(1.0, a[1]);
  EXPECT_EQ(0.0, p[1]);
  EXPECT_EQ(-1.0, f[2]);
  EXPECT_EQ(-1.0, a[2]);
  n = 0;
  // Size 0 returns the count alone and writes no values.
  ASSERT_EQ(VI_SUCCESS, vexa_GetFrequencyResponse(vi, "DevA/2", 0, f, a, p, &n));
  EXPECT_EQ(4, n);
  EXPECT_EQ(-1.0, f[2]);
}

}  // namespace

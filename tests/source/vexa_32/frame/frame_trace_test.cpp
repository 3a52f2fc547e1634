// The traced frame with the call-logging stand-in switched on: the record of each call, item by
// item, for registered, unregistered and zero handles, NULL arguments, outputs and their bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConfigureVerticalRecord.h"
#include "FrameFixture.h"
#include "ivi_engine.h"
#include "source/vexa_32/TracedCall.h"
#include "vexa.h"
#include "vigillog_standin.h"

using namespace frametest;

namespace {

// A log entry without its cookie number: "Param 3 vi type=35 element=4 total=4 data=5".
inline std::vector<std::string> entries() { return vigiltest::logEntriesWithoutCookie(); }

using vigiltest::expectEntries;

// Two sessions are registered, then the log is cleared, so each test's entries come only from its
// own calls.
class TracedFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    vi = registerSession(kRecording, "PXI1Slot2");
    lacking = registerSession(kLacking, "PXI1Slot3");
    clearLog();
  }
  void TearDown() override {
    unregisterSession(vi);
    unregisterSession(lacking);
  }
  ViSession vi = 0;
  ViSession lacking = 0;
};

TEST_F(TracedFrame, RecordsARegisteredSessionsCallItemByItem) {
  ASSERT_EQ(vexa_ConfigureVertical(vi, "0", 1.0, 0.0, 1, 1.0, VI_TRUE), 0);
  // The shared record prints the handle in Param 3, so vi is passed in to build it.
  expectEntries(configureVerticalRecord("PXI1Slot2", vi));
}

// With a zero handle the dummyintch entries are left out of both the parameters and the returns,
// so every later index drops by one. Thus vi is Param 2, EndParams is 9 and FuncReturn is 1. Each
// expected text is the start of its entry, so only the prefixes shown are checked.
TEST_F(TracedFrame, ZeroHandleHasNoWarningsEntriesAndShiftsEveryIndex) {
  ASSERT_EQ(vexa_ConfigureVertical(0, "0", 1.0, 0.0, 1, 1.0, VI_TRUE), kInvalidSession);
  const std::vector<std::string> got = entries();
  expectEntries({
      "GetCookie api=17 function=4",
      "Param 0 dummyerror type=14",
      "Param 1 dummysessn type=45 element=1 total=0",
      "Param 2 vi type=35",
      "Param 3 channelList",
      "Param 4 range",
      "Param 5 offset",
      "Param 6 coupling",
      "Param 7 probeAttenuation",
      "Param 8 enabled",
      "EndParams 9",
      "Return 0 dummyerror type=45 element=1",
      "FuncReturn 1 (null) type=23 element=4 total=4 data=3220836752 success=0",
      "EndReturns 2",
      "FreeCookie",
  });
  // Output 0 describes the failure.
  EXPECT_EQ(got[11].find("total=0"), std::string::npos) << got[11];
}

// Handle 77 is not registered. The dummyintch entries stay, the session name is empty (total=0),
// and vi is logged as 77.
TEST_F(TracedFrame, UnregisteredHandleKeepsTheWarningsEntriesWithAnEmptyName) {
  ASSERT_EQ(vexa_AutoSetup(77), kInvalidSession);
  expectEntries({
      "GetCookie api=17 function=3",
      "Param 0 dummyerror",
      "Param 1 dummysessn type=45 element=1 total=0",
      "Param 2 dummyintch type=14",
      "Param 3 vi type=35 element=4 total=4 data=77",
      "EndParams 4",
      "Return 0 dummyerror type=45",
      "Return 1 dummyintch type=45",
      "FuncReturn 2 (null) type=23 element=4 total=4 data=3220836752 success=0",
      "EndReturns 3",
      "FreeCookie",
  });
}

// The 300-character name is cut to its first 255 characters. got[2] is the dummysessn parameter,
// which comes after GetCookie and Param 0.
TEST_F(TracedFrame, LongResourceNameIsCutTo255Characters) {
  const std::string name(300, 'r');
  const ViSession longName = registerSession(kRecording, name);
  ASSERT_EQ(vexa_Abort(longName), 0);
  unregisterSession(longName);
  const std::vector<std::string> got = entries();
  ASSERT_GT(got.size(), 2u);
  EXPECT_EQ(got[2],
            "Param 1 dummysessn type=45 element=1 total=255 data=\"" + name.substr(0, 255) + "\"");
}

TEST_F(TracedFrame, MissingFunctionIsNotSupportedAndItsDescriptionIsRecorded) {
  ASSERT_EQ(vexa_ConfigureTriggerVideo(lacking, "0", VI_TRUE, 1, 1, 1, 1, 1, 0.0, 0.0),
            kNotSupported);
  const std::vector<std::string> got = entries();
  // Entries are indexed from the end so the checks do not depend on how many parameters the call
  // logs. The FuncReturn entry reports success=0.
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[got.size() - 4].find("Return 0 dummyerror type=45 element=1 total=0"),
            std::string::npos);
  EXPECT_NE(got[got.size() - 3].find("success=0"), std::string::npos) << got[got.size() - 3];
}

// Each null string is logged as an 8-byte type=14 entry with data=0 in place of a string entry,
// and the call still succeeds.
TEST_F(TracedFrame, NullStringsArePlaceholdersAndReachThePlugInAsNull) {
  ASSERT_EQ(vexa_ConfigureClock(vi, nullptr, nullptr, nullptr, VI_TRUE), 0);
  expectEntries({
      "GetCookie api=17 function=7",
      "Param 0 dummyerror",
      "Param 1 dummysessn",
      "Param 2 dummyintch",
      "Param 3 vi",
      "Param 4 inputClockSource type=14 element=8 total=8 data=0",
      "Param 5 outputClockSource type=14 element=8 total=8 data=0",
      "Param 6 clockSyncPulseSource type=14 element=8 total=8 data=0",
      "Param 7 masterEnabled type=21 element=2 total=2 data=1",
      "EndParams 8",
      "Return 0 dummyerror",
      "Return 1 dummyintch",
      "FuncReturn 2",
      "EndReturns 3",
      "FreeCookie",
  });
}

TEST_F(TracedFrame, AttributeNameStandsBeforeTheAttributeId) {
  ASSERT_EQ(vexa_SetAttributeViInt32(vi, "0", 1150300, 3), 0);
  const std::vector<std::string> got = entries();
  // 15 entries in all. The dummyattr entry with the attribute's name takes Param 5, pushing
  // attributeId to Param 6 and value to Param 7.
  ASSERT_EQ(got.size(), 15u) << ::testing::PrintToString(got);
  EXPECT_EQ(got[5].rfind("Param 4 channelList", 0), 0u);
  EXPECT_EQ(got[6].rfind("Param 5 dummyattr type=45 element=1", 0), 0u) << got[6];
  EXPECT_EQ(got[7], "Param 6 attributeId type=29 element=4 total=4 data=1150300");
  EXPECT_EQ(got[8], "Param 7 value type=3 element=4 total=4 data=3");
  EXPECT_EQ(got[9], "EndParams 8");
}

TEST_F(TracedFrame, FailedAttributeNameQueryClearsThePendingError) {
  // An error left pending on the session before the call is gone after the failed name query.
  ASSERT_EQ(Ivi_SetErrorInfo(vi, VI_FALSE, static_cast<ViStatus>(0xBFFA4444u), 0, "pending"), 0);
  ASSERT_EQ(vexa_SetAttributeViInt32(vi, "0", 0x7FFFFFF0, 3), 0);
  // primary starts at 1 so an untouched output would fail the check.
  ViStatus primary = 1, secondary = 1;
  char elaboration[256] = {};
  Ivi_GetErrorInfo(vi, &primary, &secondary, elaboration);
  EXPECT_EQ(primary, 0);
  EXPECT_STREQ(elaboration, "");
}

TEST_F(TracedFrame, WaveformPointersCarryTheElementTypesCode) {
  std::vector<ViReal64> waveform(4);
  std::vector<vexa_wfmInfo> info(1);
  ASSERT_EQ(vexa_Fetch(vi, "0", 1.0, 4, waveform.data(), info.data()), 0);
  std::vector<std::string> got = entries();
  ASSERT_GE(got.size(), 10u);
  // The waveform pointer's entry has total=8 for the pointer itself. Its type code is 20 for the
  // ViReal64 buffer and 8 for the ViInt16 one below.
  EXPECT_EQ(got[8].rfind("Param 7 waveform type=20 element=8 total=8", 0), 0u) << got[8];
  EXPECT_EQ(got[9], "EndParams 8");

  clearLog();
  std::vector<ViInt16> samples(4);
  ASSERT_EQ(vexa_FetchBinary16(vi, "0", 1.0, 4, samples.data(), info.data()), 0);
  got = entries();
  ASSERT_GE(got.size(), 10u);
  EXPECT_EQ(got[8].rfind("Param 7 waveform type=8 element=8 total=8", 0), 0u) << got[8];
}

// Each array output is logged whole: 100 elements × 8 bytes = total=800. A null output gets no
// Return entry, so phases becomes Return 3, EndReturns becomes 6, and the record shrinks from 21
// to 20 entries.
TEST_F(TracedFrame, ArrayOutputsAreRecordedWholeAndNullOnesTakeNoIndex) {
  ViReal64 frequencies[100] = {}, amplitudes[100] = {}, phases[100] = {};
  ViInt32 count = 40;
  ASSERT_EQ(vexa_GetFrequencyResponse(vi, "0", 100, frequencies, amplitudes, phases, &count), 0);
  std::vector<std::string> got = entries();
  ASSERT_EQ(got.size(), 21u) << ::testing::PrintToString(got);
  EXPECT_EQ(got[11], "EndParams 10");
  EXPECT_EQ(got[14].rfind("Return 2 frequencies type=20 element=8 total=800", 0), 0u) << got[14];
  EXPECT_EQ(got[15].rfind("Return 3 amplitudes type=20 element=8 total=800", 0), 0u);
  EXPECT_EQ(got[16].rfind("Return 4 phases type=20 element=8 total=800", 0), 0u);
  EXPECT_EQ(got[17], "Return 5 *numberOfFrequencies type=3 element=4 total=4 data=40");
  EXPECT_EQ(got[18].rfind("FuncReturn 6 ", 0), 0u);
  EXPECT_EQ(got[19], "EndReturns 7");

  clearLog();
  ASSERT_EQ(vexa_GetFrequencyResponse(vi, "0", 100, frequencies, nullptr, phases, &count), 0);
  got = entries();
  ASSERT_EQ(got.size(), 20u) << ::testing::PrintToString(got);
  EXPECT_EQ(got[15].rfind("Return 3 phases", 0), 0u) << got[15];
  EXPECT_EQ(got[18], "EndReturns 6");
}

// A negative count must give total=0 for its buffer's entry, whether the buffer is an output
// array, an input byte buffer or an output byte buffer.
TEST_F(TracedFrame, NegativeCountsRecordNothingOfTheirBuffers) {
  struct Case {
    const char* what;
    std::function<ViStatus()> call;
    const char* entry;
  };
  ViReal64 coefficients[2] = {};
  ViInt8 configuration[4] = {1, 2, 3, 4};
  const Case cases[] = {
      {"array output",
       [&] { return vexa_GetEqualizationFilterCoefficients(vi, "0", -5, coefficients); },
       "Return 2 coefficients type=20 element=8 total=0"},
      {"byte input", [&] { return vexa_ImportAttributeConfigurationBuffer(vi, -3, configuration); },
       "Param 6 configuration type=12 element=1 total=0"},
      {"byte output",
       [&] { return vexa_ExportAttributeConfigurationBuffer(vi, -3, configuration); },
       "Return 2 configuration type=12 element=1 total=0"},
  };
  for (const Case& c : cases) {
    clearLog();
    ASSERT_EQ(c.call(), 0) << c.what;
    // The name prefix is the text before " type=", e.g. "Return 2 coefficients". It finds the
    // entry, and then the full prefix is checked.
    const std::string name = std::string(c.entry).substr(0, std::string(c.entry).find(" type="));
    bool found = false;
    for (const std::string& e : entries())
      if (e.rfind(name, 0) == 0) {
        found = true;
        EXPECT_EQ(e.rfind(c.entry, 0), 0u) << c.what << ": " << e;
      }
    EXPECT_TRUE(found) << c.what;
  }
}

// The entry holds exactly the 8 'c' bytes with total=8, so nothing past the buffer's size is read.
TEST_F(TracedFrame, UnterminatedTextOutputIsReadOnlyWithinItsSize) {
  // Exactly 8 bytes, no terminating zero; the stand-in writes nothing into it.
  std::unique_ptr<char[]> buffer(new char[8]);
  memset(buffer.get(), 'c', 8);
  ASSERT_EQ(vexa_GetChannelName(vi, 0, 8, buffer.get()), 0);
  bool found = false;
  for (const std::string& e : entries())
    if (e.rfind("Return 2 channelString", 0) == 0) {
      found = true;
      EXPECT_EQ(e, "Return 2 channelString type=45 element=1 total=8 data=\"cccccccc\"");
    }
  EXPECT_TRUE(found);

  for (const ViInt32 size : {0, -1}) {
    clearLog();
    char small[16] = "abc";
    ASSERT_EQ(vexa_GetChannelName(vi, 0, size, small), 0);
    // Size 0 records no text. Size -1 records total=3, the "abc" up to its terminator.
    const std::string expected = size == 0 ? "total=0" : "total=3";
    bool seen = false;
    for (const std::string& e : entries())
      if (e.rfind("Return 2 channelString", 0) == 0) {
        seen = true;
        EXPECT_NE(e.find(expected), std::string::npos) << size << ": " << e;
      }
    EXPECT_TRUE(seen) << size;
  }
}

// These exports write no log lines even on a registered session.
TEST_F(TracedFrame, PrivateAndRemoteDebugExportsAreNeverTraced) {
  EXPECT_EQ(vexa_Uncommit(vi), 0);
  EXPECT_EQ(vexa_SaveAttributes(vi), 0);
  EXPECT_EQ(vexa_FlushEepromMap(vi, 1, 2), 0);
  EXPECT_TRUE(logLines().empty()) << ::testing::PrintToString(logLines());
}

// Mode 0 stops tracing for both a successful call and a failing one. Mode 1 is restored before
// unregistering, so later tests trace again.
TEST(TracedFrameMode, ModeWordZeroTracesNothing) {
  const ViSession vi = registerSession(kRecording, "PXI1Slot9");
  VigilStandinSetMode(0);
  clearLog();
  EXPECT_EQ(vexa_ConfigureVertical(vi, "0", 1.0, 0.0, 1, 1.0, VI_TRUE), 0);
  EXPECT_EQ(vexa_AutoSetup(0), kInvalidSession);
  EXPECT_TRUE(logLines().empty()) << ::testing::PrintToString(logLines());
  VigilStandinSetMode(1);
  unregisterSession(vi);
}

TEST(TracedFrameMode, CookieIsGivenBackWhenTracingStopsDuringTheCall) {
  const ViSession vi = registerSession(kRecording, "PXI1Slot10");
  clearLog();
  const int live = VigilStandinLiveCookies();
  // Tracing switched off between the opening and the closing of a record.
  {
    // 4 matches the "function=4" of ConfigureVertical's record.
    vexa::frame::TracedCall trace(4, "vexa_ConfigureVertical", vexa::frame::Reserved::session, vi);
    ASSERT_TRUE(trace.active());
    trace.open();
    trace.endParams();
    VigilStandinSetMode(0);
    // With the mode switched off after the parameters, beginReturns reports false. The destructor
    // at the end of this scope must still give the cookie back, so the live count returns to its
    // starting value and the last log line is FreeCookie.
    EXPECT_FALSE(trace.beginReturns(0));
  }
  VigilStandinSetMode(1);
  EXPECT_EQ(VigilStandinLiveCookies(), live);
  EXPECT_EQ(logLines().back().rfind("FreeCookie", 0), 0u);
  unregisterSession(vi);
}

}  // namespace

// Trace records of the three families, read back from the call-logging stand-in's log
// (VIGIL_STANDIN_LOG): the calibration session exports, the record counts of plain rows, the
// first elements of fetched arrays kept within the caller's array, and no record at all for the
// private DPP family.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceControls.h"
#include "TestStatus.h"
#include "VigilLogFile.h"
#include "vexa.h"

namespace {

using vigiltest::logPath;
// Each entry without its cookie number: "Param 2 resourceName type=45 ...".
inline std::vector<std::string> entries() { return vigiltest::logEntriesWithoutCookie(); }

// Joins every entry with a newline, so one find can check that no entry contains a string.
std::string allText() {
  std::string text;
  for (const std::string& e : entries()) text += e + "\n";
  return text;
}

using vigiltest::expectEntries;

// The entry whose text starts with prefix, or "" when there is none.
std::string entryStarting(const std::string& prefix) {
  // entries() reads the log again on each call. rfind(prefix, 0) is a starts-with test, and the
  // first matching entry wins.
  for (const std::string& e : entries())
    if (e.rfind(prefix, 0) == 0) return e;
  return "";
}

class FamiliesTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(
        vexa_InitWithOptions("DevA", VI_FALSE, VI_FALSE, "Simulate=1,DriverSetup=Model:3470", &vi),
        0);
    device.reset();
    // The log is deleted after the open, so only the test's own calls leave entries in it.
    std::remove(logPath().c_str());
  }
  // Closes the session even when the test has failed; the status is not checked.
  void TearDown() override { (void)vexa_close(vi); }
  ViSession vi = 0;
  DeviceControls device{"libvexadmf2u.so", "vexaDMF_"};
};

TEST_F(FamiliesTrace, CalStartRecordsTheResourceAndTheNewHandleButNeverThePassword) {
  // 0x2150 is replaced by the plug-in's handle, and the Return 2 entry must show that written
  // value.
  ViSession cal = 0x2150;
  ASSERT_EQ(vexa_CalStart("DevA", "secret", &cal), 0);
  // Four parameters are recorded: two dummies, the resource name and the handle pointer. The
  // password has no Param entry, and the handle's value shows up only among the returns.
  expectEntries({"GetCookie api=17 function=136 one=1 name=vexa_CalStart",
                 "Param 0 dummyerror type=14 element=8 total=8",
                 "Param 1 dummysessn type=14 element=8 total=8",
                 "Param 2 resourceName type=45 element=1 total=4 data=\"DevA\"",
                 "Param 3 newSessionHandle type=36 element=8 total=8", "EndParams 4",
                 "Return 0 dummyerror type=45 element=1 total=0",
                 "Return 1 dummysessn type=45 element=1 total=4 data=\"DevA\"",
                 "Return 2 *newSessionHandle type=35 element=4 total=4 data=" + std::to_string(cal),
                 "FuncReturn 3 (null) type=23", "EndReturns 4", "FreeCookie"});
  // No entry anywhere in the log contains the password.
  EXPECT_EQ(allText().find("secret"), std::string::npos);

  std::remove(logPath().c_str());
  // Handle 0 is refused with an invalid session, yet the call is still traced with three
  // parameters and with neither password text.
  EXPECT_EQ(vexa_CalChangePassword(0, "oldpw", "newpw"), kInvalidSession);
  const std::vector<std::string> change = entries();
  EXPECT_NE(entryStarting("EndParams 3"), "");
  EXPECT_EQ(allText().find("oldpw"), std::string::npos);
  EXPECT_EQ(allText().find("newpw"), std::string::npos);

  std::remove(logPath().c_str());
  ASSERT_EQ(vexa_CalEnd(cal, 0), 0);
  EXPECT_NE(entryStarting("EndParams 4"), "");
  // CalEnd records four parameters but only two return entries.
  EXPECT_NE(entryStarting("EndReturns 2"), "");

  // Without a handle pointer only the error text and the result are returned.
  std::remove(logPath().c_str());
  (void)vexa_CalStart("DevA", "secret", nullptr);
  // Without the handle pointer the return entries drop from four to two.
  EXPECT_NE(entryStarting("EndReturns 2"), "");
  EXPECT_EQ(allText().find("secret"), std::string::npos);
}

TEST_F(FamiliesTrace, EntryCountsOfPlainRowsWithAndWithoutASession) {
  struct Case {
    const char* what;
    ViStatus (*call)(ViSession);
    // In every case the count without a session is one less than with one, for example 10 against
    // 9 for ConfigureChannel.
    int withSession, withoutSession;
  } const cases[] = {
      {"ConfigureChannel",
       [](ViSession v) { return vexa_ConfigureChannel(v, "0", 2.0, 0.5, 1, 1.0, VI_TRUE); }, 10, 9},
      {"SendSWTrigger", [](ViSession v) { return vexa_SendSWTrigger(v); }, 4, 3},
      {"FetchWaveformMeasurementStats",
       [](ViSession v) {
         ViReal64 m, mean, sd, mn, mx;
         ViInt32 n;
         return vexa_FetchWaveformMeasurementStats(v, "0", 1, 2, &m, &mean, &sd, &mn, &mx, &n);
       },
       13, 12},
  };
  for (const Case& c : cases) {
    for (const bool session : {true, false}) {
      std::remove(logPath().c_str());
      (void)c.call(session ? vi : 0);
      const std::string expected =
          "EndParams " + std::to_string(session ? c.withSession : c.withoutSession);
      EXPECT_NE(entryStarting(expected), "") << c.what << " session=" << session;
    }
  }
}

TEST_F(FamiliesTrace, FirstElementsStayWithinTheCallersArray) {
  // All outputs set: the 8-bit first element at 2 as two bytes, nine return entries.
  ViInt8 samples[8] = {0x11, 0x22};
  ViInt32 actual = 0;
  ViReal64 x0 = 0, dx = 0, gain = 0, offset = 0;
  // samples[0] is 0x11 and samples[1] is 0x22. The 16-bit first element reads the low byte from
  // samples[0] and the high byte from samples[1], giving 0x2211 = 8721.
  ASSERT_EQ(vexa_FetchBinary8Waveform(vi, "0", 0, 8, samples, &actual, &x0, &dx, &gain, &offset),
            0);
  EXPECT_EQ(entryStarting("Return 2 "),
            "Return 2 waveformArray type=11 element=2 total=2 data=" + std::to_string(0x2211));
  EXPECT_NE(entryStarting("EndReturns 9"), "");
  std::remove(logPath().c_str());
  // With the actual-points output null, its return entry is left out, so the count falls from 9 to
  // 8 and entry 3 is *initialX.
  ASSERT_EQ(vexa_FetchBinary8Waveform(vi, "0", 0, 8, samples, nullptr, &x0, &dx, &gain, &offset),
            0);
  EXPECT_EQ(entryStarting("Return 3 ").rfind("Return 3 *initialX", 0), 0u);
  EXPECT_NE(entryStarting("EndReturns 8"), "");

  // A one-byte array: its byte and a zero, nothing beyond it read.
  std::unique_ptr<ViInt8[]> one(new ViInt8[1]);
  one[0] = 0x5A;
  std::remove(logPath().c_str());
  // With a count of 1 and a one-byte array, the value is 0x5A = 90: the byte 0x5A with a zero high
  // byte and no second byte read.
  ASSERT_EQ(vexa_FetchBinary8Waveform(vi, "0", 0, 1, one.get(), &actual, &x0, &dx, &gain, &offset),
            0);
  EXPECT_EQ(entryStarting("Return 2 "),
            "Return 2 waveformArray type=11 element=2 total=2 data=" + std::to_string(0x5A));

  // No element at all: the entry stays, with nothing to read.
  struct Empty {
    const char* entry;
    ViStatus (*call)(ViSession);
  } const empties[] = {
      {"Return 3 *distribution type=3 element=4 total=0",
       [](ViSession v) {
         ViReal64 percent = 0;
         // A static one-element array gives a valid pointer while the element count passed is 0,
         // so the expected entry has total=0.
         static ViInt32 distribution[1];
         return vexa_CalMeasureRISDistribution(v, "0", 1, &percent, 0, distribution);
       }},
      {"Return 2 waveformArray type=11 element=2 total=0",
       [](ViSession v) {
         static ViInt8 w[1];
         ViInt32 n;
         ViReal64 a, b, c, d;
         return vexa_FetchBinary8Waveform(v, "0", 0, 0, w, &n, &a, &b, &c, &d);
       }},
      {"Return 2 polynomialFitCoefficients type=17 element=4 total=0",
       [](ViSession v) {
         static ViReal32 coefficients[1];
         return vexa_CalGetFREeprom(v, -1, coefficients);
       }},
  };
  for (const Empty& e : empties) {
    std::remove(logPath().c_str());
    ASSERT_EQ(e.call(vi), 0) << e.entry;
    // The prefix is the expected text up to " type", for example "Return 3 *distribution". It
    // finds the entry, and the full expected text must then start that entry.
    const std::string prefix = std::string(e.entry).substr(0, std::string(e.entry).find(" type"));
    EXPECT_EQ(entryStarting(prefix).rfind(e.entry, 0), 0u) << entryStarting(prefix);
  }
}

TEST_F(FamiliesTrace, RegisterValueIsRecordedInItsLowTwoBytesAndPassedWhole) {
  // 0xAABBCCDD is recorded as its low two bytes, 0xCCDD = 52445, while the plug-in's call record
  // shows the whole value 2864434397.
  ASSERT_EQ(vexa_WriteRegister(vi, 4, 0x10, 0xAABBCCDDu), 0);
  EXPECT_EQ(entryStarting("Param 6 "),
            "Param 6 value type=1 element=2 total=2 data=" + std::to_string(0xCCDD));
  EXPECT_EQ(device.calls().back().args, "vi=" + std::to_string(vi) + ";size=4;offset=16;value=" +
                                            std::to_string(0xAABBCCDDu) + ";");
}

TEST_F(FamiliesTrace, PrivateDppFamilyIsNeverTraced) {
  EXPECT_EQ(vexa_RequestBaselineMonitoringEvent(vi), 0);
  EXPECT_EQ(vexa_FetchPrivateDPPTimestamps(vi, 1, 2, 3), 0);
  EXPECT_EQ(vexa_FetchPrivateDPPBinary16(
                vi, 1, 2, 3, vexa_value128{0x1111111111111111ULL, 0x2222222222222222ULL}, 7, 8, 9),
            0);
  // All three calls reached the plug-in, so the call count is 3, with the 128-bit pair passed in
  // full.
  EXPECT_EQ(device.calls().size(), 3u);
  EXPECT_EQ(device.calls().back().args,
            "vi=" + std::to_string(vi) +
                ";value1=1;value2=2;value3=3;pair1={0x1111111111111111,0x2222222222222222};"
                "integer1=7;value4=8;value5=9;");
  // The log was deleted in SetUp and no entry followed, so none of the three calls was traced.
  EXPECT_EQ(entries().size(), 0u);
}

}  // namespace

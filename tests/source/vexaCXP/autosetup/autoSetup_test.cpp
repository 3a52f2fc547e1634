// Auto-setup over a bench of simulated channels: its run, its searches and its waits, through the
// libvexa and engine bindings it is given and a clock that does not wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "FakeBench.h"
#include "source/vexaCXP/autosetup/AutoSetupCodes.h"

namespace {

using bench::AutoSetupTest;
using vexaautosetup::AutoSetupTestAccess;
namespace codes = vexaautosetup::codes;

// An attribute id in the decimal form the log prints it in.
std::string attr(ViAttr id) { return std::to_string(id); }

// An unknown product code ends the run after two reads. It records no error and takes no lock. The
// first read passes "" and logs two spaces, while the second passes null and logs "(null)".
TEST_F(AutoSetupTest, ACodeOfNoRecordEndsTheRunBeforeTheLock) {
  bench.set("", VEXA_ATTR_PRODUCT_CODE, 0x12345);
  auto autoSetup = make();
  EXPECT_EQ(autoSetup.run(), static_cast<ViStatus>(IVI_ERROR_INVALID_VALUE));
  EXPECT_EQ(bench.log,
            (std::vector<std::string>{"GetAttributeViInt32  " + attr(VEXA_ATTR_PRODUCT_CODE),
                                      "GetAttributeWithOptionsViReal64 (null) " +
                                          attr(VEXA_ATTR_INPUT_IMPEDANCE) + " 2"}));
  EXPECT_TRUE(bench.recorded.empty());
}

// No signals, so every measurement reads 0 and there is nothing to trigger on. After its search,
// each channel returns to the largest range.
TEST_F(AutoSetupTest, SilentChannelsShrinkThenSettleAtTheLargestRangeAndFallBack) {
  auto autoSetup = make();
  EXPECT_EQ(autoSetup.run(), codes::kNoTriggerSignal);
  // The model's ranges run from 0.2 to 5 V: 5, then 0.25; 0.0125 would be below 0.2.
  EXPECT_EQ(bench.lines("ConfigureVertical DevA/1"),
            (std::vector<std::string>{
                "ConfigureVertical DevA/1 5 0 1 1 1", "ConfigureVertical DevA/1 5 0 1 1 1",
                "ConfigureVertical DevA/1 0.25 0 1 1 1", "ConfigureVertical DevA/1 5 0 1 1 1"}));
  // The last nine lines: timing, the immediate trigger, then channels re-enabled and their
  // statistics cleared in reverse channel order, then the unlock.
  const std::vector<std::string> tail(bench.log.end() - 9, bench.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "ConfigureHorizontalTiming 2.5e+08 1000 50 1 1", "ConfigureTriggerImmediate",
                      "SetAttributeViBoolean DevB/0 " + attr(VEXA_ATTR_CHANNEL_ENABLED) + " 1",
                      "SetAttributeViBoolean DevA/1 " + attr(VEXA_ATTR_CHANNEL_ENABLED) + " 1",
                      "SetAttributeViBoolean DevA/0 " + attr(VEXA_ATTR_CHANNEL_ENABLED) + " 1",
                      "ClearWaveformMeasurementStats DevB/0 10000",
                      "ClearWaveformMeasurementStats DevA/1 10000",
                      "ClearWaveformMeasurementStats DevA/0 10000", "UnlockSession"}));
  // The no-trigger result is recorded once, through Ivi_SetErrorInfo.
  EXPECT_EQ(bench.recorded, std::vector<ViStatus>{codes::kNoTriggerSignal});
  // The first pause the run asks for is 150 ms.
  EXPECT_EQ(bench.sleeps.front(), 150);
}

// DevA/1 comes before DevB/0 in channel order, so it triggers even when listed second. Its trigger
// level is the midpoint of its low and high: (−0.5+1.5)/2 = 0.5 and (0+0.3)/2 = 0.15.
TEST_F(AutoSetupTest, TheLowestChannelWithASignalTriggersAtItsMidpoint) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, bench::Signal>> signals;
    std::string trigger;
    std::vector<std::string> otherRanges;
  } cases[] = {
      {"one signal",
       {{"DevA/1", {-0.5, 1.5, 1e6, 2}}},
       "ConfigureTriggerEdge DevA/1 0.5 1 1 0 0",
       {"ConfigureVertical DevA/0 5 0 1 1 1", "ConfigureVertical DevB/0 5 0 1 1 1"}},
      {"two signals",
       {{"DevB/0", {-0.1, 0.1, 1e6, 0.2}}, {"DevA/1", {0, 0.3, 1e6, 0.3}}},
       "ConfigureTriggerEdge DevA/1 0.15 1 1 0 0",
       {"ConfigureVertical DevA/0 1 0 1 1 1", "ConfigureVertical DevB/0 0.4 0 1 1 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset in place, so each case starts from the defaults and current() still points to this
    // bench.
    bench = bench::Bench();
    for (const auto& s : c.signals) bench.signals[s.first] = s.second;
    auto autoSetup = make();
    EXPECT_EQ(autoSetup.run(), VI_SUCCESS);
    // The channels without a signal take the range of the first with one, coerced to their
    // table, before the horizontal search.
    for (const std::string& line : c.otherRanges) EXPECT_TRUE(bench.logged(line)) << line;
    // 4 periods of 1 MHz at 250 MS/s: 1000 points.
    EXPECT_TRUE(bench.logged("ConfigureHorizontalTiming 2.5e+08 1000 50 1 1"));
    // The same edge trigger is configured twice.
    EXPECT_EQ(bench.lines("ConfigureTriggerEdge"),
              (std::vector<std::string>{c.trigger, c.trigger}));
    EXPECT_EQ(bench.log.back(), "UnlockSession");
    EXPECT_TRUE(bench.recorded.empty());
  }
}

TEST_F(AutoSetupTest, TheHorizontalSearchSettlesOnFourPeriodsOrFallsBack) {
  // One signal on DevA/1 (2 V peak to peak); the vertical search takes 9 acquisitions.
  constexpr int kVertical = 9;
  // With kVertical + 1, the vertical search's acquisitions and one more complete; after that, only
  // a software trigger completes one.
  const struct {
    const char* what;
    bench::Signal signal;
    int completing;  // acquisitions that complete, -1 for all
    ViStatus result;
    std::vector<std::string> expected;  // in this order among the log
  } cases[] = {
      {"a final acquisition that needs a trigger",
       {-0.5, 1.5, 1e6, 2},
       kVertical + 1,
       VI_SUCCESS,
       {"ConfigureHorizontalTiming 2.5e+08 1000 50 1 1", "SendSoftwareTriggerEdge 2",
        "ConfigureTriggerImmediate", "ClearWaveformMeasurementStats DevB/0 10000"}},
      {"a frequency below 1 Hz counts as 1 Hz",
       {-0.5, 1.5, 0.5, 2},
       -1,
       VI_SUCCESS,
       {"ConfigureHorizontalTiming 2.5e+08 16384 50 1 1",
        "ConfigureHorizontalTiming 2.5e+06 16384 50 1 1",
        "ConfigureHorizontalTiming 50000 2000 50 1 1", "ConfigureTriggerEdge DevA/1 0.5 1 1 0 0"}},
      {"a frequency that is not a number counts as 1 Hz",
       {-0.5, 1.5, std::numeric_limits<double>::quiet_NaN(), 2},
       -1,
       VI_SUCCESS,
       {"ConfigureHorizontalTiming 50000 2000 50 1 1", "ConfigureTriggerEdge DevA/1 0.5 1 1 0 0"}},
      {"an amplitude too small to trigger on",
       {-0.5, 1.5, 1e6, 0.01},
       -1,
       codes::kNoTriggerSignal,
       {"ConfigureHorizontalTiming 2.5e+08 1000 50 1 1", "ConfigureTriggerImmediate"}},
  };
  // Every case sets triggerCompletes, so any acquisition left incomplete can still be finished by
  // a software trigger.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bench = bench::Bench();
    bench.signals["DevA/1"] = c.signal;
    bench.completing = c.completing;
    bench.triggerCompletes = true;
    bench.statusCost = 1;  // each status query takes a millisecond of its own
    auto autoSetup = make();
    EXPECT_EQ(autoSetup.run(), c.result);
    // Each expected line is searched for from the previous match onward, so the order is checked
    // as well as the presence. After one miss, every later line misses too.
    auto at = bench.log.begin();
    for (const std::string& line : c.expected) {
      at = std::find(at, bench.log.end(), line);
      EXPECT_NE(at, bench.log.end()) << line;
    }
  }
}

// The clock's refusal is cleared once with Ivi_ClearErrorInfo, and the run still gets as far as
// the immediate trigger.
TEST_F(AutoSetupTest, TheClockRefusalIsClearedAndTheRunGoesOn) {
  bench.answers["ConfigureClock"] = codes::kNotSupportedInMultiInstrumentSession;
  auto autoSetup = make();
  EXPECT_EQ(autoSetup.run(), codes::kNoTriggerSignal);
  EXPECT_EQ(bench.cleared, 1);
  EXPECT_TRUE(bench.logged("ConfigureTriggerImmediate"));
}

// Each of these failures ends the run with its own status, and the lock is released exactly once,
// as the last call.
TEST_F(AutoSetupTest, AnErrorEndsTheRunAndTheLockIsReleased) {
  const ViStatus kFailure = static_cast<ViStatus>(0xBFFA1234u);
  const char* failing[] = {"Abort",
                           "ConfigureAcquisition",
                           "ConfigureClock",
                           "ResetAttribute",
                           "ConfigureVertical",
                           "FetchMeasurement",
                           "ConfigureHorizontalTiming",
                           "ClearWaveformMeasurementStats"};
  for (const char* function : failing) {
    SCOPED_TRACE(function);
    bench = bench::Bench();
    bench.answers[function] = kFailure;
    auto autoSetup = make();
    EXPECT_EQ(autoSetup.run(), kFailure);
    EXPECT_EQ(bench.log.back(), "UnlockSession");
    EXPECT_EQ(bench.lines("UnlockSession").size(), 1u);
  }
  // When the lock itself fails, nothing is unlocked.
  bench = bench::Bench();
  bench.answers["LockSession"] = kFailure;
  auto autoSetup = make();
  EXPECT_EQ(autoSetup.run(), kFailure);
  EXPECT_TRUE(bench.lines("UnlockSession").empty());
}

// Only an invalid-handle answer from libvexa's unlock is followed by the engine's own unlock.
// Either way, the run's result stays the no-trigger code.
TEST_F(AutoSetupTest, AnUnlockThatCannotReachTheSessionReleasesTheEngineLock) {
  const struct {
    ViStatus unlock;
    std::vector<std::string> tail;
  } cases[] = {
      // libvexa no longer knows the handle: another thread is closing the session.
      {static_cast<ViStatus>(IVI_ERROR_INVALID_SESSION_HANDLE),
       {"UnlockSession", "Ivi_UnlockSession"}},
      {static_cast<ViStatus>(0xBFFA1234u),
       {"ClearWaveformMeasurementStats DevA/0 10000", "UnlockSession"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unlock);
    bench = bench::Bench();
    bench.answers["UnlockSession"] = c.unlock;
    auto autoSetup = make();
    EXPECT_EQ(autoSetup.run(), codes::kNoTriggerSignal);
    EXPECT_EQ(std::vector<std::string>(bench.log.end() - 2, bench.log.end()), c.tail);
  }
}

// Only the call that sets the RIS average count to 4 on the session fails, because the answer is
// keyed by that whole line. The run returns that status after setting DevA/0's maximum input
// frequency to -1.
TEST_F(AutoSetupTest, RisIsRefusedByTheSessionAndTheLockIsReleased) {
  bench.set("", VEXA_ATTR_ENABLE_RIS_IN_AUTO_SETUP, 1);
  bench.answers["SetAttributeViInt32 (null) " + attr(VEXA_ATTR_RIS_NUM_AVG) + " 4"] =
      static_cast<ViStatus>(0xBFFA0012u);
  bench.signals["DevA/0"] = {-1, 1, 1e6, 2};
  auto autoSetup = make();
  EXPECT_EQ(autoSetup.run(), static_cast<ViStatus>(0xBFFA0012u));
  EXPECT_TRUE(
      bench.logged("SetAttributeViReal64 DevA/0 " + attr(VEXA_ATTR_MAX_INPUT_FREQUENCY) + " -1"));
  EXPECT_EQ(bench.log.back(), "UnlockSession");
}

// A warning from Abort does not stop the run; a run that otherwise succeeds returns it.
TEST_F(AutoSetupTest, AWarningIsKeptAndReturned) {
  const ViStatus kWarning = static_cast<ViStatus>(0x3FFA1111u);
  bench.answers["Abort"] = kWarning;
  bench.signals["DevA/0"] = {-1, 1, 1e6, 2};
  auto autoSetup = make();
  EXPECT_EQ(autoSetup.run(), kWarning);
}

// The first reset goes through a null channel, and the rest through "", as their log spacing
// shows. The no-tables code is recorded once, and the lock is still released.
TEST_F(AutoSetupTest, RecordsPickTheirTablesByImpedanceAndTheirResets) {
  // A channel at another impedance on a model without such tables.
  bench.set("", VEXA_ATTR_PRODUCT_CODE, bench::codeOf("3490"));
  bench.set("DevA/1", VEXA_ATTR_INPUT_IMPEDANCE, 1e6);
  auto first = make();
  EXPECT_EQ(first.run(), codes::kNoTablesForImpedance);
  EXPECT_EQ(bench.recorded, std::vector<ViStatus>{codes::kNoTablesForImpedance});
  EXPECT_EQ(bench.lines("ResetAttribute "),
            (std::vector<std::string>{
                "ResetAttribute (null) " + attr(VEXA_ATTR_HORZ_NUM_RECORDS),
                "ResetAttribute  " + attr(VEXA_ATTR_MIN_SAMPLE_RATE),
                "ResetAttribute  " + attr(VEXA_ATTR_HORZ_MIN_NUM_PTS),
                "ResetAttribute  " + attr(VEXA_ATTR_HORZ_TIME_PER_RECORD),
                "ResetAttribute  " + attr(VEXA_ATTR_MAX_INPUT_FREQUENCY),
                "ResetAttribute  " + attr(VEXA_ATTR_ENABLE_TIME_INTERLEAVED_SAMPLING)}));
  EXPECT_EQ(bench.log.back(), "UnlockSession");
}

// The last 3660 row searches twice. Before the second search, DevA/0 is set to 1e6 ohms, and each
// search pauses once. The row resets coupling, range and impedance, but not the maximum input
// frequency.
TEST_F(AutoSetupTest, TheRetryCodesSearchAgainAtHighImpedance) {
  bench.set("", VEXA_ATTR_PRODUCT_CODE, bench::codeOf("3660", true));
  auto autoSetup = make();
  EXPECT_EQ(autoSetup.run(), codes::kNoTriggerSignal);
  EXPECT_TRUE(bench.lines("ResetAttribute  " + attr(VEXA_ATTR_MAX_INPUT_FREQUENCY)).empty());
  EXPECT_EQ(bench.lines("SetAttributeViReal64 DevA/0 " + attr(VEXA_ATTR_INPUT_IMPEDANCE)),
            (std::vector<std::string>{"SetAttributeViReal64 DevA/0 " +
                                      attr(VEXA_ATTR_INPUT_IMPEDANCE) + " 1e+06"}));
  EXPECT_EQ(bench.sleeps.size(), 2u);  // one settling pause per search
  for (ViAttr id :
       {VEXA_ATTR_VERTICAL_COUPLING, VEXA_ATTR_VERTICAL_RANGE, VEXA_ATTR_INPUT_IMPEDANCE}) {
    EXPECT_TRUE(bench.logged("ResetAttribute  " + attr(id))) << id;
  }
  // The other rows of the same models search once.
  bench = bench::Bench();
  bench.set("", VEXA_ATTR_PRODUCT_CODE, bench::codeOf("3660"));
  auto once = make();
  EXPECT_EQ(once.run(), codes::kNoTriggerSignal);
  EXPECT_TRUE(
      bench.lines("SetAttributeViReal64 DevA/0 " + attr(VEXA_ATTR_INPUT_IMPEDANCE)).empty());
  EXPECT_TRUE(bench.logged("ResetAttribute  " + attr(VEXA_ATTR_MAX_INPUT_FREQUENCY)));
}

// Even when the acquisition never completes and the minimum rate is 0, NaN, negative, infinite,
// huge or tiny, each wait ends exactly at its 2000 ms timeout. Every sleep in those waits is
// positive.
TEST_F(AutoSetupTest, WaitsEndAtTheirTimeoutWhateverTheRate) {
  bench.complete = false;
  auto autoSetup = make();
  ASSERT_EQ(AutoSetupTestAccess::select(autoSetup, bench::codeOf("3620R (4CH)")), VI_SUCCESS);
  ViBoolean done = VI_TRUE;
  // Timeout 0: not done, and the acquisition is not even asked.
  EXPECT_EQ(AutoSetupTestAccess::wait(autoSetup, 0, done, 100), VI_SUCCESS);
  EXPECT_EQ(done, VI_FALSE);
  EXPECT_TRUE(bench.sleeps.empty());
  EXPECT_EQ(bench.now, 0);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double minRate : {0.0, nan, -5.0, inf, 1e4, 1e-300}) {
    SCOPED_TRACE(minRate);
    bench.sleeps.clear();
    bench.now = 0;
    bench.set("", VEXA_ATTR_MIN_SAMPLE_RATE, minRate);
    done = VI_TRUE;
    EXPECT_EQ(AutoSetupTestAccess::wait(autoSetup, 2000, done, 1000), VI_SUCCESS);
    EXPECT_EQ(done, VI_FALSE);
    EXPECT_EQ(bench.now, 2000);  // never past the timeout
    for (std::int64_t nap : bench.sleeps) EXPECT_GT(nap, 0);
  }
  // Points done count as completion.
  bench.set("", VEXA_ATTR_POINTS_DONE, 1000);
  EXPECT_EQ(AutoSetupTestAccess::wait(autoSetup, 2000, done, 1000), VI_SUCCESS);
  EXPECT_EQ(done, VI_TRUE);
}

TEST_F(AutoSetupTest, WaitsSleepFor90PercentOfTheEstimate) {
  bench.complete = false;
  bench.set("", VEXA_ATTR_MIN_SAMPLE_RATE, 1e4);
  bench.set("", VEXA_ATTR_HORZ_MIN_NUM_PTS, 100);
  auto autoSetup = make();
  ViBoolean done = VI_FALSE;
  // (900 points + 1 record of 100) at 10 kS/s: 100 ms, of which 90 ms; then 90 again; then the
  // 20 ms left.
  EXPECT_EQ(AutoSetupTestAccess::wait(autoSetup, 200, done, 900), VI_SUCCESS);
  // Sleeps of 90 + 90 + 20 make the 200 ms timeout; the last sleep is cut to the time that is
  // left.
  EXPECT_EQ(bench.sleeps, (std::vector<std::int64_t>{90, 90, 20}));
}

TEST_F(AutoSetupTest, WaitsSleepAtLeastAMillisecond) {
  // 1100 samples at these rates take far less than 1 ms: the estimate truncates to 0, and there
  // is no poll interval to wait for.
  const struct {
    const char* what;
    double minRate;
  } cases[] = {{"below the real-time rate: no poll interval is read", 2e8},
               {"above the real-time rate, with a poll interval of 0", 1e9}};
  // With the poll interval at 0 and an estimate that truncates to 0 ms, each sleep is still raised
  // to at least 1 ms.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bench = bench::Bench();
    bench.complete = false;
    bench.statusCost = 1;  // time goes on even when a poll does not sleep
    bench.set("", VEXA_ATTR_POLL_INTERVAL, 0);
    bench.set("", VEXA_ATTR_MIN_SAMPLE_RATE, c.minRate);
    bench.set("", VEXA_ATTR_HORZ_MIN_NUM_PTS, 100);
    auto autoSetup = make();
    ViBoolean done = VI_TRUE;
    EXPECT_EQ(AutoSetupTestAccess::wait(autoSetup, 20, done, 1000), VI_SUCCESS);
    EXPECT_EQ(done, VI_FALSE);
    ASSERT_FALSE(bench.sleeps.empty());
    for (std::int64_t nap : bench.sleeps) EXPECT_GE(nap, 1);
  }
}

TEST_F(AutoSetupTest, ARangeThatCannotShrinkEndsTheVerticalSearch) {
  // Each case would search for ever if its channel never settled: after 30 acquisitions the bench
  // stops completing them, so such a search ends in a timeout instead of hanging the test.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The cases break the range step with a probe attenuation of NaN or infinity, or with a NaN high
  // measurement.
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    double attenuation;
    bench::Signal signal;
  } cases[] = {
      {"a probe attenuation that is not a number", nan, {}},
      {"an infinite probe attenuation", inf, {}},
      {"a highest voltage that is not a number", 1, {0, nan, 1e6, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bench = bench::Bench();
    bench.set("DevA/0", VEXA_ATTR_PROBE_ATTENUATION, c.attenuation);
    bench.signals["DevA/0"] = c.signal;
    bench.completing = 30;
    auto autoSetup = make();
    // The range, or the measurement, has no entry in the model's table: the engine's answer.
    EXPECT_EQ(autoSetup.run(), static_cast<ViStatus>(IVI_ERROR_INVALID_VALUE));
    // At most nine initiates happen before the engine's refusal ends the search.
    EXPECT_LE(bench.lines("InitiateAcquisition").size(), 9u);  // three rounds at most
    EXPECT_EQ(bench.log.back(), "UnlockSession");
  }
}

// With sample mode 1, forcing a trigger aborts the acquisition and sends no software trigger.
TEST_F(AutoSetupTest, AForcedTriggerAbortsOrWaits) {
  auto autoSetup = make();
  bench.set("", VEXA_ATTR_SAMPLE_MODE, 1);
  EXPECT_EQ(AutoSetupTestAccess::forceTrigger(autoSetup, 1000), VI_SUCCESS);
  EXPECT_EQ(bench.lines("Abort"), std::vector<std::string>{"Abort"});
  EXPECT_TRUE(bench.lines("SendSoftwareTriggerEdge").empty());

  // With sample mode 0 and an acquisition that never completes, forcing a trigger sends one
  // software trigger and then waits. That wait ends at 5000 ms with the max-time code, which is
  // also recorded.
  bench.set("", VEXA_ATTR_SAMPLE_MODE, 0);
  bench.complete = false;
  bench.set("", VEXA_ATTR_MIN_SAMPLE_RATE, 1e4);
  EXPECT_EQ(AutoSetupTestAccess::forceTrigger(autoSetup, 1000), codes::kMaxTimeExceeded);
  EXPECT_EQ(bench.lines("SendSoftwareTriggerEdge"),
            std::vector<std::string>{"SendSoftwareTriggerEdge 2"});
  EXPECT_EQ(bench.now, 5000);  // the wait is at least 5 s
  EXPECT_EQ(bench.recorded, std::vector<ViStatus>{codes::kMaxTimeExceeded});
}

}  // namespace

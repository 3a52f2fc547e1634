// Measurements of a two-instrument session through libvexa's public C interface: scalar results
// come back record-major after the children's statuses are merged, two-channel measurement
// functions are refused before any child fetch, the processing controls reach the instruments
// that own the channels.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "FetchSession.h"

namespace {

using namespace fetche2e;

// Three records, so that record-major and channel-major layouts of two channels put different
// values at most indices; with one record they would agree.
constexpr ViReal64 kMeasureTimeout = 5.0;
constexpr ViInt32 kVrms = VEXA_SIM_MEAS_VRMS;
constexpr ViInt32 kRecords = 3;

// The root mean square of record r of a channel over the record length.
double vrms(const Channel& c, int record) {
  // The sum runs over all 1050 samples of the record, squares each formula sample, then takes the
  // root of the mean.
  double sum = 0;
  for (long long k = 0; k < kRecordLength; ++k) sum += sample(c, record, k) * sample(c, record, k);
  return std::sqrt(sum / kRecordLength);
}

using Measurements = Sim2Fetch;

// With two channels the result holds one value per channel and record, record-major: index 2r for
// DevA/0 and 2r + 1 for DevB/0.
TEST_F(Measurements, FetchMeasurementComesBackRecordMajorWithTheFormulasValues) {
  open(kRecords);
  std::vector<double> result(2 * kRecords, kUntouched);
  ASSERT_EQ(VI_SUCCESS,
            vexa_FetchMeasurement(vi, "DevA/0,DevB/0", kMeasureTimeout, kVrms, result.data()))
      << errorText();
  // For example, r = 1 reads result[2] as DevA/0's record 1 and result[3] as DevB/0's record 1.
  for (int r = 0; r < kRecords; ++r) {
    EXPECT_NEAR(result[2 * r], vrms(kA0, r), 1e-9) << "record " << r;
    EXPECT_NEAR(result[2 * r + 1], vrms(kB0, r), 1e-9) << "record " << r;
  }
  // The records differ, so the order above is the records' own.
  EXPECT_GT(std::fabs(vrms(kA0, 0) - vrms(kA0, 1)), 1e-6);
  // The two listed channels belong to two instruments, so one child measurement call is expected
  // from each.
  EXPECT_EQ(callsSinceMark("FetchMeasurement").size(), 2U);
}

// When DevB's child fails, the status is DevB's error and the error text names DevB.
TEST_F(Measurements, AFailingChildLeavesTheResultsChannelMajor) {
  digitizer.setStatus("DevB", "FetchMeasurement", kChildFailure);
  open(kRecords);
  std::vector<double> result(2 * kRecords, kUntouched);
  EXPECT_EQ(kChildFailure,
            vexa_FetchMeasurement(vi, "DevA/0,DevB/0", kMeasureTimeout, kVrms, result.data()));
  // The reorder is skipped: DevA/0's three records sit at indices 0 to 2, and DevB/0's slots at 3
  // to 5 keep the marker. For r = 2, result[2] is DevA/0's record 2 and result[5] is untouched.
  for (int r = 0; r < kRecords; ++r) {
    EXPECT_NEAR(result[r], vrms(kA0, r), 1e-9) << "record " << r;
    EXPECT_EQ(result[kRecords + r], kUntouched) << "record " << r;
  }
  const std::string text = errorText();
  EXPECT_NE(text.find("DevB"), std::string::npos) << text;
}

// Each of the six arrays is checked at the same record-major index. Every statistic covers one
// measurement (the count is 1), so the mean, minimum and maximum equal the result and the
// deviation is 0.
TEST_F(Measurements, StatisticsComeBackRecordMajorInEveryArray) {
  open(kRecords);
  const std::size_t n = 2 * kRecords;
  // The marker in stdev makes the exact 0.0 check show that the element was written.
  std::vector<double> result(n), mean(n), stdev(n, kUntouched), min(n), max(n);
  std::vector<ViInt32> numInStats(n);
  ASSERT_EQ(VI_SUCCESS, vexa_FetchMeasurementStats(vi, "DevB/0,DevA/1", kMeasureTimeout, kVrms,
                                                   result.data(), mean.data(), stdev.data(),
                                                   min.data(), max.data(), numInStats.data()))
      << errorText();
  for (int r = 0; r < kRecords; ++r) {
    for (int i = 0; i < 2; ++i) {
      // Here i = 0 is DevB/0 and i = 1 is DevA/1, the list's order.
      const std::size_t at = static_cast<std::size_t>(2 * r + i);
      const double expected = vrms(i == 0 ? kB0 : kA1, r);
      EXPECT_NEAR(result[at], expected, 1e-9) << at;
      EXPECT_NEAR(mean[at], expected, 1e-9) << at;
      EXPECT_NEAR(min[at], expected, 1e-9) << at;
      EXPECT_NEAR(max[at], expected, 1e-9) << at;
      EXPECT_EQ(stdev[at], 0.0) << at;
      EXPECT_EQ(numInStats[at], 1) << at;
    }
  }
}

// Function 1013 is expected to return the channel's own first samples, so each block of kSize
// elements shows its channel and record.
TEST_F(Measurements, ArrayMeasurementComesBackRecordMajor) {
  constexpr ViInt32 kSize = 3;
  open(2);
  std::vector<double> wfm(4 * kSize, kUntouched);
  std::vector<vexa_wfmInfo> info(4);
  ASSERT_EQ(VI_SUCCESS, vexa_FetchArrayMeasurement(vi, "DevA/1,DevB/0", kMeasureTimeout, 1013,
                                                   kSize, wfm.data(), info.data()))
      << errorText();
  // Two records of two channels make four blocks; block b belongs to record b / 2, so blocks 0 and
  // 1 are record 0 and blocks 2 and 3 are record 1.
  const Channel order[] = {kA1, kB0, kA1, kB0};
  for (int b = 0; b < 4; ++b) {
    for (int k = 0; k < kSize; ++k) {
      EXPECT_NEAR(wfm[static_cast<std::size_t>(b * kSize + k)], sample(order[b], b / 2, k), 1e-12)
          << "block " << b << " k " << k;
    }
    EXPECT_EQ(info[static_cast<std::size_t>(b)].actualSamples, kSize);
  }
}

// The two-channel functions are refused before any child fetch, with the function as the invalid
// value; the read form has initiated on every instrument by then.
TEST_F(Measurements, TwoChannelFunctionsAreRefusedBeforeAnyChildFetch) {
  open(1);
  // Only a is filled with the marker, since a[0] is the element checked for being left untouched.
  std::vector<double> a(2, kUntouched), b(2), c(2), d(2), e(2);
  std::vector<ViInt32> f(2);
  std::vector<vexa_wfmInfo> info(2);
  const char* list = "DevA/0,DevB/0";
  struct Operation {
    const char* name;
    std::function<ViStatus(ViInt32)> call;
  };
  const Operation operations[] = {
      {"FetchMeasurement",
       [&](ViInt32 fn) { return vexa_FetchMeasurement(vi, list, kMeasureTimeout, fn, a.data()); }},
      {"ReadMeasurement",
       [&](ViInt32 fn) { return vexa_ReadMeasurement(vi, list, kMeasureTimeout, fn, a.data()); }},
      {"FetchMeasurementStats",
       [&](ViInt32 fn) {
         return vexa_FetchMeasurementStats(vi, list, kMeasureTimeout, fn, a.data(), b.data(),
                                           c.data(), d.data(), e.data(), f.data());
       }},
      {"FetchArrayMeasurement",
       [&](ViInt32 fn) {
         return vexa_FetchArrayMeasurement(vi, list, kMeasureTimeout, fn, 1, a.data(), info.data());
       }},
  };
  for (const Operation& operation : operations) {
    // Each function is tried through each of the four operations.
    for (ViInt32 fn : {1014, 1018, 4012, 4013, 4014, 4015}) {
      SCOPED_TRACE(std::string(operation.name) + " " + std::to_string(fn));
      // The mark is moved before each call, so the log checked holds only this call's child calls.
      mark = digitizer.callCount();
      EXPECT_EQ(kTwoChannelMeasurement, operation.call(fn));
      const std::string text = errorText();
      EXPECT_NE(text.find(std::to_string(fn)), std::string::npos) << text;
      std::vector<std::string> fetched, initiated;
      for (const DigitizerCall& call : callsSinceMark()) {
        // Any child call whose name contains Fetch or Measurement counts as a fetch.
        if (call.function.find("Fetch") != std::string::npos ||
            call.function.find("Measurement") != std::string::npos) {
          fetched.push_back(call.resource + ":" + call.function);
        }
        if (call.function == "InitiateAcquisition") initiated.push_back(call.resource);
      }
      // The streamed message is only evaluated when the expectation fails, so front() is never
      // reached on an empty vector.
      EXPECT_TRUE(fetched.empty()) << fetched.front();
      std::sort(initiated.begin(), initiated.end());
      // Only the read form initiates. The names are sorted first because the order of the
      // initiates is not checked.
      const bool reads = std::string(operation.name) == "ReadMeasurement";
      const std::vector<std::string> expected =
          reads ? std::vector<std::string>{"DevA", "DevB"} : std::vector<std::string>{};
      EXPECT_EQ(initiated, expected);
      EXPECT_EQ(a[0], kUntouched);
    }
  }
}

// The neighbours of the refused functions reach the instruments: the digitizer knows no such scalar
// function and answers 0xBFFA0010, and takes any array function.
TEST_F(Measurements, NeighbouringFunctionsReachTheInstruments) {
  open(1);
  std::vector<double> result(2);
  std::vector<vexa_wfmInfo> info(2);
  for (ViInt32 fn : {1013, 1015, 4011, 4016}) {
    SCOPED_TRACE(fn);
    mark = digitizer.callCount();
    EXPECT_EQ(kInvalidValue,
              vexa_FetchMeasurement(vi, "DevA/0,DevB/0", kMeasureTimeout, fn, result.data()));
    // Each instrument received the function unchanged.
    std::vector<std::string> received;
    const auto callAt = digitizerControl<vexa_device_callAt_fn>("callAt");
    // The call log is read by index, from the mark up to the current count, and each entry's
    // function name and argument text are copied into the local buffers.
    for (int i = static_cast<int>(mark); i < static_cast<int>(digitizer.callCount()); ++i) {
      char name[64], args[512];
      ASSERT_EQ(0, callAt(i, name, sizeof name, args, sizeof args));
      if (std::string(name) != "FetchMeasurement") continue;
      const std::string text(args);
      const std::string key = "scalarMeasFunction=";
      const std::size_t at = text.find(key);
      ASSERT_NE(at, std::string::npos) << text;
      // The value is the text between the key and the next ';'. For example,
      // "scalarMeasFunction=1015;" yields "1015".
      received.push_back(text.substr(at + key.size(), text.find(';', at) - at - key.size()));
    }
    // One FetchMeasurement arrives per instrument, each carrying the caller's function number as
    // given.
    EXPECT_EQ(received, std::vector<std::string>(2, std::to_string(fn)));
    // The array form of the same numbers succeeds on both instruments.
    EXPECT_EQ(VI_SUCCESS, vexa_FetchArrayMeasurement(vi, "DevA/0,DevB/0", kMeasureTimeout, fn, 1,
                                                     result.data(), info.data()))
        << errorText();
  }
}

// A processing control reaches every instrument that owns a listed channel once, with its own
// names of its channels; the digitizer adds no waveform processing (0xBFFA0011) and clearing it
// succeeds.
TEST_F(Measurements, ProcessingControlsReachTheOwningInstrumentsOnce) {
  constexpr ViStatus kNotSupported = static_cast<ViStatus>(0xBFFA0011u);
  open(1);
  // DevB's channels 1 and 2 are listed around DevA/0, yet each instrument is expected to get one
  // call, with its channels in its own names: "0" for DevA and "1,2" for DevB.
  const char* list = "DevB/1,DevA/0,DevB/2";
  struct Case {
    const char* function;
    std::function<ViStatus()> call;
    ViStatus status;
  };
  const Case cases[] = {
      {"ClearWaveformMeasurementStats",
       [&] { return vexa_ClearWaveformMeasurementStats(vi, list, VEXA_SIM_MEAS_ALL_STATISTICS); },
       VI_SUCCESS},
      {"AddWaveformProcessing", [&] { return vexa_AddWaveformProcessing(vi, list, 1); },
       kNotSupported},
      {"ClearWaveformProcessing", [&] { return vexa_ClearWaveformProcessing(vi, list); },
       VI_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    mark = digitizer.callCount();
    EXPECT_EQ(c.status, c.call());
    if (c.status != VI_SUCCESS) errorText();
    std::vector<std::string> called;
    for (const DigitizerCall& call : callsSinceMark(c.function)) {
      called.push_back(call.resource + ":" + call.channel);
    }
    // The calls run at once: their order in the log is any.
    std::sort(called.begin(), called.end());
    // The entries pair each resource with the channel string it received.
    EXPECT_EQ(called, (std::vector<std::string>{"DevA:0", "DevB:1,2"}));
  }
}

}  // namespace

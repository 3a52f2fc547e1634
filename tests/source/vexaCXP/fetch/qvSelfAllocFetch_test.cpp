// The self-allocating fetches into host arrays, over a small session that reports a record length,
// a waveform count and per-waveform sample counts, and fills each waveform with its number.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "qvhost_standin.h"
#include "source/vexaCXP/fetch/qvGenericFetchTyped.h"

namespace {

using vexacxp::QVArrayHandle;
using vexacxp::QVWaveformInfoCluster;

// Session for the self-allocating fetches: its record length, its waveform count (the size of
// actual) and its interleave factor are all settable, and each typed fetch goes through fill.
struct FakeSession {
  ViInt32 recordLength = 1000;
  std::vector<ViInt32> actual{1000};
  ViInt32 factor = 1;
  bool failAfterFirst = false;
  int fetches = 0;
  // The n passed to the last fetch, left at -1 until a fetch runs; it shows which count the caller
  // actually requested.
  ViInt32 fetchedCount = -1;

  ViInt32 ActualRecordLength(ViInt32* length) {
    *length = recordLength;
    return 0;
  }
  ViInt32 ActualNumWfms(ViConstString, ViInt32* n) {
    *n = static_cast<ViInt32>(actual.size());
    return 0;
  }
  ViInt32 getFetchInterleaveFactor(ViInt32) { return factor; }

  // Each row is n * factor wide and row w starts at w * n * factor; it writes min(actual[w], n) *
  // factor copies of w + 1, and throws at the second waveform when failAfterFirst is set.
  template <class T>
  ViInt32 fill(ViInt32 n, T* data, vexa_wfmInfo* info) {
    ++fetches;
    fetchedCount = n;
    for (std::size_t w = 0; w < actual.size(); ++w) {
      if (failAfterFirst && w == 1) throw std::runtime_error("child failed");
      info[w].actualSamples = actual[w];
      info[w].xIncrement = 1e-9;
      const auto samples = static_cast<std::size_t>(std::min(actual[w], n) * factor);
      for (std::size_t i = 0; i < samples; ++i)
        data[w * static_cast<std::size_t>(n * factor) + i] = T(static_cast<int>(w + 1));
    }
    return 0;
  }
  ViInt32 Fetch(ViConstString, ViReal64, ViInt32 n, ViReal64* d, vexa_wfmInfo* i) {
    return fill(n, d, i);
  }
  ViInt32 FetchBinary8(ViConstString, ViReal64, ViInt32 n, ViInt8* d, vexa_wfmInfo* i) {
    return fill(n, d, i);
  }
  ViInt32 FetchBinary16(ViConstString, ViReal64, ViInt32 n, ViInt16* d, vexa_wfmInfo* i) {
    return fill(n, d, i);
  }
  ViInt32 FetchBinary32(ViConstString, ViReal64, ViInt32 n, ViInt32* d, vexa_wfmInfo* i) {
    return fill(n, d, i);
  }
  ViInt32 FetchComplex(ViConstString, ViReal64, ViInt32, ZUComplexNumber_struct*, vexa_wfmInfo*) {
    ++fetches;
    return 0;
  }
  ViInt32 FetchComplexBinary16(ViConstString, ViReal64, ViInt32, ZUComplexI16_struct*,
                               vexa_wfmInfo*) {
    ++fetches;
    return 0;
  }
};

// Returns the zuerr code and message, or 0 and an empty message when no zuerr exception is raised.
template <class F>
std::pair<ViStatus, std::string> selfAllocStatusOf(F call) {
  try {
    call();
  } catch (const zuerr::Exception& e) {
    return {e.status.code, e.what()};
  }
  return {0, ""};
}

class QVSelfAllocFetch : public ::testing::Test {
 protected:
  void SetUp() override { QVHostReset(); }
  void TearDown() override { QVHostReset(); }
  FakeSession session;
};

// A request of -1, of 10^9 or of 1000 fetches 1000 samples, the record length, and the third
// logged host call grows the 8-byte block to 8008.
TEST_F(QVSelfAllocFetch, OneWaveformGrowsTheArrayAndWritesItsInformation) {
  for (ViInt32 requested : {-1, 1000000000, 1000}) {
    // Resetting the host inside the loop makes the new block #1 again and restarts the log
    // indexes.
    QVHostReset();
    void** h = DSNewHClr(8);
    QVWaveformInfoCluster info{};
    vexacxp::qvGenericFetchSelfAllocOf<1>(session, "DevA/0", 5.0, requested, 8, &info, h);
    EXPECT_EQ(std::string(QVHostLogEntry(2)), "DSSetHandleSize(#1, 8008) = 0") << requested;
    auto data = reinterpret_cast<QVArrayHandle<double, 1>>(h);
    EXPECT_EQ(vexacxp::qvDimensions(data)[0], 1000);
    EXPECT_EQ(vexacxp::qvElements(data)[999], 1.0);
    EXPECT_EQ(info.actualSamples, 1000);
    EXPECT_EQ(info.xIncrement, 1e-9);
    EXPECT_EQ(session.fetchedCount, 1000);
  }
}

// All six cases are refused before any fetch and leave the caller's information record at 55; for
// the negative count and the two-record cases, the array's first dimension, preset to 7, is also
// cleared to 0.
TEST_F(QVSelfAllocFetch, RefusalsComeBeforeAnyFetch) {
  struct Case {
    const char* name;
    int dimensions;
    ViInt32 numSamples, dataType;
    std::vector<ViInt32> actual;
    ViStatus code;
    const char* text;
  };
  const Case cases[] = {
      {"negative count",
       1,
       -2,
       8,
       {1000},
       static_cast<ViStatus>(0xBFFA000F),
       "VEXA_elaboration_INVALID_NUM_SAMPLES"},
      {"two records", 1, 1000, 8, {1000, 1000}, static_cast<ViStatus>(0xBFFA402B), ""},
      {"1002", 1, 1000, 1002, {1000}, static_cast<ViStatus>(0xBFFA8BF3), "function not supported"},
      {"1000 multi",
       2,
       1000,
       1000,
       {1000},
       static_cast<ViStatus>(0xBFFA8BF3),
       "function not supported"},
      {"5", 1, 1000, 5, {1000}, static_cast<ViStatus>(0xBFFA4001), "unknown data type"},
      {"0x10008", 2, 1000, 0x10008, {1000}, static_cast<ViStatus>(0xBFFA4001), ""},
  };
  for (const Case& c : cases) {
    QVHostReset();
    session.actual = c.actual;
    session.fetches = 0;
    void** h = DSNewHClr(16);
    // The first dimension is set to 7 so that clearing the array can be seen.
    static_cast<std::int32_t*>(*h)[0] = 7;
    QVWaveformInfoCluster info{};
    info.actualSamples = 55;
    void** infos = DSNewHClr(8);
    const auto [code, text] = selfAllocStatusOf([&] {
      if (c.dimensions == 1) {
        vexacxp::qvGenericFetchSelfAllocOf<1>(session, "DevA/0", 5.0, c.numSamples, c.dataType,
                                              &info, h);
      } else {
        vexacxp::qvGenericFetchSelfAllocOf<2>(session, "DevA/0", 5.0, c.numSamples, c.dataType,
                                              infos, h);
      }
    });
    EXPECT_EQ(code, c.code) << c.name;
    // The message must contain the expected text; when that text is empty, it must also not
    // contain the word "comment".
    EXPECT_NE(text.find(c.text), std::string::npos) << c.name << ": " << text;
    if (std::string(c.text).empty()) {
      EXPECT_EQ(text.find("comment"), std::string::npos) << c.name << ": " << text;
    }
    EXPECT_EQ(session.fetches, 0) << c.name;
    EXPECT_EQ(info.actualSamples, 55) << c.name;
    if (c.code == static_cast<ViStatus>(0xBFFA402B) ||
        c.code == static_cast<ViStatus>(0xBFFA000F)) {
      EXPECT_EQ(static_cast<std::int32_t*>(*h)[0], 0) << c.name;
    }
  }
}

// Three waveforms of 800, 600 and 0 samples are fetched into rows of 1000, so the block grows to 8
// + 3000 * 8 bytes; then the dimensions become 2 by 800 and the rows are packed to width 800.
TEST_F(QVSelfAllocFetch, SeveralWaveformsArePackedToTheLongest) {
  session.actual = {800, 600, 0};
  void** h = DSNewHClr(8);
  void** infos = DSNewHClr(8);
  vexacxp::qvGenericFetchSelfAllocOf<2>(session, "DevA/0,DevB/0,DevA/1", 5.0, 1000, 8, infos, h);
  auto data = reinterpret_cast<QVArrayHandle<double, 2>>(h);
  EXPECT_EQ(DSGetHandleSize(h), 8U + 3000 * 8);
  EXPECT_EQ(vexacxp::qvDimensions(data)[0], 2);
  EXPECT_EQ(vexacxp::qvDimensions(data)[1], 800);
  EXPECT_EQ(vexacxp::qvElements(data)[799], 1.0);
  EXPECT_EQ(vexacxp::qvElements(data)[800], 2.0);  // row 1 moved from 1000
  // Index 1399 is the 600th value of row 1, the last sample that waveform reported.
  EXPECT_EQ(vexacxp::qvElements(data)[1399], 2.0);
  EXPECT_EQ(DSGetHandleSize(infos), 200U);
  EXPECT_EQ(static_cast<std::int32_t*>(*infos)[0], 3);
}

// The failure passes through as std::runtime_error; the dimensions describe only the first
// waveform, 1 by 800, and the information array keeps its bare 8-byte header.
TEST_F(QVSelfAllocFetch, AFailingChildLeavesSizesOfWhatArrivedAndNoInformation) {
  session.actual = {800, 600, 0};
  session.failAfterFirst = true;
  void** h = DSNewHClr(8);
  void** infos = DSNewHClr(8);
  EXPECT_THROW(vexacxp::qvGenericFetchSelfAllocOf<2>(session, "DevA/0,DevB/0,DevA/1", 5.0, 1000, 8,
                                                     infos, h),
               std::runtime_error);
  auto data = reinterpret_cast<QVArrayHandle<double, 2>>(h);
  EXPECT_EQ(vexacxp::qvDimensions(data)[0], 1);
  EXPECT_EQ(vexacxp::qvDimensions(data)[1], 800);
  EXPECT_EQ(DSGetHandleSize(infos), 8U);
}

// With a factor of 2, rows are the longest count times 2, 1000 * 2 = 2000 wide, so index 2000 is
// the first value of row 1; afterwards, a refused growth of a fresh block raises std::bad_alloc
// and leaves that block at 8 bytes.
TEST_F(QVSelfAllocFetch, InterleavedRowsAreTwiceAsLongAndAFailedGrowthIsOutOfMemory) {
  session.actual = {500, 1000};
  session.factor = 2;
  void** h = DSNewHClr(8);
  void** infos = DSNewHClr(8);
  vexacxp::qvGenericFetchSelfAllocOf<2>(session, "DevA/0,DevB/0", 5.0, 1000, 8, infos, h);
  auto data = reinterpret_cast<QVArrayHandle<double, 2>>(h);
  EXPECT_EQ(vexacxp::qvDimensions(data)[1], 2000);
  EXPECT_EQ(vexacxp::qvElements(data)[2000], 2.0);

  void** small = DSNewHClr(8);
  QVHostFail("DSSetHandleSize", 1);
  EXPECT_THROW(
      vexacxp::qvGenericFetchSelfAllocOf<2>(session, "DevA/0,DevB/0", 5.0, 1000, 8, infos, small),
      std::bad_alloc);
  EXPECT_EQ(DSGetHandleSize(small), 8U);
}

}  // namespace

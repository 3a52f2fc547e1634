// The pieces the graphical host's fetches share: extent of what was fetched, row packing, the
// single-waveform check and the deferred rethrow.
#include "source/vexaCXP/fetch/qvFetchShared.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "foundation/Exception.h"

namespace {

// Builds information records with the given sample counts and, where given, x increments; a
// missing increment is 0 and every other field is value-initialized.
std::vector<vexa_wfmInfo> records(std::vector<ViInt32> samples, std::vector<double> dx = {}) {
  std::vector<vexa_wfmInfo> r(samples.size());
  for (std::size_t i = 0; i < r.size(); ++i) {
    r[i].actualSamples = samples[i];
    r[i].xIncrement = i < dx.size() ? dx[i] : 0.0;
  }
  return r;
}

// The pair returned is the number of waveforms up to the last one with data and the longest count
// times the factor, clamped to n: for {800, 1000, 0} that is 2 and 1000; with a factor of 2, 700
// gives 1400; 5000 is clamped to 1000.
TEST(MeasureFetchedWaveforms, KeepsUpToTheLastWaveformWithDataAndTheLongest) {
  struct Case {
    const char* name;
    ViInt32 n, f;
    std::vector<vexa_wfmInfo> in;
    ViInt32 waveforms, values;
  };
  // With n at 0, a non-zero or NaN x increment marks a waveform as having data; with n at 10, an
  // increment without samples does not.
  const Case cases[] = {
      {"none", 1000, 1, {}, 0, 0},
      {"all empty", 1000, 1, records({0, 0}), 0, 0},
      {"last empty", 1000, 1, records({800, 1000, 0}), 2, 1000},
      {"shorter", 1000, 1, records({800, 600, 0}), 2, 800},
      {"gap kept", 1000, 1, records({0, 500}), 2, 500},
      {"interleaved", 1000, 2, records({700}), 1, 1400},
      {"clamped to n", 1000, 1, records({5000, -3}), 2, 1000},
      {"n 0: increment", 0, 1, records({0, 0}, {1e-9, 0.0}), 1, 0},
      {"n 0: NaN increment", 0, 1, records({0, 0}, {0.0, std::nan("")}), 2, 0},
      {"increment alone is no data", 10, 1, records({0}, {1e-9}), 0, 0},
  };
  for (const Case& c : cases) {
    const auto [w, v] = vexacxp::measureFetchedWaveforms(c.n, c.f, c.in);
    EXPECT_EQ(w, c.waveforms) << c.name;
    EXPECT_EQ(v, c.values) << c.name;
  }
}

// Packing three rows of width 4 to width 3 turns 0..11 into 0,1,2 / 4,5,6 / 8,9,10; a call with
// equal widths, or with one row that already starts at 0, moves nothing.
TEST(PackRows, MovesRowsFrontToBackOnlyWhenTheWidthDiffers) {
  std::vector<int> data(12);
  std::iota(data.begin(), data.end(), 0);
  vexacxp::packRows(data.data(), 3, 4, 3);
  EXPECT_EQ(std::vector<int>(data.begin(), data.begin() + 9),
            (std::vector<int>{0, 1, 2, 4, 5, 6, 8, 9, 10}));

  std::vector<int> same(8);
  std::iota(same.begin(), same.end(), 0);
  vexacxp::packRows(same.data(), 2, 4, 4);
  vexacxp::packRows(same.data(), 1, 4, 2);
  EXPECT_EQ(same, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// Zero or one waveform passes at rank 1 and five pass at rank 2; two waveforms at rank 1 raise the
// expected status.
TEST(ThrowIfMultipleWaveformsForRank, OnlyOneDimensionWithMoreThanOne) {
  for (int w : {0, 1}) EXPECT_NO_THROW(vexacxp::throwIfMultipleWaveformsForRank(w, 1));
  EXPECT_NO_THROW(vexacxp::throwIfMultipleWaveformsForRank(5, 2));
  try {
    vexacxp::throwIfMultipleWaveformsForRank(2, 1);
    ADD_FAILURE() << "no raise";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(e.status.code, static_cast<ViStatus>(0xBFFA402B));
  }
}

// capture stores the callable's exception instead of letting it escape, and the guard raises it
// only when it is destroyed, so fixedUp is set before the failure arrives.
TEST(DeferredRethrow, RaisesTheCapturedFailureAfterTheFixUps) {
  int fixedUp = 0;
  try {
    vexacxp::DeferredRethrow guard;
    guard.capture([] { throw std::runtime_error("child"); });
    fixedUp = 1;
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "child");
    EXPECT_EQ(fixedUp, 1);
  }
  // A callable that does not throw leaves nothing to raise.
  EXPECT_NO_THROW({
    vexacxp::DeferredRethrow guard;
    guard.capture([] {});
  });
  // A later failure that unwinds through the guard wins; the captured one is dropped.
  try {
    vexacxp::DeferredRethrow guard;
    guard.capture([] { throw std::runtime_error("child"); });
    throw std::logic_error("later");
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "later");
  } catch (...) {
    ADD_FAILURE() << "wrong exception";
  }
}

}  // namespace

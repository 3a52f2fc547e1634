// The host waveforms' time base and the undo guard, over the host stand-in's waveform objects.
#include "source/vexaCXP/fetch/qvWaveformTiming.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "qvhost_standin.h"

namespace {

using vexacxp::QVHostObject;
using vexacxp::QVStartTimestamp;

// Splits the 64-bit fraction into words 0 and 1 and the seconds into words 2 and 3, low half
// first.
QVStartTimestamp start(std::uint64_t fraction, std::int64_t seconds, double referenceX) {
  const auto high = static_cast<std::uint64_t>(seconds);
  return QVStartTimestamp{
      {static_cast<std::uint32_t>(fraction), static_cast<std::uint32_t>(fraction >> 32),
       static_cast<std::uint32_t>(high), static_cast<std::uint32_t>(high >> 32)},
      referenceX};
}

class QVWaveformTiming : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override {
    QVHostFreeWaveform(host);
    QVHostReset();
  }
  // A waveform of 1000 samples at t0 = 77 s, its descriptor read.
  void fresh() {
    QVHostFreeWaveform(host);
    QVHostReset();
    host = QVHostNewWaveform();
    object = reinterpret_cast<QVHostObject*>(host);
    host->t0Seconds = 77;
    manager.resizeSamples(object, 1000);
    std::memset(&d, 0, sizeof d);
    // Refreshes the descriptor for the newly sized waveform; the tests pass d to
    // setQVWaveformTiming.
    manager.readDescriptor(object, 2, &d);
  }
  vexacxp::QVWaveformDataTypeMemoryManager manager;
  QVHostWaveform* host = nullptr;
  QVHostObject* object = nullptr;
  vexacxp::QVWaveformDescriptor d;
};

TEST_F(QVWaveformTiming, StartTimeByTimestampType) {
  struct Case {
    ViInt32 type;
    double absoluteX, referenceX;
    std::uint64_t fraction;
    std::int64_t seconds;
  };
  // Type 1 adds absoluteX minus referenceX to the start: +0.25 s gives fraction 2^62 at 100 s, and
  // -0.25 s borrows a second, giving 3 × 2^62 at 99 s. Type 0 takes relativeInitialX 2.5 alone: 2
  // s and fraction 2^63. Type 7 leaves the host's 77 s.
  const Case cases[] = {
      {1, 5.25, 5.0, std::uint64_t{1} << 62, 100},
      {1, 4.75, 5.0, 3 * (std::uint64_t{1} << 62), 99},
      {1, 5.0, 5.0, 0, 100},
      {0, 5.25, 5.0, std::uint64_t{1} << 63, 2},  // relativeInitialX 2.5
      {7, 5.25, 5.0, 0, 77},                      // as the host reported it
  };
  for (const Case& c : cases) {
    fresh();
    vexa_wfmInfo record{};
    record.absoluteInitialX = c.absoluteX;
    record.relativeInitialX = 2.5;
    record.xIncrement = 1e-9;
    record.actualSamples = 700;
    vexacxp::setQVWaveformTiming(manager, record, start(0, 100, c.referenceX), 2, c.type, false,
                                 object, &d);
    EXPECT_EQ(host->t0Fraction, c.fraction) << c.type << " " << c.absoluteX;
    EXPECT_EQ(host->t0Seconds, c.seconds) << c.type << " " << c.absoluteX;
    // The sample count is actualSamples times the factor passed: 700 × 2.
    EXPECT_EQ(host->sampleCount, 1400);
    EXPECT_EQ(host->dt, 1e-9);
    // No release was asked for, so none happens.
    EXPECT_EQ(host->releases, 0);
  }
}

TEST_F(QVWaveformTiming, CarryFromTheFractionAndReleaseOfElements) {
  // A fraction of all ones plus 1 wraps to 0 and carries into the seconds, taking -1 to 0.
  const vexacxp::QVTimestamp sum =
      vexacxp::addQVTimestamp(start(~std::uint64_t{0}, -1, 0), vexacxp::QVTimestamp{1, 0});
  EXPECT_EQ(sum.fraction, 0U);
  EXPECT_EQ(sum.seconds, 0);
  vexa_wfmInfo record{};
  record.actualSamples = 3;
  // With a factor of 1 the count is actualSamples as given, and the true flag releases the
  // elements once.
  vexacxp::setQVWaveformTiming(manager, record, start(0, 0, 0), 1, 0, true, object, &d);
  EXPECT_EQ(host->releases, 1);
  EXPECT_EQ(host->sampleCount, 3);
}

// The undo runs only when its scope is left by an exception, and an exception thrown by the undo
// itself does not replace the one already in flight.
TEST(QVOnFailure, UndoesOnlyWhenAFailureLeaves) {
  int undone = 0;
  {
    const vexacxp::OnFailure guard([&] { ++undone; });
  }
  EXPECT_EQ(undone, 0);
  try {
    const vexacxp::OnFailure guard([&] {
      ++undone;
      throw std::runtime_error("undo failed too");
    });
    throw std::logic_error("fetch failed");
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "fetch failed");
  }
  EXPECT_EQ(undone, 1);
}

}  // namespace

// The measurement operations' single-channel check and the array measurement's split information.
#include "source/vexaCXP/fetch/qvMeasurements.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "foundation/Exception.h"

namespace {

// Session with a record length of 500 and a settable waveform count; when fail is set, its array
// measurement throws, otherwise it records the size it was asked for, writes 9 to the first output
// value and gives waveform w a count of 10 * (w + 1) and a gain of w + 0.5.
struct MeasuringSession {
  ViInt32 waveforms = 2;
  bool fail = false;
  ViInt32 askedSize = 0;

  ViInt32 ActualRecordLength(ViInt32* length) {
    *length = 500;
    return 0;
  }
  ViInt32 ActualNumWfms(ViConstString, ViInt32* n) {
    *n = waveforms;
    return 0;
  }
  ViInt32 FetchArrayMeasurement(ViConstString, ViReal64, ViInt32, ViInt32 size, ViReal64* wfm,
                                vexa_wfmInfo* info) {
    if (fail) throw std::runtime_error("measurement failed");
    askedSize = size;
    wfm[0] = 9;
    for (ViInt32 w = 0; w < waveforms; ++w) {
      info[w].actualSamples = 10 * (w + 1);
      info[w].gain = w + 0.5;
    }
    return 0;
  }
};

// Zero or one waveform passes the check; two raise the expected status.
TEST(QVMeasurements, SingleChannelCheckRefusesSeveralWaveforms) {
  MeasuringSession session;
  for (ViInt32 w : {0, 1}) {
    session.waveforms = w;
    EXPECT_NO_THROW(vexacxp::throwIfMultipleWaveforms(session, "DevA/0"));
  }
  session.waveforms = 2;
  try {
    vexacxp::throwIfMultipleWaveforms(session, "DevA/0,DevB/0");
    ADD_FAILURE() << "no raise";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(e.status.code, static_cast<ViStatus>(0xBFFA402B));
  }
}

TEST(QVMeasurements, ArrayMeasurementSplitsOneRecordPerWaveform) {
  struct Case {
    ViInt32 requested, asked;
  };
  // A negative request and a request above the record length are both sent as 500, the record
  // length; a request of 20 is passed through unchanged.
  for (const Case c : {Case{-1, 500}, Case{100000, 500}, Case{20, 20}}) {
    MeasuringSession session;
    ViInt32 n[2] = {-1, -1};
    ViReal64 a[2], r[2], dx[2], o[2], g[2] = {-1, -1}, r1[2], r2[2], wfm[1] = {0};
    vexacxp::qvFetchArrayMeasurementOf(session, "DevA/0,DevB/0", 1.0, 3, c.requested, n, a, r, dx,
                                       o, g, r1, r2, wfm);
    EXPECT_EQ(session.askedSize, c.asked);
    EXPECT_EQ(n[0], 10);
    EXPECT_EQ(n[1], 20);
    EXPECT_EQ(g[1], 1.5);
    EXPECT_EQ(wfm[0], 9);
  }
  // When the measurement throws, no output is written, so the count and value arrays keep their
  // -1.
  MeasuringSession failing;
  failing.fail = true;
  ViInt32 n[2] = {-1, -1};
  ViReal64 x[2] = {-1, -1}, wfm[1] = {0};
  // The same array x is passed for all seven value outputs, so a single check covers every one of
  // them.
  EXPECT_THROW(vexacxp::qvFetchArrayMeasurementOf(failing, "DevA/0,DevB/0", 1.0, 3, -1, n, x, x, x,
                                                  x, x, x, x, wfm),
               std::runtime_error);
  EXPECT_EQ(n[0], -1);
  EXPECT_EQ(x[0], -1);
}

}  // namespace

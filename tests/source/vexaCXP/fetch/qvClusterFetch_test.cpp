// The cluster fetches: one waveform into a waveform cluster, several into an array of clusters,
// each with a samples array of its own; over a small session like that of the self-allocating
// fetches.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "qvhost_standin.h"
#include "source/vexaCXP/fetch/qvGenericFetchCluster.h"

namespace {

using vexacxp::QVArrayHandle;
using vexacxp::QVWaveformCluster;
using vexacxp::QVWaveformInfoCluster;

// Session for the cluster fetches: a fixed record length of 1000, a waveform count equal to the
// size of actual, an interleave factor of 1, and a Fetch that writes one information record per
// waveform and fills each waveform's row with its own 1-based number; FetchComplex only counts.
struct ClusterSession {
  // Sample count that Fetch reports for each waveform; its size is also the waveform count from
  // ActualNumWfms.
  std::vector<ViInt32> actual{1000};
  // When set, Fetch throws at the second waveform after it has already written the first
  // waveform's record and samples, so the caller sees a failure partway through.
  bool failAfterFirst = false;
  // Counts Fetch and FetchComplex calls together; the refusal test expects it to stay 0.
  int fetches = 0;

  ViInt32 ActualRecordLength(ViInt32* length) {
    *length = 1000;
    return 0;
  }
  ViInt32 ActualNumWfms(ViConstString, ViInt32* n) {
    *n = static_cast<ViInt32>(actual.size());
    return 0;
  }
  ViInt32 getFetchInterleaveFactor(ViInt32) { return 1; }
  // Row w of the caller's buffer starts at w * n, and relativeInitialX is 0.5 * (w + 1), so
  // waveform 0 reports 0.5, which the first test expects as the cluster's x0.
  ViInt32 Fetch(ViConstString, ViReal64, ViInt32 n, ViReal64* data, vexa_wfmInfo* info) {
    ++fetches;
    for (std::size_t w = 0; w < actual.size(); ++w) {
      if (failAfterFirst && w == 1) throw std::runtime_error("child failed");
      info[w].actualSamples = actual[w];
      info[w].relativeInitialX = 0.5 * static_cast<double>(w + 1);
      info[w].xIncrement = 1e-9;
      // The std::min keeps a reported count larger than n from writing past the end of its row.
      for (ViInt32 i = 0; i < std::min(actual[w], n); ++i)
        data[w * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)] = double(w + 1);
    }
    return 0;
  }
  ViInt32 FetchComplex(ViConstString, ViReal64, ViInt32, ZUComplexNumber_struct*, vexa_wfmInfo*) {
    ++fetches;
    return 0;
  }
};

// Returns the zuerr status code of the call, or 0 if the call returns normally; any other
// exception type passes through to the test.
ViStatus clusterStatusOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const zuerr::Exception& e) {
    return e.status.code;
  }
  return 0;
}

class QVClusterFetch : public ::testing::Test {
 protected:
  void SetUp() override { QVHostReset(); }
  void TearDown() override { QVHostReset(); }
  ClusterSession session;
};

TEST_F(QVClusterFetch, OneWaveformFillsTheClusterAndItsInformation) {
  // The first two members start at 7 and the samples block is an empty 8-byte one, so the
  // expectations below show that the fetch wrote each of them.
  QVWaveformCluster cluster{7, 7, DSNewHClr(8)};
  QVWaveformInfoCluster info{};
  // A requested count of -1 still yields 1000 samples, the session's record length.
  vexacxp::qvGenericFetchClusterOf<false>(session, "DevA/0", 5.0, -1, 8, &info, &cluster);
  auto y = static_cast<QVArrayHandle<double, 1>>(cluster.y);
  EXPECT_EQ(vexacxp::qvDimensions(y)[0], 1000);
  EXPECT_EQ(cluster.x0, 0.5);
  EXPECT_EQ(cluster.dx, 1e-9);
  EXPECT_EQ(info.actualSamples, 1000);
}

// Each case is refused with its status before the session is asked for data; the fetch counter is
// checked once after the loop because it accumulates over all cases.
TEST_F(QVClusterFetch, RefusalsBeforeAnyFetch) {
  struct Case {
    ViInt32 dataType;
    bool nullCluster;
    ViStatus code;
  };
  // Data types 1002, 1 and 0x10008 share one status; type 8 with a null cluster pointer gets a
  // different one.
  const Case cases[] = {{1002, false, static_cast<ViStatus>(0xBFFA4001)},
                        {1, false, static_cast<ViStatus>(0xBFFA4001)},
                        {0x10008, false, static_cast<ViStatus>(0xBFFA4001)},
                        {8, true, static_cast<ViStatus>(0xBFFA0058)}};
  for (const Case& c : cases) {
    QVWaveformCluster cluster{0, 0, DSNewHClr(8)};
    QVWaveformInfoCluster info{};
    EXPECT_EQ(clusterStatusOf([&] {
                vexacxp::qvGenericFetchClusterOf<false>(session, "DevA/0", 5.0, -1, c.dataType,
                                                        &info, c.nullCluster ? nullptr : &cluster);
              }),
              c.code)
        << c.dataType;
  }
  EXPECT_EQ(session.fetches, 0);
}

TEST_F(QVClusterFetch, SeveralWaveformsReplaceTheHeldSamplesArrays) {
  // 8 header bytes plus five clusters of 24 bytes each; the first 4 bytes of the block hold the
  // element count, which is set to 5 below.
  void** clusters = DSNewHClr(8 + 5 * 24);
  auto a = reinterpret_cast<QVArrayHandle<QVWaveformCluster, 1>>(clusters);
  vexacxp::qvDimensions(a)[0] = 5;
  // Each cluster holds its own 16-byte samples handle, which makes six live handles together with
  // the array itself.
  for (int k = 0; k < 5; ++k) vexacxp::qvElements(a)[k] = QVWaveformCluster{0, 0, DSNewHClr(16)};
  ASSERT_EQ(QVHostLiveHandles(), 6);
  void** infos = DSNewHClr(8);
  // Three waveforms with 800, 600 and 0 samples: the trailing empty one is dropped, so the array
  // shrinks from five clusters to two.
  session.actual = {800, 600, 0};
  vexacxp::qvGenericFetchClusterOf<true>(session, "DevA/0,DevB/0,DevA/1", 5.0, 1000, 8, infos,
                                         clusters);
  a = reinterpret_cast<QVArrayHandle<QVWaveformCluster, 1>>(clusters);
  ASSERT_EQ(vexacxp::qvDimensions(a)[0], 2);
  for (int k = 0; k < 2; ++k) {
    const QVWaveformCluster& c = vexacxp::qvElements(a)[k];
    auto y = static_cast<QVArrayHandle<double, 1>>(c.y);
    // Both samples arrays are 800 long, the longest count, even though the second waveform
    // reported only 600.
    EXPECT_EQ(vexacxp::qvDimensions(y)[0], 800);
    EXPECT_EQ(vexacxp::qvElements(y)[0], k + 1.0);
    EXPECT_EQ(c.x0, 0.5 * (k + 1));
  }
  // The array of clusters, the information array and two samples arrays; the temporary is gone.
  EXPECT_EQ(QVHostLiveHandles(), 4);
  // The information array keeps all three records, the empty waveform included, even though only
  // two clusters remain.
  EXPECT_EQ(static_cast<std::int32_t*>(*infos)[0], 3);
}

// The session throws at the second waveform; its std::runtime_error reaches the caller unchanged,
// the array keeps the one cluster that arrived, and the information array is left at its 8-byte
// header with no records.
TEST_F(QVClusterFetch, AFailingChildKeepsWhatArrivedAndFreesTheTemporary) {
  void** clusters = DSNewHClr(8);
  void** infos = DSNewHClr(8);
  session.actual = {800, 600};
  session.failAfterFirst = true;
  EXPECT_THROW(vexacxp::qvGenericFetchClusterOf<true>(session, "DevA/0,DevB/0", 5.0, 1000, 8, infos,
                                                      clusters),
               std::runtime_error);
  auto a = reinterpret_cast<QVArrayHandle<QVWaveformCluster, 1>>(clusters);
  EXPECT_EQ(vexacxp::qvDimensions(a)[0], 1);
  EXPECT_EQ(QVHostLiveHandles(), 3);
  EXPECT_EQ(DSGetHandleSize(infos), 8U);
}

}  // namespace

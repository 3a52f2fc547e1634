// The graphical host's self-allocating, cluster and waveform-object fetches on a two-instrument
// session, through vexa_QV*, with the host's run-time stand-in holding the arrays and waveforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "SimSessions.h"
#include "qvhost_standin.h"
#include "vexa.h"

namespace {

constexpr ViStatus kMultipleWaveforms = static_cast<ViStatus>(0xBFFA402B);
constexpr ViStatus kInvalidParameter = static_cast<ViStatus>(0xBFFA000F);
constexpr ViStatus kUnknownDataType = static_cast<ViStatus>(0xBFFA4001);
constexpr ViStatus kNotInMulti = static_cast<ViStatus>(0xBFFA8BF3);
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058);
constexpr ViStatus kChildFailed = static_cast<ViStatus>(0xBFFA4100);

// Walks the host's log in order from entry 0 and keeps each line that starts with the prefix
// (rfind at position 0 is a starts-with test). Tests reset the host before the call they inspect,
// so only that call's lines can match.
std::vector<std::string> hostCalls(const char* prefix) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < QVHostLogCount(); ++i) {
    const std::string line = QVHostLogEntry(i);
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
}

// The switches of the digitizer are read when a session opens: each test sets them, then opens.
class QVFetch : public sim::SessionTest<> {
 protected:
  // Resets the host after the base setup so that no handle or log entry from an earlier test is
  // counted here.
  void SetUp() override {
    SessionTest::SetUp();
    QVHostReset();
  }
  // Switches set before this call are read here. The minimum of 1000 points and the initiate give
  // every fetch in these tests a 1000-sample record. The final reset keeps the setup's own host
  // calls out of the log the test inspects.
  void open(const char* resources = sim::kSim2) {
    ASSERT_EQ(VI_SUCCESS, vexa_InitWithOptions(resources, VI_FALSE, VI_FALSE, sim::kOptions, &vi));
    ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_MIN_NUM_PTS, 1000));
    ASSERT_EQ(VI_SUCCESS, vexa_InitiateAcquisition(vi));
    QVHostReset();
  }
  void TearDown() override {
    SessionTest::TearDown();
    QVHostReset();
  }
  // Makes the digitizer deliver fewer samples than the record holds for one resource and channel.
  // This has to run before open or reopen, since the switches are only read when the session
  // opens.
  void actualSamples(const char* resource, const char* channel, ViInt32 samples) {
    digitizer.control<vexa_device_setResourceActualSamples_fn>("setResourceActualSamples")(
        resource, channel, -1, samples);
  }
  // Splits the whole seconds into two 32-bit halves, low half first. For 100 seconds that gives a
  // low half of 100 and a high half of 0. referenceX is the absolute X that this start stands for.
  void startTimestamp(const char* resource, std::int64_t seconds, double referenceX) {
    const auto high = static_cast<std::uint64_t>(seconds);
    digitizer.control<vexa_device_setResourceStartTimestamp_fn>("setResourceStartTimestamp")(
        resource, 0, 0, static_cast<ViUInt32>(high), static_cast<ViUInt32>(high >> 32), referenceX);
  }
  // Closes and reopens so that switches changed after the first open take effect; vi is cleared
  // between the two steps.
  void reopen() {
    ASSERT_EQ(VI_SUCCESS, vexa_close(vi));
    vi = VI_NULL;
    open();
  }
  // The waveforms of a plain fetch of the list, one after the other.
  std::vector<double> fetched(const char* list, ViInt32 waveforms) {
    // The buffers hold 1000 samples per waveform, matching the record length that open sets. The
    // result is the plain-fetch data that host-side samples are compared with.
    std::vector<double> data(static_cast<std::size_t>(waveforms) * 1000);
    std::vector<vexa_wfmInfo> info(static_cast<std::size_t>(waveforms));
    EXPECT_EQ(VI_SUCCESS, vexa_Fetch(vi, list, 5.0, 1000, data.data(), info.data()));
    return data;
  }
};

TEST_F(QVFetch, OneWaveformGrowsTheHostArrayOnceAndFillsTheCluster) {
  open();
  // Both a count of -1 and one far beyond the record end up at the 1000-sample record. 8008 bytes
  // is an 8-byte head followed by 1000 eight-byte samples, set in a single resize.
  for (ViInt32 requested : {-1, 1000000000}) {
    QVHostReset();
    void** h = DSNewHClr(8);
    unsigned char info[64] = {};
    ASSERT_EQ(VI_SUCCESS, vexa_QVGenericFetchSelfAlloc(vi, "DevA/0", 5.0, requested, 8, info, h))
        << errorText();
    EXPECT_EQ(hostCalls("DSSetHandleSize"),
              std::vector<std::string>{"DSSetHandleSize(#1, 8008) = 0"});
    EXPECT_EQ(static_cast<int32_t*>(*h)[0], 1000);
    int32_t count = 0;
    // The cluster holds the sample count at offset 0 and the X increment at offset 24, the same
    // layout that Info below reads.
    std::memcpy(&count, info, 4);
    double dx = 0;
    std::memcpy(&dx, info + 24, 8);
    EXPECT_EQ(count, 1000);
    EXPECT_GT(dx, 0.0);
  }
}

TEST_F(QVFetch, RefusalsOfTheSelfAllocatingAndClusterFetches) {
  open();
  struct Case {
    const char* name;
    const char* channel;
    ViInt32 numSamples, dataType;
    bool cluster;
    ViStatus code;
  };
  // Data type 1002 is refused with a different status by the self-allocating fetch than by the
  // cluster fetch.
  const Case cases[] = {
      {"negative count", "DevA/0", -2, 8, false, kInvalidParameter},
      {"1002 self-allocating", "DevA/0", 1000, 1002, false, kNotInMulti},
      {"1002 cluster", "DevA/0", 1000, 1002, true, kUnknownDataType},
      {"flagged", "DevA/0", 1000, 0x10008, false, kUnknownDataType},
  };
  for (const Case& c : cases) {
    QVHostReset();
    // The call count is taken before the fetch so that the scan below only looks at calls made by
    // this case.
    const std::size_t calls = digitizer.callCount();
    void** h = DSNewHClr(8);
    unsigned char info[64] = {};
    ViStatus status = 0;
    if (c.cluster) {
      // Laid out the way the cluster fetch takes it: the first X, the X increment, then the array
      // handle.
      struct {
        double x0, dx;
        void** y;
      } cluster{0, 0, h};
      status = vexa_QVGenericFetchCluster(vi, c.channel, 5.0, c.numSamples, c.dataType, 0, info,
                                          &cluster);
    } else {
      status = vexa_QVGenericFetchSelfAlloc(vi, c.channel, 5.0, c.numSamples, c.dataType, info, h);
    }
    EXPECT_EQ(status, c.code) << c.name;
    // Nothing reached the instruments' fetches.
    const std::vector<DigitizerCall> all = digitizer.calls();
    for (std::size_t i = calls; i < all.size(); ++i) {
      EXPECT_EQ(all[i].function.find("Fetch"), std::string::npos) << c.name;
    }
  }
}

TEST_F(QVFetch, SeveralWaveformsArePackedAndTheirInformationResized) {
  actualSamples("DevA", "0", 800);
  actualSamples("DevB", "0", 600);
  // DevA/1 delivers no samples. So dims[0] = 2 counts only the two waveforms that had data, and
  // dims[1] = 800 is the longest of those, DevA/0's.
  actualSamples("DevA", "1", 0);
  open();
  void** h = DSNewHClr(8);
  void** infos = DSNewHClr(8);
  ASSERT_EQ(VI_SUCCESS,
            vexa_QVGenericMultiFetchSelfAlloc(vi, "DevA/0,DevB/0,DevA/1", 5.0, 1000, 8, infos, h))
      << errorText();
  const int32_t* dims = static_cast<int32_t*>(*h);
  EXPECT_EQ(dims[0], 2);
  EXPECT_EQ(dims[1], 800);
  // 200 bytes = an 8-byte head plus 3 × 64-byte information clusters; the head's count of 3
  // includes the empty waveform.
  EXPECT_EQ(DSGetHandleSize(infos), 200U);
  EXPECT_EQ(static_cast<int32_t*>(*infos)[0], 3);
}

TEST_F(QVFetch, AFailingChildLeavesTheSizesOfWhatArrivedAndNoInformation) {
  digitizer.setStatus("DevB", "Fetch", static_cast<ViStatus>(0xBFFA4100));
  open();
  void** h = DSNewHClr(8);
  void** infos = DSNewHClr(8);
  EXPECT_EQ(static_cast<ViStatus>(0xBFFA4100),
            vexa_QVGenericMultiFetchSelfAlloc(vi, "DevA/0,DevB/0,DevA/1", 5.0, 1000, 8, infos, h));
  // When a child fails, the information handle stays at its 8-byte head with a count of 0.
  EXPECT_EQ(DSGetHandleSize(infos), 8U);
  EXPECT_EQ(static_cast<int32_t*>(*infos)[0], 0);
}

TEST_F(QVFetch, TwoWaveformsOnOneChannelAreRefusedWithDimensionZero) {
  open();
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_NUM_RECORDS, 2));
  ASSERT_EQ(VI_SUCCESS, vexa_InitiateAcquisition(vi));
  void** h = DSNewHClr(16);
  // The 9 is preset so the check below shows the refusal itself writes a dimension of 0.
  static_cast<int32_t*>(*h)[0] = 9;
  unsigned char info[64] = {};
  EXPECT_EQ(kMultipleWaveforms, vexa_QVGenericFetchSelfAlloc(vi, "DevA/0", 5.0, 1000, 8, info, h));
  EXPECT_EQ(static_cast<int32_t*>(*h)[0], 0);
}

// The information cluster's fields by their host offsets.
struct Info {
  // Bytes 4 to 7 lie between the int32 count and the first double and are not read.
  explicit Info(const unsigned char* bytes) {
    std::memcpy(&actualSamples, bytes, 4);
    std::memcpy(&absoluteInitialX, bytes + 8, 8);
    std::memcpy(&relativeInitialX, bytes + 16, 8);
    std::memcpy(&xIncrement, bytes + 24, 8);
  }
  int32_t actualSamples;
  double absoluteInitialX, relativeInitialX, xIncrement;
};

// Owns one host waveform for a scope. Copying is deleted so that the waveform is freed exactly
// once.
struct HostWaveform {
  HostWaveform() : w(QVHostNewWaveform()) {}
  ~HostWaveform() { QVHostFreeWaveform(w); }
  HostWaveform(const HostWaveform&) = delete;
  HostWaveform& operator=(const HostWaveform&) = delete;
  std::vector<double> samples() const {
    const auto* first = static_cast<const double*>(w->samples);
    // Copies sampleCount doubles out of the host's block, so the vector stays valid after the
    // waveform is freed.
    return std::vector<double>(first, first + w->sampleCount);
  }
  QVHostWaveform* w;
};

struct HostWaveformArray {
  HostWaveformArray() : a(QVHostNewWaveformArray()) {}
  ~HostWaveformArray() { QVHostFreeWaveformArray(a); }
  HostWaveformArray(const HostWaveformArray&) = delete;
  HostWaveformArray& operator=(const HostWaveformArray&) = delete;
  QVHostWaveformArray* a;
};

TEST_F(QVFetch, OneHostWaveformTakesTheSamplesAndTheAbsoluteStartOfItsInstrument) {
  open();
  // The absolute X of DevA's first sample, for a start timestamp taken a quarter second before.
  double firstX = 0;
  {
    // This first fetch runs before any start timestamp is set and only serves to learn DevA's
    // absolute X.
    HostWaveform probe;
    unsigned char info[64] = {};
    ASSERT_EQ(VI_SUCCESS, vexa_QVGenericFetchWDT_Info(vi, "DevA/0", 5.0, 1000, 8, 0, info, probe.w))
        << errorText();
    firstX = Info(info).absoluteInitialX;
  }
  // The start is set 0.25 s before the first sample, so that sample lies 0.25 s past second 100.
  // The fraction 1 << 62 is a quarter of 2^64.
  startTimestamp("DevA", 100, firstX - 0.25);
  reopen();
  const std::size_t calls = digitizer.callCount();
  HostWaveform wfm;
  unsigned char info[64] = {};
  // The 1 after the data type is the value under which the start timestamp gets read; the tests
  // that pass 0 never check t0.
  ASSERT_EQ(VI_SUCCESS, vexa_QVGenericFetchWDT_Info(vi, "DevA/0", 5.0, 1000, 8, 1, info, wfm.w))
      << errorText();
  EXPECT_EQ(wfm.w->t0Seconds, 100);
  EXPECT_EQ(wfm.w->t0Fraction, std::uint64_t{1} << 62);
  EXPECT_EQ(wfm.w->dt, Info(info).xIncrement);
  EXPECT_EQ(Info(info).actualSamples, 1000);
  EXPECT_EQ(Info(info).absoluteInitialX, firstX);
  EXPECT_EQ(wfm.samples(), fetched("DevA/0", 1));
  // The instrument was asked for its start once.
  const std::vector<DigitizerCall> all = digitizer.calls();
  int asked = 0;
  for (std::size_t i = calls; i < all.size(); ++i) {
    asked += all[i].function == "GetStartTimestampInformation" ? 1 : 0;
  }
  EXPECT_EQ(asked, 1);
}

// Only 700 of the 1000 samples arrive. The wfm3 log shows the waveform resized once to the full
// 1000, then cut to 700.
TEST_F(QVFetch, OneHostWaveformIsCutToTheSamplesThatArrived) {
  actualSamples("DevA", "0", 700);
  open();
  HostWaveform wfm;
  unsigned char info[64] = {};
  ASSERT_EQ(VI_SUCCESS, vexa_QVGenericFetchWDT_Info(vi, "DevA/0", 5.0, 1000, 8, 0, info, wfm.w))
      << errorText();
  EXPECT_EQ(wfm.w->sampleCount, 700);
  EXPECT_EQ(Info(info).actualSamples, 700);
  EXPECT_EQ(wfm.w->dt, Info(info).xIncrement);
  EXPECT_GT(wfm.w->dt, 0.0);
  // The host resized once for the whole record, then cut.
  EXPECT_EQ(hostCalls("wfm3"),
            (std::vector<std::string>{"wfm3(#" + std::to_string(wfm.w->serial) + ", 1000) = 0",
                                      "wfm3(#" + std::to_string(wfm.w->serial) + ", 700) = 0"}));
}

TEST_F(QVFetch, AFailingStartTimestampEmptiesTheHostWaveformAfterTheFetch) {
  digitizer.setStatus("DevA", "GetStartTimestampInformation", kChildFailed);
  open();
  HostWaveform wfm;
  unsigned char info[64] = {};
  // 0x55 is a sentinel: if it is still there afterwards, nothing was written to the information.
  info[0] = 0x55;
  EXPECT_EQ(kChildFailed, vexa_QVGenericFetchWDT_Info(vi, "DevA/0", 5.0, 1000, 8, 1, info, wfm.w));
  EXPECT_EQ(wfm.w->sampleCount, 0);
  EXPECT_EQ(info[0], 0x55);  // no information written
  // This local shadows the fixture's fetched(). It confirms the failure came after the fetch had
  // run.
  bool fetched = false;
  for (const DigitizerCall& call : digitizer.calls()) fetched |= call.function == "Fetch";
  EXPECT_TRUE(fetched);
}

TEST_F(QVFetch, RefusalsOfTheWaveformObjectFetches) {
  open();
  struct Case {
    const char* name;
    ViInt32 dataType;
    bool multi, nullInfo;
    ViStatus code;
  };
  // In the multi cases, "null information" means a handle whose block is null, not a null handle.
  const Case cases[] = {
      {"1002", 1002, false, false, kUnknownDataType},
      {"1002 multi", 1002, true, false, kUnknownDataType},
      {"1", 1, false, false, kUnknownDataType},
      {"flagged", 0x10008, false, false, kUnknownDataType},
      {"flagged multi", 0x10008, true, false, kUnknownDataType},
      {"null information", 8, false, true, kNullPointer},
      {"information without block", 8, true, true, kNullPointer},
  };
  for (const Case& c : cases) {
    QVHostReset();
    HostWaveform wfm;
    HostWaveformArray wfms;
    unsigned char info[64] = {};
    void* noBlock = nullptr;
    // The single fetch gets a null information pointer. The multi fetch gets a handle pointing at
    // noBlock, whose block is null.
    void** infos = c.nullInfo ? &noBlock : DSNewHClr(8);
    const std::size_t calls = digitizer.callCount();
    const ViStatus status =
        c.multi ? vexa_QVGenericMultiFetchWDT_Info(vi, "DevA/0,DevB/0", 5.0, 1000, c.dataType, 0,
                                                   infos, wfms.a)
                : vexa_QVGenericFetchWDT_Info(vi, "DevA/0", 5.0, 1000, c.dataType, 0,
                                              c.nullInfo ? nullptr : info, wfm.w);
    EXPECT_EQ(status, c.code) << c.name;
    // Neither the host's waveforms nor the instruments' fetches were touched.
    EXPECT_EQ(hostCalls("wfm"), std::vector<std::string>{}) << c.name;
    const std::vector<DigitizerCall> all = digitizer.calls();
    for (std::size_t i = calls; i < all.size(); ++i) {
      EXPECT_EQ(all[i].function.find("Fetch"), std::string::npos) << c.name;
    }
  }
}

TEST_F(QVFetch, HostWaveformArrayTakesEachWaveformsStartFromItsInstrument) {
  startTimestamp("DevA", 100, 0.0);
  startTimestamp("DevB", 200, 0.0);
  open();
  // Two records on two channels give four waveforms.
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_NUM_RECORDS, 2));
  ASSERT_EQ(VI_SUCCESS, vexa_InitiateAcquisition(vi));
  HostWaveformArray wfms;
  void** infos = DSNewHClr(8);
  ASSERT_EQ(VI_SUCCESS,
            vexa_QVGenericMultiFetchWDT_Info(vi, "DevA/0,DevB/0", 5.0, 1000, 8, 1, infos, wfms.a))
      << errorText();
  ASSERT_EQ(wfms.a->count, 4);
  ASSERT_EQ(static_cast<int32_t*>(*infos)[0], 4);
  const std::vector<double> expected = fetched("DevA/0,DevB/0", 4);
  for (int i = 0; i < 4; ++i) {
    const QVHostWaveform& w = wfms.a->waveforms[i];
    // Records one after the other, the channels in list order within a record: the start of the
    // absolute X (within a second of 0) is DevA's for waveforms 0 and 2, DevB's for 1 and 3.
    const std::int64_t base = i % 2 == 0 ? 100 : 200;
    // With a reference X of 0.0 the absolute X of a first sample can land just under a whole
    // second, so t0 is either the set second or the one before it.
    EXPECT_TRUE(w.t0Seconds == base || w.t0Seconds == base - 1) << i << ": " << w.t0Seconds;
    ASSERT_EQ(w.sampleCount, 1000) << i;
    const auto* samples = static_cast<const double*>(w.samples);
    EXPECT_TRUE(std::equal(samples, samples + 1000, expected.begin() + i * 1000)) << i;
    EXPECT_EQ(w.releases, 1) << i;
    // Each information cluster is 64 bytes and starts after the handle's 8-byte head.
    const Info information(static_cast<unsigned char*>(*infos) + 8 + 64 * i);
    EXPECT_EQ(w.dt, information.xIncrement) << i;
  }
}

TEST_F(QVFetch, HostWaveformArrayKeepsWhatArrivedAndIsEmptiedOnFailure) {
  actualSamples("DevA", "0", 800);
  actualSamples("DevB", "0", 600);
  actualSamples("DevA", "1", 0);
  open();
  {
    HostWaveformArray wfms;
    void** infos = DSNewHClr(8);
    ASSERT_EQ(VI_SUCCESS, vexa_QVGenericMultiFetchWDT_Info(vi, "DevA/0,DevB/0,DevA/1", 5.0, 1000, 8,
                                                           0, infos, wfms.a))
        << errorText();
    ASSERT_EQ(wfms.a->count, 3);
    // Two waveforms had data: each was sized for the longest, then cut to its own; the third
    // keeps what the allocation gave it.
    EXPECT_EQ(wfms.a->waveforms[0].sampleCount, 800);
    EXPECT_EQ(wfms.a->waveforms[1].sampleCount, 600);
    EXPECT_EQ(wfms.a->waveforms[2].sampleCount, 1000);
    EXPECT_EQ(wfms.a->waveforms[2].releases, 0);
    EXPECT_EQ(DSGetHandleSize(infos), 200U);
  }
  // A DevB fetch failure after reopen empties the whole array through a single wfm6 call and
  // leaves the information at its head.
  digitizer.setStatus("DevB", "Fetch", kChildFailed);
  reopen();
  HostWaveformArray wfms;
  void** infos = DSNewHClr(8);
  EXPECT_EQ(kChildFailed, vexa_QVGenericMultiFetchWDT_Info(vi, "DevA/0,DevB/0,DevA/1", 5.0, 1000, 8,
                                                           0, infos, wfms.a));
  EXPECT_EQ(wfms.a->count, 0);
  EXPECT_EQ(hostCalls("wfm6"),
            std::vector<std::string>{"wfm6(#" + std::to_string(wfms.a->serial) + ", 6, 0, 0) = 0"});
  EXPECT_EQ(DSGetHandleSize(infos), 8U);
}

TEST_F(QVFetch, ReadsInitiateFirstAndHandOutTheInformationAsValues) {
  open();
  ViInt32 actual[3] = {};
  ViReal64 absX[3] = {}, relX[3] = {}, dx[3] = {}, offset[3] = {}, gain[3] = {}, r1[3] = {},
           r2[3] = {};
  {
    HostWaveform wfm;
    const std::size_t calls = digitizer.callCount();
    // A count of -1 still yields the full 1000-sample record, and a gain of 1.0 is reported for
    // it.
    ASSERT_EQ(VI_SUCCESS, vexa_QVGenericReadWDT_TS(vi, "DevB/1", 5.0, -1, 8, 0, actual, absX, relX,
                                                   dx, offset, gain, r1, r2, wfm.w))
        << errorText();
    EXPECT_EQ(actual[0], 1000);
    EXPECT_EQ(wfm.w->dt, dx[0]);
    EXPECT_EQ(gain[0], 1.0);
    const std::vector<DigitizerCall> all = digitizer.calls();
    std::vector<std::string> order;
    // Only InitiateAcquisition and Fetch are kept from the calls made since the snapshot, to check
    // that the read starts an acquisition before it fetches.
    for (std::size_t i = calls; i < all.size(); ++i) {
      if (all[i].function == "InitiateAcquisition" || all[i].function == "Fetch") {
        order.push_back(all[i].function);
      }
    }
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "InitiateAcquisition");
    EXPECT_EQ(order.back(), "Fetch");
  }
  // Reset so that the handle count and the DSNewHClr log below cover only the multi read.
  QVHostReset();
  HostWaveformArray wfms;
  // The value arrays get one entry per channel in list order, here three.
  ASSERT_EQ(VI_SUCCESS,
            vexa_QVGenericMultiReadWDT_TS(vi, "DevA/2,DevB/3,DevA/0", 5.0, 1000, 8, 0, actual, absX,
                                          relX, dx, offset, gain, r1, r2, wfms.a))
      << errorText();
  ASSERT_EQ(wfms.a->count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(actual[i], 1000) << i;
    EXPECT_EQ(wfms.a->waveforms[i].dt, dx[i]) << i;
  }
  // The temporary information array is gone.
  EXPECT_EQ(QVHostLiveHandles(), 0);
  // The read creates one 200-byte information handle (8 + 3 × 64) and frees it before returning,
  // which leaves no live handles.
  EXPECT_EQ(hostCalls("DSNewHClr"), std::vector<std::string>{"DSNewHClr(200) = #1"});
}

}  // namespace

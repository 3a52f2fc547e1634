// The fetches into the host's waveform objects, over the host stand-in's waveforms and a small
// session whose waveforms report chosen sample counts, and children that answer chosen start
// timestamps.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "qvhost_standin.h"
#include "source/vexaCXP/fetch/qvGenericFetchWDT.h"

namespace {

using vexacxp::QVStartTimestamp;

// Status codes the tests expect back as exception codes: kUnknownChannel when a target's name is
// not in the position list or its position runs past the targets, kChildFailed when set in
// Children::statuses as a child's answer.
constexpr ViStatus kUnknownChannel = static_cast<ViStatus>(0xBFFA0020);
constexpr ViStatus kChildFailed = static_cast<ViStatus>(0xBFFA4100);
// What the fake statuses handler throws for a child's error.
constexpr ViStatus kHandlerThrew = 1;

// Answers start-timestamp queries per child session and logs every query in asked, in call order;
// asked is mutable so the const query can still record it.
struct Children {
  std::map<ViSession, QVStartTimestamp> starts;
  std::map<ViSession, ViStatus> statuses;
  mutable std::vector<ViSession> asked;

  ViStatus vexa_GetStartTimestampInformation(ViSession vi, ViUInt32* w0, ViUInt32* w1, ViUInt32* w2,
                                             ViUInt32* w3, ViReal64* x) const {
    asked.push_back(vi);
    // A status entry wins: it is returned before the outputs are written, so the handler sees the
    // child's code and no timestamp is delivered.
    const auto status = statuses.find(vi);
    if (status != statuses.end()) return status->second;
    // Reached only for sessions without a status; std::map::at throws std::out_of_range for a
    // session no case registered.
    const QVStartTimestamp& s = starts.at(vi);
    *w0 = s.words[0];
    *w1 = s.words[1];
    *w2 = s.words[2];
    *w3 = s.words[3];
    *x = s.referenceX;
    return 0;
  }
};

// Throws on any negative status, so a child's failure leaves as std::runtime_error, which
// objectStatusOf turns into kHandlerThrew; zero and positive statuses return quietly.
struct Handler {
  void handleErrorsAndWarnings(std::int32_t status, ViSession, bool) {
    if (status < 0) throw std::runtime_error("child error");
  }
};

// Leaves the two fraction words zero and splits the seconds into words 2 (low 32 bits) and 3 (high
// 32 bits); 100 gives {0, 0, 100, 0}, which is why the tests read words[2] back as the seconds.
QVStartTimestamp startAt(std::int64_t seconds, double referenceX) {
  const auto high = static_cast<std::uint64_t>(seconds);
  return QVStartTimestamp{
      {0, 0, static_cast<std::uint32_t>(high), static_cast<std::uint32_t>(high >> 32)}, referenceX};
}

// Waveform w holds the value w + 1 in every sample it delivers; its absoluteInitialX is 0.25 w.
struct WaveformSession {
  // One entry per waveform, each the sample count its info record reports; the vector's size is
  // also the waveform count ActualNumWfms answers.
  std::vector<ViInt32> actual{1000};
  // Returned for every data type; it multiplies both the number of elements written and each
  // waveform's stride in the data buffer.
  ViInt32 factor = 1;
  int fetches = 0;
  int initiates = 0;

  // Always 1000, the same sample count the fixture's fetches ask for.
  ViInt32 ActualRecordLength(ViInt32* length) {
    *length = 1000;
    return 0;
  }
  ViInt32 ActualNumWfms(ViConstString, ViInt32* n) {
    *n = static_cast<ViInt32>(actual.size());
    return 0;
  }
  ViInt32 getFetchInterleaveFactor(ViInt32) { return factor; }
  ViInt32 InitiateAcquisition() {
    ++initiates;
    return 0;
  }
  static void put(ViReal64& sample, double value) { sample = value; }
  // Complex samples carry the value and its negative, so the real and imaginary parts can be told
  // apart.
  static void put(ZUComplexNumber_struct& sample, double value) { sample = {value, -value}; }
  // Fills one info record per waveform, then that waveform's samples starting at w × n × factor,
  // whatever the caller's buffer holds beyond them.
  template <class T>
  ViInt32 fill(ViInt32 n, T* data, vexa_wfmInfo* info) {
    ++fetches;
    for (std::size_t w = 0; w < actual.size(); ++w) {
      info[w].actualSamples = actual[w];
      info[w].absoluteInitialX = 0.25 * static_cast<double>(w);
      info[w].xIncrement = 1e-9 * static_cast<double>(w + 1);
      // Delivered elements are actual clamped to [0, n] times factor: with n = 1000, actual 5000
      // and factor 1 it writes 1000; actual 700 and factor 2 writes 1400; actual -3 writes none
      // while actualSamples still reports -3.
      const ViInt32 delivered = std::clamp(actual[w], 0, n) * factor;
      for (ViInt32 i = 0; i < delivered; ++i) {
        put(data[w * static_cast<std::size_t>(n * factor) + static_cast<std::size_t>(i)],
            static_cast<double>(w + 1));
      }
    }
    return 0;
  }
  // Real and complex fetches share fill, differing only in the element type and its put overload.
  ViInt32 Fetch(ViConstString, ViReal64, ViInt32 n, ViReal64* d, vexa_wfmInfo* i) {
    return fill(n, d, i);
  }
  ViInt32 FetchComplex(ViConstString, ViReal64, ViInt32 n, ZUComplexNumber_struct* d,
                       vexa_wfmInfo* i) {
    return fill(n, d, i);
  }
};

// Runs the call and turns its outcome into a status: a zuerr::Exception gives its code, a
// std::runtime_error gives kHandlerThrew, and a normal return gives 0; any other exception leaves
// the test.
template <class F>
ViStatus objectStatusOf(F call) {
  try {
    call();
  } catch (const zuerr::Exception& e) {
    return e.status.code;
  } catch (const std::runtime_error&) {
    return kHandlerThrew;
  }
  return 0;
}

class QVWaveformObjectFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    QVHostReset();
    // Children 11 and 22 start at 100 s and 200 s with reference X 0, so a waveform's start is its
    // child's seconds plus its absoluteInitialX.
    children.starts = {{11, startAt(100, 0.0)}, {22, startAt(200, 0.0)}};
  }
  void TearDown() override { QVHostReset(); }

  // Bundles the fixture's children, handler, memory manager and targets with the given positions
  // for one fetch call.
  vexacxp::WDTCollaborators<Children, Handler> with(
      const cxp::RepeatedCapabilityPositionCalculator& positions) {
    return {children, handler, manager, positions, targets};
  }
  // Fetches list "a" with timeout 5.0 and 1000 samples into one host waveform; data type 8 gives
  // samples the tests read as double.
  ViStatus fetchOne(QVHostWaveform* w, vexacxp::QVWaveformInfoCluster* info, ViInt32 dataType = 8,
                    ViInt32 timestampType = 1) {
    const cxp::RepeatedCapabilityPositionCalculator positions(names);
    return objectStatusOf([&] {
      vexacxp::qvGenericFetchWDTInfoOf(session, with(positions), "a", 5.0, 1000, dataType,
                                       timestampType, info, w);
    });
  }
  // Same as fetchOne over the list "a,b" into a host waveform array, with the information written
  // to the handle infos.
  ViStatus fetchMany(QVHostWaveformArray* a, void** infos, ViInt32 dataType = 8) {
    const cxp::RepeatedCapabilityPositionCalculator positions(names);
    return objectStatusOf([&] {
      vexacxp::qvGenericMultiFetchWDTInfoOf(session, with(positions), "a,b", 5.0, 1000, dataType, 1,
                                            infos, a);
    });
  }

  WaveformSession session;
  Children children;
  Handler handler;
  vexacxp::QVWaveformDataTypeMemoryManager manager;
  // One target by default: session 11 answering for the name "a", which names lists at position 0.
  std::vector<cxp::DispatchTarget> targets{{11, "DevA", "a"}};
  std::vector<std::string> names{"a"};
};

TEST_F(QVWaveformObjectFetch, DataTypesOtherThanRealAndComplexDoubleAreRefusedFirst) {
  struct Case {
    ViInt32 dataType;
    bool multi;
    const char* line;
    bool comment;
  };
  // Each case names the source line the error text must cite and whether it must say "unknown data
  // type"; 0x10008 is refused at other lines and without that phrase, in both the single and the
  // multiple form.
  const Case cases[] = {
      {1002, false, "\"line\":199", true},    {1002, true, "\"line\":280", true},
      {1, false, "\"line\":199", true},       {0x10008, false, "\"line\":146", false},
      {0x10008, true, "\"line\":228", false},
  };
  // Host state and the fetch counter are reset per case so the log count and fetches below belong
  // to this case alone.
  for (const Case& c : cases) {
    QVHostReset();
    session.fetches = 0;
    QVHostWaveform* w = QVHostNewWaveform();
    QVHostWaveformArray* a = QVHostNewWaveformArray();
    void** infos = DSNewHClr(8);
    vexacxp::QVWaveformInfoCluster info{};
    const cxp::RepeatedCapabilityPositionCalculator positions(names);
    std::string text;
    try {
      if (c.multi) {
        vexacxp::qvGenericMultiFetchWDTInfoOf(session, with(positions), "a", 5.0, 1000, c.dataType,
                                              1, infos, a);
      } else {
        vexacxp::qvGenericFetchWDTInfoOf(session, with(positions), "a", 5.0, 1000, c.dataType, 1,
                                         &info, w);
      }
      // Reaching this line means the call returned, which no case allows.
      ADD_FAILURE() << c.dataType << " was accepted";
    } catch (const zuerr::Exception& e) {
      EXPECT_EQ(e.status.code, static_cast<ViStatus>(0xBFFA4001)) << c.dataType;
      text = e.what();
    }
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    EXPECT_EQ(text.find("unknown data type") != std::string::npos, c.comment) << text;
    // The refusal comes before the session is asked for any data.
    EXPECT_EQ(session.fetches, 0) << c.dataType;
    // Only the information array was made: no host waveform was touched.
    EXPECT_EQ(QVHostLogCount(), 1) << c.dataType;
    QVHostFreeWaveform(w);
    QVHostFreeWaveformArray(a);
  }
}

TEST_F(QVWaveformObjectFetch, StartTimestampsGoToTheirChannelsPositions) {
  struct Case {
    const char* name;
    std::vector<cxp::DispatchTarget> targets;
    std::vector<std::string> names;
    ViStatus code;
    std::vector<std::int64_t> seconds;  // per entry, when it succeeds
    std::vector<ViSession> asked;
  };
  // With targets 22, 11 the children are asked in target order, yet entry i still holds name i's
  // start, so results follow the names; a bad name throws after asking the targets before it, a
  // position past the targets throws before any query, and no target gives an empty result.
  const Case cases[] = {
      {"list order", {{11, "A", "a"}, {22, "B", "b"}}, {"a", "b"}, 0, {100, 200}, {11, 22}},
      {"targets in another order",
       {{22, "B", "b"}, {11, "A", "a"}},
       {"a", "b"},
       0,
       {100, 200},
       {22, 11}},
      {"name not listed", {{11, "A", "a"}, {22, "B", "c"}}, {"a", "b"}, kUnknownChannel, {}, {11}},
      // A position past the targets would store past the vector.
      {"position past the targets", {{22, "B", "b"}}, {"a", "b"}, kUnknownChannel, {}, {}},
      {"no target", {}, {"a"}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    children.asked.clear();
    std::vector<QVStartTimestamp> starts;
    const cxp::RepeatedCapabilityPositionCalculator positions(c.names);
    EXPECT_EQ(objectStatusOf([&] {
                starts = vexacxp::collectStartTimestamps(children, handler, positions, c.targets);
              }),
              c.code)
        << c.name;
    EXPECT_EQ(children.asked, c.asked) << c.name;
    // A failing case leaves starts unassigned, so there is nothing to compare.
    if (c.code != 0) continue;
    ASSERT_EQ(starts.size(), c.seconds.size()) << c.name;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      EXPECT_EQ(starts[i].words[2], static_cast<std::uint32_t>(c.seconds[i])) << c.name;
    }
  }
  // A child's error stops the collection at that child.
  children.asked.clear();
  // Session 11 now answers with a failure status, the handler throws on it, and 22 is never asked.
  children.statuses[11] = kChildFailed;
  const cxp::RepeatedCapabilityPositionCalculator positions({"a", "b"});
  const std::vector<cxp::DispatchTarget> both{{11, "A", "a"}, {22, "B", "b"}};
  EXPECT_EQ(
      objectStatusOf([&] { vexacxp::collectStartTimestamps(children, handler, positions, both); }),
      kHandlerThrew);
  EXPECT_EQ(children.asked, std::vector<ViSession>{11});
}

TEST_F(QVWaveformObjectFetch, OneWaveformIsSizedForTheFetchAndCutToWhatArrived) {
  struct Case {
    const char* name;
    ViInt32 factor, actual;
    std::int32_t samples;
  };
  // Traced through fill: 700 arrives as 700; factor 2 turns 700 into 1400 elements in a
  // 2000-element buffer; 5000 is cut to the 1000 asked for; -3 writes nothing and leaves 0.
  const Case cases[] = {
      {"700 of 1000", 1, 700, 700},
      {"interleaved", 2, 700, 1400},
      {"more than asked for", 1, 5000, 1000},
      {"negative", 1, -3, 0},
  };
  for (const Case& c : cases) {
    QVHostReset();
    session.factor = c.factor;
    session.actual = {c.actual};
    QVHostWaveform* w = QVHostNewWaveform();
    vexacxp::QVWaveformInfoCluster info{};
    ASSERT_EQ(fetchOne(w, &info), 0) << c.name;
    // The first logged host call carries the waveform's serial and 1000 × factor, the full size,
    // before the cut to what arrived.
    EXPECT_EQ(std::string(QVHostLogEntry(0)), "wfm3(#" + std::to_string(w->serial) + ", " +
                                                  std::to_string(1000 * c.factor) + ") = 0")
        << c.name;
    EXPECT_EQ(w->sampleCount, c.samples) << c.name;
    if (c.samples > 0) {
      // Waveform 0 holds 1.0 in each delivered sample, so the last kept element must be data, not
      // the allocation's filler.
      EXPECT_EQ(static_cast<double*>(w->samples)[c.samples - 1], 1.0) << c.name;
    }
    // The information is the child's, unclamped.
    EXPECT_EQ(info.actualSamples, c.actual) << c.name;
    // Child 11's 100 s plus waveform 0's absoluteInitialX of 0, and waveform 0's xIncrement of
    // 1e-9.
    EXPECT_EQ(w->t0Seconds, 100) << c.name;
    EXPECT_EQ(w->dt, 1e-9) << c.name;
    QVHostFreeWaveform(w);
  }
}

TEST_F(QVWaveformObjectFetch, OneComplexWaveformTakesSixteenByteSamples) {
  session.actual = {700};
  // Elements of 16 bytes to hold data type 1003's complex samples.
  QVHostWaveform* w = QVHostNewWaveformOf(16);
  vexacxp::QVWaveformInfoCluster info{};
  ASSERT_EQ(fetchOne(w, &info, 1003), 0);
  ASSERT_EQ(w->sampleCount, 700);
  const auto* samples = static_cast<ZUComplexNumber_struct*>(w->samples);
  EXPECT_EQ(samples[699].real, 1.0);
  // Waveform 0's samples hold {1, -1} from the complex put overload.
  EXPECT_EQ(samples[699].imaginary, -1.0);
  EXPECT_EQ(info.actualSamples, 700);
  QVHostFreeWaveform(w);
}

TEST_F(QVWaveformObjectFetch, AFailingHostEntryEmptiesTheWaveformAndAWarningIsIgnored) {
  struct Case {
    int entry;
    std::int32_t result;
    ViStatus code;
    std::int32_t samples;
  };
  // A negative result at entry 19 is returned and empties the waveform; a positive result there is
  // treated as a warning and the fetch succeeds; a failure at entry 18 is returned with the size
  // already set.
  const Case cases[] = {{19, -7, -7, 0}, {19, 5, 0, 1000}, {18, -3, -3, 1000}};
  for (const Case& c : cases) {
    QVHostReset();
    QVHostWaveform* w = QVHostNewWaveform();
    QVHostWaveformEntryResult(c.entry, c.result);
    vexacxp::QVWaveformInfoCluster info{};
    // A marker that shows whether the fetch overwrote the information.
    info.actualSamples = 55;
    EXPECT_EQ(fetchOne(w, &info), c.code) << c.entry << " " << c.result;
    // Cleared before the next case so the failure does not carry over.
    QVHostWaveformEntryResult(c.entry, 0);
    // 18 fails before the guard is armed: the waveform keeps the size it was given.
    EXPECT_EQ(w->sampleCount, c.samples) << c.entry << " " << c.result;
    // On success actualSamples is the session's 1000; any failure leaves the marker untouched.
    EXPECT_EQ(info.actualSamples, c.code == 0 ? 1000 : 55) << c.entry << " " << c.result;
    QVHostFreeWaveform(w);
  }
}

TEST_F(QVWaveformObjectFetch, SeveralWaveformsTakeTheirDataAndTheirInstrumentsStart) {
  targets = {{11, "DevA", "a"}, {22, "DevB", "b"}};
  names = {"a", "b"};
  // Four waveforms over two targets; 5000 exceeds the 1000 asked for and 0 delivers nothing.
  session.actual = {1000, 400, 5000, 0};
  for (ViInt32 dataType : {8, 1003}) {
    QVHostReset();
    QVHostWaveformArray* a = QVHostNewWaveformArray();
    void** infos = DSNewHClr(8);
    ASSERT_EQ(fetchMany(a, infos, dataType), 0) << dataType;
    // The second logged host call carries the array's serial, a code of 6 for data type 8 or 19
    // for 1003, the waveform count 4 and the 1000 samples.
    EXPECT_EQ(std::string(QVHostLogEntry(1)), "wfm6(#" + std::to_string(a->serial) + ", " +
                                                  (dataType == 8 ? "6" : "19") + ", 4, 1000) = 0");
    ASSERT_EQ(a->count, 4);
    // 5000 is cut to 1000, and the empty last waveform keeps the 1000 samples it was allocated
    // with.
    const std::int32_t samples[] = {1000, 400, 1000, 1000};
    // Starts alternate between child 11's 100 s and child 22's 200 s along the four waveforms.
    const std::int64_t seconds[] = {100, 200, 100, 200};
    for (int i = 0; i < 4; ++i) {
      const QVHostWaveform& w = a->waveforms[i];
      EXPECT_EQ(w.sampleCount, samples[i]) << dataType << " " << i;
      const double first = dataType == 8 ? static_cast<double*>(w.samples)[0]
                                         : static_cast<ZUComplexNumber_struct*>(w.samples)[0].real;
      // The last waveform had no data: it keeps what the allocation gave it.
      EXPECT_EQ(first, i < 3 ? i + 1.0 : 0.0) << dataType << " " << i;
      // Waveforms that received data were released once; the empty one never was.
      EXPECT_EQ(w.releases, i < 3 ? 1 : 0) << dataType << " " << i;
      if (i < 3) {
        EXPECT_EQ(w.t0Seconds, seconds[i]) << dataType << " " << i;
        // Waveform i's xIncrement from fill is 1e-9 × (i + 1).
        EXPECT_EQ(w.dt, 1e-9 * (i + 1)) << dataType << " " << i;
      }
    }
    // The information handle begins with the waveform count.
    EXPECT_EQ(static_cast<std::int32_t*>(*infos)[0], 4);
    QVHostFreeWaveformArray(a);
  }
}

TEST_F(QVWaveformObjectFetch, AFailureAfterTheAllocationLeavesNoWaveforms) {
  targets = {{11, "DevA", "a"}, {22, "DevB", "b"}};
  names = {"a", "b"};
  session.actual = {1000, 1000};
  children.statuses[22] = kChildFailed;
  QVHostWaveformArray* a = QVHostNewWaveformArray();
  void** infos = DSNewHClr(8);
  // Child 22's failure comes after the array was sized, and the handler's throw reaches the
  // caller.
  EXPECT_EQ(fetchMany(a, infos), kHandlerThrew);
  EXPECT_EQ(a->count, 0);
  // The last host call re-sizes the array to zero waveforms of zero samples.
  EXPECT_EQ(std::string(QVHostLogEntry(QVHostLogCount() - 1)),
            "wfm6(#" + std::to_string(a->serial) + ", 6, 0, 0) = 0");
  // The information handle keeps its original 8 bytes, so no information was written.
  EXPECT_EQ(DSGetHandleSize(infos), 8U);
  QVHostFreeWaveformArray(a);
}

TEST_F(QVWaveformObjectFetch, MultiReadWithoutWaveformsWritesNothing) {
  session.actual = {};
  // Gives the read the multi-fetch entry it calls, forwarding to qvGenericMultiFetchWDTInfoOf with
  // the fixture's collaborators.
  struct ReadSession : WaveformSession {
    vexacxp::WDTCollaborators<Children, Handler>* with = nullptr;
    ViInt32 QVGenericMultiFetchWDT_Info(ViConstString list, ViReal64 timeout, ViInt32 numSamples,
                                        ViInt32 dataType, ViInt32 timestampType, ViAddr wfmInfo,
                                        ViAddr wfm) {
      vexacxp::qvGenericMultiFetchWDTInfoOf(*this, *with, list, timeout, numSamples, dataType,
                                            timestampType, wfmInfo, wfm);
      return 0;
    }
  } reader;
  reader.actual = {};
  const cxp::RepeatedCapabilityPositionCalculator positions(names);
  auto collaborators = with(positions);
  reader.with = &collaborators;
  QVHostWaveformArray* a = QVHostNewWaveformArray();
  // No information output is requested, so the read has nowhere to write information.
  const vexacxp::QVInfoOutputs none{nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr};
  EXPECT_EQ(objectStatusOf(
                [&] { vexacxp::qvGenericMultiReadWDTOf(reader, "", 5.0, 1000, 8, 0, none, a); }),
            0);
  // The read initiates the acquisition once before fetching.
  EXPECT_EQ(reader.initiates, 1);
  EXPECT_EQ(std::string(QVHostLogEntry(0)), "DSNewHClr(8) = #1");
  // The 8-byte handle the read made for the information is freed before it returns.
  EXPECT_EQ(QVHostLiveHandles(), 0);
  // Zero waveforms reported, so the array stays empty.
  EXPECT_EQ(a->count, 0);
  QVHostFreeWaveformArray(a);
}

}  // namespace

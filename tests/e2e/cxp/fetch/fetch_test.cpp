// Waveform fetches of a two-instrument session through libvexa's public C interface: each channel's
// instrument fills its own slice of the caller's arrays, all at once, and the arrays come back in
// the caller's record and channel order. The digitizer's call log is the witness of the child
// calls.
#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "FetchSession.h"

namespace {

using namespace fetche2e;
using sim::Marked;

constexpr ViInt32 kSamples = 4;
constexpr ViReal64 kTimeout = 5.0;
// Three channels, DevB listed before DevA (the children open in the other order), two on DevA.
constexpr const char* kThreeChannels = "DevB/0,DevA/0,DevA/1";
const Channel kThreeChannelsOrder[] = {kB0, kA0, kA1};

struct Block {
  Channel channel;
  int record;
};
std::vector<Block> recordMajor(const std::vector<Channel>& channels, int records) {
  std::vector<Block> blocks;
  for (int r = 0; r < records; ++r)
    for (const Channel& c : channels) blocks.push_back({c, r});
  return blocks;
}

// The record of an information record, from its start times: absolute = relative + r * N / F.
int recordOf(const vexa_wfmInfo& info) {
  return static_cast<int>(std::lround((info.absoluteInitialX - info.relativeInitialX) /
                                      info.xIncrement / kRecordLength));
}

// Every block holds its channel's record, n samples (the channel's delivered count) and the
// untouched marker after them; its information record names the same record and count (a block
// no child wrote: a zeroed record).
void expectBlocks(const std::vector<double>& waveform, const std::vector<vexa_wfmInfo>& info,
                  const std::vector<Block>& blocks, const std::function<int(const Channel&)>& n) {
  ASSERT_EQ(waveform.size(), blocks.size() * kSamples);
  ASSERT_EQ(info.size(), blocks.size());
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const Block& block = blocks[b];
    for (int k = 0; k < kSamples; ++k) {
      const double expected =
          k < n(block.channel) ? sample(block.channel, block.record, k) : kUntouched;
      EXPECT_NEAR(waveform[b * kSamples + k], expected, 1e-12)
          << "block " << b << " (" << block.channel.name << " r" << block.record << ") sample "
          << k;
    }
    EXPECT_EQ(info[b].actualSamples, n(block.channel)) << "info " << b;
    if (n(block.channel) > 0) {
      EXPECT_EQ(recordOf(info[b]), block.record) << "info " << b;
    }
  }
}

// DevA/0 delivers 3 samples, DevA/1 2 and DevB/0 all 4: each information record shows its channel.
int delivered(const Channel& c) {
  if (std::string(c.name) == kA0.name) return 3;
  if (std::string(c.name) == kA1.name) return 2;
  return kSamples;
}

class Fetch : public Sim2Fetch {
 protected:
  void limitSamples() {
    actualSamples("DevA", "0", 3);
    actualSamples("DevA", "1", 2);
  }
  ViStatus fetch(const char* list, std::size_t blocks) {
    waveform.assign(blocks * kSamples, kUntouched);
    info.assign(blocks, vexa_wfmInfo{});
    return vexa_Fetch(vi, list, kTimeout, kSamples, waveform.data(), info.data());
  }

  std::vector<double> waveform;
  std::vector<vexa_wfmInfo> info;
};

TEST_F(Fetch, ThreeChannelsOfTwoInstrumentsComeBackRecordMajorFromThreeChildFetchesAtOnce) {
  limitSamples();
  // DevA's fetches take long enough that the second starts while the first still runs.
  ASSERT_EQ(0, digitizerControl<vexa_device_setResourceSleep_fn>("setResourceSleep")("DevA",
                                                                                     "Fetch", 300));
  open(2);
  ASSERT_EQ(VI_SUCCESS, fetch(kThreeChannels, 6)) << errorText();
  expectBlocks(
      waveform, info,
      recordMajor({kThreeChannelsOrder[0], kThreeChannelsOrder[1], kThreeChannelsOrder[2]}, 2),
      delivered);

  // Every listed channel's instrument was asked for its count, the first listed one's too, in the
  // caller's order, by the channel's fully qualified name.
  std::vector<std::string> asked;
  for (const DigitizerCall& c : callsSinceMark("ActualNumWfms")) {
    asked.push_back(c.resource + ":" + c.channel);
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"DevB:DevB/0", "DevA:DevA/0", "DevA:DevA/1"}));
  // Each fetch names its one channel in the same way.
  std::vector<std::string> fetched;
  for (const DigitizerCall& c : callsSinceMark("Fetch")) {
    fetched.push_back(c.resource + ":" + c.channel);
  }
  std::sort(fetched.begin(), fetched.end());
  EXPECT_EQ(fetched, (std::vector<std::string>{"DevA:DevA/0", "DevA:DevA/1", "DevB:DevB/0"}));
  // Three fetches, each on its own thread; the two on DevA's session overlapped.
  const std::vector<DigitizerCall> all = digitizer.calls();
  std::vector<std::size_t> devA;
  std::vector<unsigned long long> threads;
  for (std::size_t i = mark; i < all.size(); ++i) {
    if (all[i].function != "Fetch") continue;
    threads.push_back(all[i].thread);
    if (all[i].resource == "DevA") devA.push_back(i);
  }
  ASSERT_EQ(threads.size(), 3U);
  EXPECT_NE(threads[0], threads[1]);
  EXPECT_NE(threads[1], threads[2]);
  EXPECT_NE(threads[0], threads[2]);
  ASSERT_EQ(devA.size(), 2U);
  EXPECT_EQ(all[devA[0]].vi, all[devA[1]].vi);
  const auto callTime = digitizerControl<vexa_device_callTime_fn>("callTime");
  const long long apart =
      std::llabs(callTime(static_cast<int>(devA[1])) - callTime(static_cast<int>(devA[0])));
  EXPECT_LT(apart, 300LL * 1000 * 1000) << "the second DevA fetch waited for the first";
}

TEST_F(Fetch, OneChannelIsFetchedAsTheChildWritesItWithoutACountQuery) {
  open(2);
  ASSERT_EQ(VI_SUCCESS, fetch("DevB/0", 2)) << errorText();
  expectBlocks(waveform, info, {{kB0, 0}, {kB0, 1}}, [](const Channel&) { return kSamples; });
  EXPECT_TRUE(callsSinceMark("ActualNumWfms").empty());
  const std::vector<DigitizerCall> fetches = callsSinceMark("Fetch");
  ASSERT_EQ(fetches.size(), 1U);
  EXPECT_EQ(fetches[0].channel, "DevB/0");
  // One target runs inline, on the caller's thread.
  EXPECT_EQ(fetches[0].thread, static_cast<unsigned long long>(pthread_self()));
}

TEST_F(Fetch, AListInAnotherOrderThanTheChildrenWithOneRecordKeepsTheCallersOrder) {
  open(1);
  ASSERT_EQ(VI_SUCCESS, fetch("DevB/3,DevA/1,DevA/0,DevB/0", 4)) << errorText();
  expectBlocks(waveform, info, recordMajor({kB3, kA1, kA0, kB0}, 1),
               [](const Channel&) { return kSamples; });
}

// A failing child: the other children's blocks stand reordered and the export returns the child's
// error. A warning from a child alone, from its fetch or its count query: every block stands
// reordered and the export returns it.
TEST_F(Fetch, ChildStatusesAreMergedAfterTheReorder) {
  constexpr ViStatus kWarning = static_cast<ViStatus>(0x3FFA4100u);
  struct Case {
    const char* resource;
    const char* function;
    ViStatus status;
  };
  for (const Case c : {Case{"DevB", "Fetch", kChildFailure}, Case{"DevA", "Fetch", kWarning},
                       Case{"DevA", "ActualNumWfms", kWarning}}) {
    SCOPED_TRACE(std::string(c.resource) + " " + c.function);
    digitizer.setStatus(c.resource, c.function, c.status);
    open(2);
    EXPECT_EQ(c.status, fetch(kThreeChannels, 6));
    const bool failed = c.status < 0;
    expectBlocks(waveform, info, recordMajor({kB0, kA0, kA1}, 2), [&](const Channel& ch) {
      return failed && std::string(ch.name) == kB0.name ? 0 : kSamples;
    });
    if (failed) {
      const std::string text = errorText();
      EXPECT_NE(text.find("DevB"), std::string::npos) << text;
    }
    EXPECT_EQ(VI_SUCCESS, vexa_close(vi));
    vi = VI_NULL;
    digitizer.reset();
  }
}

TEST_F(Fetch, ReadInitiatesOnEveryInstrumentBeforeItFetches) {
  open(2);
  waveform.assign(6 * kSamples, kUntouched);
  info.assign(6, vexa_wfmInfo{});
  ASSERT_EQ(VI_SUCCESS,
            vexa_Read(vi, kThreeChannels, kTimeout, kSamples, waveform.data(), info.data()))
      << errorText();
  expectBlocks(waveform, info, recordMajor({kB0, kA0, kA1}, 2),
               [](const Channel&) { return kSamples; });
  std::vector<std::string> order;
  for (const DigitizerCall& c : callsSinceMark()) {
    if (c.function == "InitiateAcquisition" || c.function == "Fetch") {
      order.push_back(c.function);
    }
  }
  ASSERT_EQ(order.size(), 5U);
  EXPECT_EQ(order[0], "InitiateAcquisition");
  EXPECT_EQ(order[1], "InitiateAcquisition");
}

TEST_F(Fetch, ReadStopsAtAFailingInitiateBeforeAnyFetch) {
  open(2);
  digitizer.setStatus("DevB", "InitiateAcquisition", kChildFailure);
  waveform.assign(6 * kSamples, kUntouched);
  info.assign(6, vexa_wfmInfo{});
  EXPECT_EQ(kChildFailure,
            vexa_Read(vi, kThreeChannels, kTimeout, kSamples, waveform.data(), info.data()));
  EXPECT_TRUE(callsSinceMark("Fetch").empty());
  EXPECT_TRUE(callsSinceMark("ActualNumWfms").empty());
  for (double x : waveform) EXPECT_EQ(x, kUntouched);
}

// The fetch record count, when set, is the count of records fetched and reordered.
TEST_F(Fetch, TheFetchRecordCountOverridesTheAcquiredRecords) {
  open(3);
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViInt32(vi, "", VEXA_ATTR_FETCH_NUM_RECORDS, 2));
  ASSERT_EQ(VI_SUCCESS, fetch(kThreeChannels, 6)) << errorText();
  expectBlocks(waveform, info, recordMajor({kB0, kA0, kA1}, 2),
               [](const Channel&) { return kSamples; });
}

TEST_F(Fetch, InstrumentsWithDifferentRecordCountsAreRefusedBeforeAnyFetch) {
  preset("DevA", VEXA_ATTR_HORZ_NUM_RECORDS, "2");
  preset("DevB", VEXA_ATTR_HORZ_NUM_RECORDS, "3");
  open(0);
  EXPECT_EQ(kCountsDiffer, fetch("DevA/0,DevB/0", 6));
  const std::string text = errorText();
  EXPECT_NE(text.find("DevA"), std::string::npos) << text;
  EXPECT_NE(text.find("DevB"), std::string::npos) << text;
  EXPECT_TRUE(callsSinceMark("Fetch").empty());
  for (double x : waveform) EXPECT_EQ(x, kUntouched);
}

// Nothing reaches an instrument, and nothing moves in the caller's arrays.
TEST_F(Fetch, RefusedAndEmptyRequestsCallNoChild) {
  open(2);
  struct Case {
    const char* name;
    const char* list;
    ViInt32 samples;
    bool nullWaveform, nullInfo;
    ViStatus status;
  };
  const Case cases[] = {
      {"null waveform", kThreeChannels, kSamples, true, false, kNullPointer},
      {"null information", kThreeChannels, kSamples, false, true, kNullPointer},
      {"negative sample count", kThreeChannels, -1, false, false, kInvalidValue},
      {"empty list", "", kSamples, false, false, kUnknownChannel},
      {"blank list", "  ", kSamples, false, false, kUnknownChannel},
  };
  for (const Case& c : cases) {
    waveform.assign(6 * kSamples, kUntouched);
    info.assign(6, vexa_wfmInfo{});
    info[0].actualSamples = -7;
    const std::size_t before = digitizer.callCount();
    EXPECT_EQ(c.status, vexa_Fetch(vi, c.list, kTimeout, c.samples,
                                   c.nullWaveform ? nullptr : waveform.data(),
                                   c.nullInfo ? nullptr : info.data()))
        << c.name;
    EXPECT_EQ(before, digitizer.callCount()) << c.name;
    for (double x : waveform) EXPECT_EQ(x, kUntouched) << c.name;
    EXPECT_EQ(info[0].actualSamples, -7) << c.name;
  }
}

// A list that names no channel, "" or one of blanks and commas: every fetch and read answers as
// it answers on a single instrument, an unknown channel name, and on a multi-instrument session it
// calls no instrument at all (the reads do not initiate) and leaves every array as it was.
TEST_F(Fetch, AListNamingNoChannelIsAnUnknownChannelForEveryFetchAndRead) {
  open(2);
  ViSession single = VI_NULL;
  ASSERT_EQ(VI_SUCCESS, vexa_InitWithOptions("DevC", VI_FALSE, VI_FALSE, sim::kOptions, &single));
  using Form = std::function<ViStatus(ViSession, const char*, Marked&)>;
  const struct {
    const char* name;
    Form call;
  } forms[] = {
      {"Fetch",
       [](ViSession v, const char* l, Marked& m) {
         return vexa_Fetch(v, l, kTimeout, kSamples, m.at<ViReal64>(0), m.at<vexa_wfmInfo>(1));
       }},
      {"Read",
       [](ViSession v, const char* l, Marked& m) {
         return vexa_Read(v, l, kTimeout, kSamples, m.at<ViReal64>(0), m.at<vexa_wfmInfo>(1));
       }},
      {"FetchBinary8",
       [](ViSession v, const char* l, Marked& m) {
         return vexa_FetchBinary8(v, l, kTimeout, kSamples, m.at<ViInt8>(0), m.at<vexa_wfmInfo>(1));
       }},
      {"FetchBinary16",
       [](ViSession v, const char* l, Marked& m) {
         return vexa_FetchBinary16(v, l, kTimeout, kSamples, m.at<ViInt16>(0),
                                   m.at<vexa_wfmInfo>(1));
       }},
      {"FetchBinary32",
       [](ViSession v, const char* l, Marked& m) {
         return vexa_FetchBinary32(v, l, kTimeout, kSamples, m.at<ViInt32>(0),
                                   m.at<vexa_wfmInfo>(1));
       }},
      {"FetchComplex",
       [](ViSession v, const char* l, Marked& m) {
         return vexa_FetchComplex(v, l, kTimeout, kSamples, m.at<ZUComplexNumber_struct>(0),
                                  m.at<vexa_wfmInfo>(1));
       }},
      {"FetchComplexBinary16",
       [](ViSession v, const char* l, Marked& m) {
         return vexa_FetchComplexBinary16(v, l, kTimeout, kSamples, m.at<ZUComplexI16_struct>(0),
                                          m.at<vexa_wfmInfo>(1));
       }},
      {"CachedFetch",
       [](ViSession v, const char* l, Marked& m) {
         return vexa_CachedFetch(v, l, kSamples, VEXA_SIM_CACHED_INT16, m.at<ViInt16>(0),
                                 m.at<vexa_wfmInfo>(1));
       }},
      {"FetchArrayMeasurement",
       [](ViSession v, const char* l, Marked& m) {
         return vexa_FetchArrayMeasurement(v, l, kTimeout, 1013, kSamples, m.at<ViReal64>(0),
                                           m.at<vexa_wfmInfo>(1));
       }},
      {"FetchMeasurement",
       [](ViSession v, const char* l, Marked& m) {
         return vexa_FetchMeasurement(v, l, kTimeout, VEXA_SIM_MEAS_VRMS, m.at<ViReal64>(0));
       }},
      {"ReadMeasurement",
       [](ViSession v, const char* l, Marked& m) {
         return vexa_ReadMeasurement(v, l, kTimeout, VEXA_SIM_MEAS_VRMS, m.at<ViReal64>(0));
       }},
      {"FetchMeasurementStats",
       [](ViSession v, const char* l, Marked& m) {
         return vexa_FetchMeasurementStats(v, l, kTimeout, VEXA_SIM_MEAS_VRMS, m.at<ViReal64>(0),
                                           m.at<ViReal64>(1), m.at<ViReal64>(2), m.at<ViReal64>(3),
                                           m.at<ViReal64>(4), m.at<ViInt32>(5));
       }},
  };
  std::vector<const char*> lists = {""};
  lists.insert(lists.end(), std::begin(sim::kListsNamingNoChannel),
               std::end(sim::kListsNamingNoChannel));
  for (const auto& form : forms) {
    for (const char* list : lists) {
      SCOPED_TRACE(std::string(form.name) + " " + sim::shown(list));
      Marked alone;
      const ViStatus answer = form.call(single, list, alone);
      EXPECT_EQ(kUnknownChannel, answer);
      Marked arrays;
      const std::size_t before = digitizer.callCount();
      EXPECT_EQ(answer, form.call(vi, list, arrays));
      EXPECT_EQ(before, digitizer.callCount());
      EXPECT_TRUE(arrays.untouched());
      const std::string text = errorText();
      EXPECT_NE(text.find("The channel name is unknown"), std::string::npos) << text;
    }
  }
  EXPECT_EQ(VI_SUCCESS, vexa_close(single));
}

TEST_F(Fetch, CachedFetchRefusesOtherDataTypesWithoutAChildCall) {
  open(2);
  for (ViInt32 dataType : {1001, 1003, 0, 3}) {
    waveform.assign(6 * kSamples, kUntouched);
    info.assign(6, vexa_wfmInfo{});
    const std::size_t before = digitizer.callCount();
    EXPECT_EQ(kInvalidFetchDataType, vexa_CachedFetch(vi, kThreeChannels, kSamples, dataType,
                                                      waveform.data(), info.data()))
        << dataType;
    EXPECT_EQ(before, digitizer.callCount()) << dataType;
  }
}

// Every element type through its own export, on the three channels: the first element of every
// block (both parts of a complex one) shows its channel and record, and so does its information
// record (the offset of the integer forms is the channel's baseline).
TEST_F(Fetch, EveryElementTypeComesBackRecordMajor) {
  open(2);
  const std::vector<Block> blocks = recordMajor({kB0, kA0, kA1}, 2);
  // The first element of each block, real and imaginary parts, and the information records.
  struct Result {
    std::vector<std::pair<double, double> > first;
    std::vector<vexa_wfmInfo> info;
  };
  const auto run = [&](auto element, std::size_t perSample, auto call) {
    using T = decltype(element);
    std::vector<T> w(blocks.size() * kSamples * perSample);
    Result result{{}, std::vector<vexa_wfmInfo>(blocks.size())};
    const ViStatus status = call(w.data(), result.info.data());
    EXPECT_EQ(VI_SUCCESS, status) << errorText();
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      const T& e = w[b * kSamples * perSample];
      if constexpr (std::is_same_v<T, ZUComplexNumber_struct> ||
                    std::is_same_v<T, ZUComplexI16_struct>) {
        result.first.emplace_back(e.real, e.imaginary);
      } else {
        result.first.emplace_back(static_cast<double>(e), 0.0);
      }
    }
    return result;
  };
  const auto code = [](int bits, double value, const Channel& c) {
    return static_cast<double>(std::lround((value - c.offset) * std::ldexp(1.0, bits) / kRange));
  };
  struct Case {
    const char* name;
    std::function<Result()> fetch;
    // The bits of the integer codes, 0 for real values; whether elements have a quadrature part.
    int bits;
    bool complex;
  };
  const char* list = kThreeChannels;
  const Case cases[] = {
      {"FetchBinary8",
       [&] {
         return run(ViInt8{}, 1, [&](ViInt8* w, vexa_wfmInfo* i) {
           return vexa_FetchBinary8(vi, list, kTimeout, kSamples, w, i);
         });
       },
       8, false},
      {"FetchBinary16",
       [&] {
         return run(ViInt16{}, 1, [&](ViInt16* w, vexa_wfmInfo* i) {
           return vexa_FetchBinary16(vi, list, kTimeout, kSamples, w, i);
         });
       },
       16, false},
      {"FetchBinary32",
       [&] {
         return run(ViInt32{}, 1, [&](ViInt32* w, vexa_wfmInfo* i) {
           return vexa_FetchBinary32(vi, list, kTimeout, kSamples, w, i);
         });
       },
       32, false},
      {"FetchComplex",
       [&] {
         return run(ZUComplexNumber_struct{}, 1, [&](ZUComplexNumber_struct* w, vexa_wfmInfo* i) {
           return vexa_FetchComplex(vi, list, kTimeout, kSamples, w, i);
         });
       },
       0, true},
      {"FetchComplexBinary16",
       [&] {
         return run(ZUComplexI16_struct{}, 1, [&](ZUComplexI16_struct* w, vexa_wfmInfo* i) {
           return vexa_FetchComplexBinary16(vi, list, kTimeout, kSamples, w, i);
         });
       },
       16, true},
      {"CachedFetch 1",
       [&] {
         return run(ViInt8{}, 1, [&](ViInt8* w, vexa_wfmInfo* i) {
           return vexa_CachedFetch(vi, list, kSamples, VEXA_SIM_CACHED_INT8, w, i);
         });
       },
       8, false},
      {"CachedFetch 2",
       [&] {
         return run(ViInt16{}, 1, [&](ViInt16* w, vexa_wfmInfo* i) {
           return vexa_CachedFetch(vi, list, kSamples, VEXA_SIM_CACHED_INT16, w, i);
         });
       },
       16, false},
      {"CachedFetch 4",
       [&] {
         return run(ViInt32{}, 1, [&](ViInt32* w, vexa_wfmInfo* i) {
           return vexa_CachedFetch(vi, list, kSamples, VEXA_SIM_CACHED_INT32, w, i);
         });
       },
       32, false},
      {"CachedFetch 8",
       [&] {
         return run(ViReal64{}, 1, [&](ViReal64* w, vexa_wfmInfo* i) {
           return vexa_CachedFetch(vi, list, kSamples, VEXA_SIM_CACHED_REAL64, w, i);
         });
       },
       0, false},
  };
  for (const Case& c : cases) {
    const Result result = c.fetch();
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      const Channel& channel = blocks[b].channel;
      const auto expected = [&](double value) {
        return c.bits != 0 ? code(c.bits, value, channel) : value;
      };
      EXPECT_NEAR(result.first[b].first, expected(sample(channel, blocks[b].record, 0)), 1e-9)
          << c.name << " block " << b;
      EXPECT_NEAR(result.first[b].second,
                  c.complex ? expected(quadrature(channel, blocks[b].record, 0)) : 0.0, 1e-9)
          << c.name << " block " << b;
      EXPECT_EQ(recordOf(result.info[b]), blocks[b].record) << c.name << " info " << b;
      EXPECT_EQ(result.info[b].offset, c.bits != 0 ? channel.offset : 0.0)
          << c.name << " info " << b;
    }
  }
}

// With interleaved I/Q data alone, real and integer fetches write blocks of 2 x S elements
// (sample, quadrature sample, ...), complex fetches blocks of S; with interleaved data every fetch
// writes blocks of 2 x S.
TEST_F(Fetch, InterleavedDataDoublesTheBlocks) {
  open(2);
  ASSERT_EQ(VI_SUCCESS,
            vexa_SetAttributeViBoolean(vi, "", VEXA_ATTR_FETCH_INTERLEAVED_IQ_DATA, VI_TRUE));
  ASSERT_EQ(VI_SUCCESS,
            vexa_SetAttributeViBoolean(vi, "", VEXA_ATTR_FETCH_INTERLEAVED_DATA, VI_FALSE));
  const char* list = "DevB/3,DevA/0,DevA/1";
  const std::vector<Block> blocks = recordMajor({kB3, kA0, kA1}, 2);
  const std::size_t elements = blocks.size() * kSamples;
  std::vector<vexa_wfmInfo> infos(blocks.size());

  std::vector<double> real(2 * elements, kUntouched);
  ASSERT_EQ(VI_SUCCESS, vexa_Fetch(vi, list, kTimeout, kSamples, real.data(), infos.data()))
      << errorText();
  std::vector<ViInt16> codes(2 * elements);
  ASSERT_EQ(VI_SUCCESS,
            vexa_FetchBinary16(vi, list, kTimeout, kSamples, codes.data(), infos.data()))
      << errorText();
  std::vector<ZUComplexNumber_struct> complex(elements + 1, ZUComplexNumber_struct{kUntouched, 0});
  ASSERT_EQ(VI_SUCCESS,
            vexa_FetchComplex(vi, list, kTimeout, kSamples, complex.data(), infos.data()))
      << errorText();

  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const Channel& c = blocks[b].channel;
    const int r = blocks[b].record;
    for (int k = 0; k < kSamples; ++k) {
      const std::size_t i = b * 2 * kSamples + 2 * static_cast<std::size_t>(k);
      EXPECT_NEAR(real[i], sample(c, r, k), 1e-12) << "block " << b << " k " << k;
      EXPECT_NEAR(real[i + 1], quadrature(c, r, k), 1e-12) << "block " << b << " k " << k;
      EXPECT_EQ(codes[i], code16(c, sample(c, r, k))) << "block " << b << " k " << k;
      EXPECT_EQ(codes[i + 1], code16(c, quadrature(c, r, k))) << "block " << b << " k " << k;
      const ZUComplexNumber_struct& z = complex[b * kSamples + static_cast<std::size_t>(k)];
      EXPECT_NEAR(z.real, sample(c, r, k), 1e-12) << "block " << b << " k " << k;
      EXPECT_NEAR(z.imaginary, quadrature(c, r, k), 1e-12) << "block " << b << " k " << k;
    }
  }
  // Nothing beyond the C x R blocks of S complex elements was written.
  EXPECT_EQ(complex[elements].real, kUntouched);

  // Interleaved data: blocks of 2 x S complex elements as well.
  ASSERT_EQ(VI_SUCCESS,
            vexa_SetAttributeViBoolean(vi, "", VEXA_ATTR_FETCH_INTERLEAVED_DATA, VI_TRUE));
  std::vector<ZUComplexNumber_struct> pairs(2 * elements);
  ASSERT_EQ(VI_SUCCESS, vexa_FetchComplex(vi, list, kTimeout, kSamples, pairs.data(), infos.data()))
      << errorText();
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    for (int j = 0; j < 2 * kSamples; ++j) {
      const ZUComplexNumber_struct& z = pairs[b * 2 * kSamples + static_cast<std::size_t>(j)];
      EXPECT_NEAR(z.real, sample(blocks[b].channel, blocks[b].record, j), 1e-12) << b << " " << j;
    }
  }
}

}  // namespace

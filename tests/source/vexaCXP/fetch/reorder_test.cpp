/*
 * Checks how fetched arrays are turned from channel-major into record-major order: in-place
 * transposition of items and of sample spans, the interleave-factor and record-count helpers, and
 * reorderWaveforms and reorderScalars, driven by FakeShape, which counts its record-count and
 * interleave-factor reads and throws a chosen status. Arrays numbers every block and info record
 * by its channel-major index, so each test reads the resulting order back from the data itself.
 * The final test lists which measurement codes throwIfTwoChannelMeasurement refuses.
 */
#include "source/vexaCXP/fetch/reorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "source/vexaCXP/fetch/fetchShape.h"
#include "source/vexaCXP/fetch/throwIfTwoChannelMeasurement.h"
#include "source/vexaCXP/fetch/transposeInPlace.h"
#include "zuslid/testPayload.h"

namespace vexacxp {
namespace {

using testpayload::expectFailure;
using testpayload::thrownBy;

// The session's two shaping reads, counted; a status makes the next read throw it.
struct FakeShape {
  std::int32_t records = 1;
  bool interleaved = false;
  bool interleavedIq = false;
  // Nonzero statuses make the matching read throw that status instead of answering.
  std::int32_t recordsFailWith = 0;
  std::int32_t factorFailsWith = 0;
  int recordReads = 0;
  // Each data type code the reorder asked the factor for, in order.
  std::vector<std::int32_t> factorCodes;

  std::int32_t getFetchRecordCount() {
    ++recordReads;
    throwIfFailing(recordsFailWith);
    return records;
  }
  std::int32_t getFetchInterleaveFactor(std::int32_t dataType) {
    factorCodes.push_back(dataType);
    throwIfFailing(factorFailsWith);
    return interleaveFactor(dataType, interleaved, interleavedIq);
  }
  static void throwIfFailing(std::int32_t status) {
    if (status != 0) zuerr::throwError(status, ZUERR_SOURCE_LOCATION("test/shape", 1, status));
  }
};

// Item k x R + r of a channel-major array belongs at r x C + k.
std::vector<int> recordMajor(int channels, int records) {
  std::vector<int> expected;
  for (int r = 0; r < records; ++r) {
    // For 3 channels of 2 records this gives 0, 2, 4, 1, 3, 5.
    for (int k = 0; k < channels; ++k) expected.push_back(k * records + r);
  }
  return expected;
}

std::vector<int> iota(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

// Three fields carry the item, reserved2 negated, so a record that moves only in part shows up.
vexa_wfmInfo infoFor(int item) {
  vexa_wfmInfo info{};
  info.absoluteInitialX = item;
  info.actualSamples = item;
  info.reserved2 = -item;
  return info;
}

struct Shape {
  int channels;
  int records;
};

// Square, tall, wide, odd, prime, one channel, one record and one item: cycles of every length.
const Shape kShapes[] = {{3, 2}, {2, 3},   {1, 5},  {5, 1},  {1, 1}, {4, 4}, {3, 5},   {7, 3},
                         {2, 2}, {13, 11}, {64, 3}, {3, 65}, {2, 1}, {1, 2}, {10, 100}};

TEST(Transposition, ThreeChannelsOfTwoRecordsBecomeRecordMajor) {
  // k0r0, k0r1, k1r0, k1r1, k2r0, k2r1 -> k0r0, k1r0, k2r0, k0r1, k1r1, k2r1
  const std::vector<std::string> before{"k0r0", "k0r1", "k1r0", "k1r1", "k2r0", "k2r1"};
  const std::vector<std::string> after{"k0r0", "k1r0", "k2r0", "k0r1", "k1r1", "k2r1"};
  std::vector<std::string> items = before;
  // The third argument is the record count, R = 2 here.
  transposeInPlace(items.data(), items.data() + items.size(), 2);
  EXPECT_EQ(items, after);

  // The same as spans of two characters each.
  std::string text = "a0a1b0b1c0c1";
  std::vector<WaveformSpan<char> > spans;
  for (int i = 0; i < 6; ++i) spans.push_back(WaveformSpan<char>{&text[2 * i], 2});
  const std::vector<WaveformSpan<char> > built = spans;
  // The spans' contents move, not the spans: each span keeps its pointer while the text is
  // rearranged.
  transposeSpansInPlace(spans.data(), spans.data() + spans.size(), 2);
  EXPECT_EQ(text, "a0b0c0a1b1c1");
  for (std::size_t i = 0; i < spans.size(); ++i) EXPECT_EQ(spans[i].data, built[i].data);
}

TEST(Transposition, EveryShapeMovesEachItemToItsRecordMajorPlace) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(std::to_string(shape.channels) + " x " + std::to_string(shape.records));
    const int n = shape.channels * shape.records;
    const std::vector<int> expected = recordMajor(shape.channels, shape.records);

    std::vector<int> values = iota(n);
    // Values start as their own channel-major index, so after the transposition entry i must read
    // expected[i].
    transposeInPlace(values.data(), values.data() + n, shape.records);
    EXPECT_EQ(values, expected);

    std::vector<vexa_wfmInfo> infos;
    for (int i = 0; i < n; ++i) infos.push_back(infoFor(i));
    transposeInPlace(infos.data(), infos.data() + n, shape.records);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(infos[i].actualSamples, expected[i]);
      EXPECT_EQ(infos[i].reserved2, -expected[i]);
    }

    // Blocks of three elements: the samples inside a block keep their order.
    const int length = 3;
    std::vector<double> samples;
    for (int i = 0; i < n * length; ++i) samples.push_back(i);
    std::vector<WaveformSpan<double> > spans;
    for (int i = 0; i < n; ++i) spans.push_back(WaveformSpan<double>{&samples[i * length], length});
    transposeSpansInPlace(spans.data(), spans.data() + n, shape.records);
    for (int i = 0; i < n; ++i) {
      // Block i now holds block expected[i]'s three samples, still in order.
      for (int s = 0; s < length; ++s) EXPECT_EQ(samples[i * length + s], expected[i] * length + s);
    }
  }
}

TEST(Transposition, RecordCountsThatDoNotShapeTheItemsMoveNothing) {
  // 0 and -2 are not positive and 4 does not divide 6, so none shapes the six items and all stay
  // put.
  for (const std::int64_t records : {std::int64_t{0}, std::int64_t{-2}, std::int64_t{4}}) {
    std::vector<int> values = iota(6);
    transposeInPlace(values.data(), values.data() + values.size(), records);
    EXPECT_EQ(values, iota(6)) << records;
  }
  std::vector<int> none;
  // An empty range must return without touching memory.
  transposeInPlace(none.data(), none.data(), 2);
}

TEST(FetchShape, InterleaveFactorAndRecordCount) {
  struct Case {
    std::int32_t dataType;
    bool interleaved;
    bool iq;
    std::int32_t factor;
  };
  // A factor of 2 follows either flag for 1, 2, 4, 8, 999, 1002 and 1004, while 1000, 1001 and
  // 1003 stay at 1 with iq set.
  const Case cases[] = {
      {8, false, false, 1},    {8, true, false, 2},    {8, false, true, 2},
      {1, false, true, 2},     {2, false, true, 2},    {4, true, true, 2},
      {1000, false, true, 1},  {1001, false, true, 1}, {1003, false, true, 1},
      {1002, true, false, 2},  {999, false, true, 2},  {1004, false, true, 2},
      {1003, false, false, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(interleaveFactor(c.dataType, c.interleaved, c.iq), c.factor)
        << c.dataType << " " << c.interleaved << " " << c.iq;
  }
  // Only -1 selects the second argument; 3, 0 and -2 are passed through unchanged.
  EXPECT_EQ(recordCount(-1, 7), 7);
  EXPECT_EQ(recordCount(3, 7), 3);
  EXPECT_EQ(recordCount(0, 7), 0);
  EXPECT_EQ(recordCount(-2, 7), -2);
}

// The arrays of a fetch on C channels of R records, S samples of F elements, channel-major: the
// first element of every block and every info record name the block's channel-major index.
struct Arrays {
  // Builds channels × records blocks of blockLength consecutive values and one marked info record
  // per block, and keeps a copy of the waveform for the no-move tests.
  Arrays(int channels, int records, int blockLength) : length(blockLength) {
    const int n = channels * records;
    for (int i = 0; i < n * blockLength; ++i) waveform.push_back(i);
    for (int i = 0; i < n; ++i) info.push_back(infoFor(i));
    originalWaveform = waveform;
  }
  std::vector<int> blockOrder() const {
    std::vector<int> order;
    for (std::size_t i = 0; i < info.size(); ++i) {
      // The block's first value divided by its length is its original index; the loop then checks
      // that the rest of the block came along unchanged.
      const int block = static_cast<int>(waveform[i * length]) / length;
      for (int s = 0; s < length; ++s) {
        EXPECT_EQ(waveform[i * length + s], block * length + s) << "block " << i;
      }
      order.push_back(block);
    }
    return order;
  }
  std::vector<int> infoOrder() const {
    std::vector<int> order;
    // infoFor stored each record's original index in actualSamples.
    for (const vexa_wfmInfo& i : info) order.push_back(i.actualSamples);
    return order;
  }
  int length;
  std::vector<double> waveform;
  std::vector<vexa_wfmInfo> info;
  std::vector<double> originalWaveform;
};

TEST(ReorderWaveforms, ThreeChannelsOfTwoRecordsFollowTheCallersList) {
  // Children B, A in child order; the list is B/0, A/0, A/1 with R = 2 and S = 4. After the
  // children the blocks are B/0 r0, B/0 r1, A/0 r0, A/0 r1, A/1 r0, A/1 r1.
  FakeShape shape;
  shape.records = 2;
  Arrays arrays(3, 2, 4);
  // The last argument is the reported count, here matching the two records the shape returns.
  reorderWaveforms(shape, 3, 4, arrays.waveform.data(), arrays.info.data(), 2);
  // B/0 r0, A/0 r0, A/1 r0, B/0 r1, A/0 r1, A/1 r1.
  EXPECT_EQ(arrays.blockOrder(), (std::vector<int>{0, 2, 4, 1, 3, 5}));
  EXPECT_EQ(arrays.infoOrder(), (std::vector<int>{0, 2, 4, 1, 3, 5}));
  EXPECT_EQ(shape.recordReads, 1);
  // One factor read, for code 8, the ViReal64 element type's code.
  EXPECT_EQ(shape.factorCodes, std::vector<std::int32_t>{8});
}

TEST(ReorderWaveforms, OneChannelOrOneRecordLeavesTheArraysAsWritten) {
  struct Case {
    std::uint64_t channels;
    std::int32_t records;
    int recordReads;
  };
  // One channel reads nothing; one record reads only the record count.
  const Case cases[] = {{1, 3, 0}, {1, 1, 0}, {3, 1, 1}};
  for (const Case& c : cases) {
    FakeShape shape;
    shape.records = c.records;
    const int channels = static_cast<int>(c.channels);
    Arrays arrays(channels, c.records, 2);
    // The reported count is left at its default, so only the shape's record count decides.
    reorderWaveforms(shape, c.channels, 2, arrays.waveform.data(), arrays.info.data());
    EXPECT_EQ(arrays.blockOrder(), iota(channels * c.records));
    EXPECT_EQ(arrays.infoOrder(), iota(channels * c.records));
    EXPECT_EQ(shape.recordReads, c.recordReads);
    EXPECT_TRUE(shape.factorCodes.empty());
  }
}

TEST(ReorderWaveforms, InterleavedBlocksMoveAsUnits) {
  // Interleaved I/Q: F = 2 for ViReal64, so blocks are 2 x S long; samples keep their order.
  FakeShape shape;
  shape.records = 3;
  shape.interleavedIq = true;
  // Each block is 2 × 5 = 10 elements, moved as one unit.
  Arrays arrays(2, 3, 2 * 5);
  reorderWaveforms(shape, 2, 5, arrays.waveform.data(), arrays.info.data());
  EXPECT_EQ(arrays.blockOrder(), recordMajor(2, 3));
  EXPECT_EQ(arrays.infoOrder(), recordMajor(2, 3));
}

// Every byte of element i is i, so elements of any type differ and memcmp can match whole blocks.
template <class T>
std::vector<T> sequence(std::size_t n) {
  std::vector<T> v(n);
  auto* bytes = reinterpret_cast<unsigned char*>(v.data());
  for (std::size_t i = 0; i < n * sizeof(T); ++i)
    bytes[i] = static_cast<unsigned char>(i / sizeof(T));
  return v;
}

// Every element type asks for the factor of its own data type code, and its blocks of S x F
// elements move whole.
template <class T>
void checkElementType(std::int32_t code, std::int32_t factor) {
  SCOPED_TRACE(code);
  FakeShape shape;
  shape.records = 2;
  shape.interleavedIq = true;
  const int samples = 3;
  // Four blocks of S × F elements: two channels of two records.
  const std::size_t block = static_cast<std::size_t>(samples * factor);
  std::vector<T> waveform = sequence<T>(4 * block);
  const std::vector<T> before = waveform;
  std::vector<vexa_wfmInfo> info{infoFor(0), infoFor(1), infoFor(2), infoFor(3)};
  reorderWaveforms(shape, 2, samples, waveform.data(), info.data());
  EXPECT_EQ(shape.factorCodes, std::vector<std::int32_t>{code});
  // Record-major order for two channels of two records.
  const int order[] = {0, 2, 1, 3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::memcmp(&waveform[i * block], &before[order[i] * block], block * sizeof(T)), 0)
        << i;
    EXPECT_EQ(info[i].actualSamples, order[i]);
  }
}

TEST(ReorderWaveforms, EachElementTypeUsesItsOwnDataTypeCode) {
  checkElementType<ViInt8>(1, 2);
  checkElementType<ViInt16>(2, 2);
  checkElementType<ViInt32>(4, 2);
  checkElementType<ViReal64>(8, 2);
  // Complex element types keep factor 1 even with iq set; the integer and ViReal64 types get 2.
  checkElementType<ZUComplexNumber_struct>(1003, 1);
  checkElementType<ZUComplexI16_struct>(1001, 1);
}

TEST(ReorderWaveforms, NothingMovesWhenTheCountsDoNotShapeTheArrays) {
  struct Case {
    const char* name;
    std::uint64_t channels;
    std::int32_t records;
    std::int32_t samples;
    std::int64_t commonCount;
    std::int32_t code;  // 0: no failure
  };
  // A reported count that differs from the record count throws 0xBFFA4028 carrying both values;
  // zero channels, a non-positive record count or a negative sample count return without error; in
  // every case nothing moves.
  const Case cases[] = {
      {"record count beyond the reported count", 2, 3, 2, 2,
       static_cast<std::int32_t>(0xBFFA4028u)},
      {"record count below the reported count", 2, 2, 2, 3, static_cast<std::int32_t>(0xBFFA4028u)},
      {"no channel", 0, 3, 2, kNoCommonCount, 0},
      {"no record", 2, 0, 2, kNoCommonCount, 0},
      {"negative record count", 2, -3, 2, kNoCommonCount, 0},
      {"negative sample count", 2, 3, -2, kNoCommonCount, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeShape shape;
    shape.records = c.records;
    Arrays arrays(2, 3, 2);
    if (c.code != 0) {
      const auto failure = thrownBy([&] {
        reorderWaveforms(shape, c.channels, c.samples, arrays.waveform.data(), arrays.info.data(),
                         c.commonCount);
      });
      // The usage list carries the record count first, then the reported count.
      expectFailure(failure, c.code, "kErrorChildOutputsDiffer", "source/vexaCXP/fetch/reorder",
                    "[{\"type\":\"usage\",\"usage\":\"kUsageTypeValue\",\"value\":" +
                        std::to_string(c.records) +
                        ",\"value_type\":\"int32_t\"},{\"type\":\"usage\",\"usage\":"
                        "\"kUsageTypeValue\",\"value\":" +
                        std::to_string(c.commonCount) + ",\"value_type\":\"int32_t\"}]");
    } else {
      reorderWaveforms(shape, c.channels, c.samples, arrays.waveform.data(), arrays.info.data(),
                       c.commonCount);
    }
    EXPECT_EQ(arrays.waveform, arrays.originalWaveform);
    EXPECT_EQ(arrays.infoOrder(), iota(6));
    EXPECT_TRUE(shape.factorCodes.empty());
  }
}

TEST(ReorderWaveforms, AFailingReadIsThrownBeforeAnythingMoves) {
  const auto kFailure = static_cast<std::int32_t>(0xBFFA1234u);
  for (const bool factorFails : {false, true}) {
    SCOPED_TRACE(factorFails ? "interleave factor" : "record count");
    FakeShape shape;
    shape.records = 3;
    (factorFails ? shape.factorFailsWith : shape.recordsFailWith) = kFailure;
    Arrays arrays(2, 3, 2);
    EXPECT_EQ(thrownBy([&] {
                reorderWaveforms(shape, 2, 2, arrays.waveform.data(), arrays.info.data());
              }).code,
              kFailure);
    EXPECT_EQ(arrays.waveform, arrays.originalWaveform);
    EXPECT_EQ(arrays.infoOrder(), iota(6));
  }
}

TEST(ReorderScalars, ValuesFollowTheCallersListRecordByRecord) {
  struct Case {
    std::uint64_t channels;
    std::int32_t records;
    std::vector<int> expected;
  };
  // A/0 r0..r2, B/0 r0..r2 -> A r0, B r0, A r1, B r1, A r2, B r2; one record stays as written.
  const Case cases[] = {{2, 3, {0, 3, 1, 4, 2, 5}}, {2, 1, {0, 1}}, {3, 2, {0, 2, 4, 1, 3, 5}}};
  for (const Case& c : cases) {
    FakeShape shape;
    shape.records = c.records;
    std::vector<double> values;
    std::vector<ViInt32> counts;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      values.push_back(static_cast<double>(i));
      counts.push_back(static_cast<ViInt32>(i));
    }
    reorderScalars(shape, c.channels, values.data(), c.records);
    reorderScalars(shape, c.channels, counts.data(), c.records);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(values[i], c.expected[i]);
      EXPECT_EQ(counts[i], c.expected[i]);
    }
    // Scalars have no samples, so the interleave factor is never asked.
    EXPECT_TRUE(shape.factorCodes.empty());
  }

  FakeShape shape;
  shape.records = 3;
  std::vector<double> values{0, 1, 2, 3};
  // The shape's 3 records differ from the reported 2, so the call throws and the four values stay
  // where they were.
  EXPECT_EQ(thrownBy([&] { reorderScalars(shape, 2, values.data(), 2); }).code,
            static_cast<std::int32_t>(0xBFFA4028u));
  EXPECT_EQ(values, (std::vector<double>{0, 1, 2, 3}));
}

TEST(TwoChannelMeasurement, OnlyTheComparingFunctionsAreRefused) {
  // Each refused code throws 0xBFFA8BF9 with the code in the usage list.
  for (const std::int32_t refused : {1014, 1018, 4012, 4013, 4014, 4015}) {
    const auto failure = thrownBy([&] { throwIfTwoChannelMeasurement(refused); });
    expectFailure(failure, static_cast<std::int32_t>(0xBFFA8BF9u),
                  "kErrorInvalidValueInInMultiInstrumentSession",
                  "fetch/throwIfTwoChannelMeasurement",
                  "[{\"type\":\"usage\",\"usage\":\"kUsageTypeInvalidValue\",\"value\":" +
                      std::to_string(refused) + ",\"value_type\":\"int32_t\"}]");
  }
  // Neighbouring codes, zero and a negative value all pass.
  for (const std::int32_t passes : {1013, 1015, 1017, 1019, 4011, 4016, 0, -1}) {
    EXPECT_NO_THROW(throwIfTwoChannelMeasurement(passes)) << passes;
  }
}

}  // namespace
}  // namespace vexacxp

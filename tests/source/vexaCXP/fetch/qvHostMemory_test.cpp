// The host-memory layer over the host stand-in: capacities and growth of host arrays, clearing and
// disposal, the waveform information records, the host's timestamps and its waveform objects.
#include "source/vexaCXP/fetch/QVHostMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "TestStatus.h"
#include "foundation/Exception.h"
#include "qvhost_standin.h"
#include "source/vexaCXP/fetch/QVWaveformDataTypeMemoryManager.h"
#include "sysapicpp/propbag/CmxInt128.h"

namespace {

using vexacxp::QVArrayHandle;
using vexacxp::QVWaveformInfoCluster;

// Status that the information-array writer is expected to raise when the host cannot provide the
// block size it needs.
constexpr ViStatus kOutOfMemory = static_cast<ViStatus>(0xBFFA0056);

// Copies the host's call log in order, so tests can compare exact lines such as
// "DSSetHandleSize(#1, 8008) = 0".
std::vector<std::string> hostLog() {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < QVHostLogCount(); ++i) lines.emplace_back(QVHostLogEntry(i));
  return lines;
}

// Returns the zuerr status code or 0; other exceptions, such as std::bad_alloc, pass through to
// EXPECT_THROW.
template <class F>
ViStatus statusOf(F call) {
  try {
    call();
  } catch (const zuerr::Exception& e) {
    return e.status.code;
  }
  return 0;
}

// The host is reset before and after each test, so the first handle of a test is logged as #1 and
// the live-handle count starts at 0.
class QVHostMemory : public ::testing::Test {
 protected:
  void SetUp() override { QVHostReset(); }
  void TearDown() override { QVHostReset(); }

  // The byte count covers the dimension header as well as the elements.
  template <class T, int D>
  static QVArrayHandle<T, D> newArray(size_t bytes) {
    return reinterpret_cast<QVArrayHandle<T, D>>(DSNewHClr(bytes));
  }
};

// The seven doubles are set to base + 1 through base + 7 in declaration order, so with base 10 the
// information-cluster test expects 11 through 17 in that order.
vexa_wfmInfo record(ViInt32 samples, double base) {
  vexa_wfmInfo r{};
  r.absoluteInitialX = base + 1;
  r.relativeInitialX = base + 2;
  r.xIncrement = base + 3;
  r.actualSamples = samples;
  r.offset = base + 4;
  r.gain = base + 5;
  r.reserved1 = base + 6;
  r.reserved2 = base + 7;
  return r;
}

// A positive count shifts right and a negative one shifts left: {0x10, 0} by 4 gives 1, and {1, 0}
// by -64 gives {0, 1}. Counts of 128 or more, and INT32_MIN, give all zeros, or all ones for an
// arithmetic right shift of a negative value.
TEST(ShiftInt128, ShiftsBothWaysAndSaturatesAtTheWidth) {
  struct Case {
    CmxInt128Words in;
    int32_t bits;
    bool arithmetic;
    CmxInt128Words out;
  };
  const uint64_t ones = ~uint64_t{0};
  const Case cases[] = {
      {{0x10, 0}, 4, false, {1, 0}},
      {{0, 1}, 1, false, {uint64_t{1} << 63, 0}},
      {{0, 0x8000000000000000}, 64, false, {0x8000000000000000, 0}},
      {{0, 0x8000000000000000}, 64, true, {0x8000000000000000, ones}},
      {{0, 0x8000000000000000}, 127, true, {ones, ones}},
      {{0, 0x8000000000000000}, 127, false, {1, 0}},
      {{1, 0}, -64, false, {0, 1}},
      {{uint64_t{1} << 63, 0}, -1, false, {0, 1}},
      {{1, 0}, -127, false, {0, uint64_t{1} << 63}},
      {{ones, ones}, 128, false, {0, 0}},
      {{ones, ones}, 128, true, {ones, ones}},
      {{ones, ones}, -128, true, {0, 0}},
      {{ones, ones}, std::numeric_limits<int32_t>::min(), false, {0, 0}},
      {{5, 6}, 0, true, {5, 6}},
  };
  for (const Case& c : cases) {
    const CmxInt128Words r = shiftInt128(c.in, c.bits, c.arithmetic);
    EXPECT_EQ(r.low, c.out.low) << c.bits;
    EXPECT_EQ(r.high, c.out.high) << c.bits;
  }
}

// The whole seconds are the floor and the fraction is in units of 2^-64: -1.5 gives -2 and
// 0x8000000000000000, 100.25 gives 100 and 0x4000000000000000, and magnitudes below 2^-64 give 0.
// Infinity and NaN saturate to the maximum with an all-ones fraction, and minus infinity gives the
// minimum with a zero fraction.
TEST(ToQVTimestamp, TruncatesTowardZeroInTwosComplementAndSaturates) {
  struct Case {
    double seconds;
    uint64_t fraction;
    int64_t whole;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {1.5, 0x8000000000000000, 1},
      {-1.5, 0x8000000000000000, -2},
      {0.0, 0, 0},
      {-0.0, 0, 0},
      {std::ldexp(1.0, -65), 0, 0},
      {std::numeric_limits<double>::denorm_min(), 0, 0},
      {std::ldexp(1.0, -64), 1, 0},
      {-std::ldexp(1.0, -64), ~uint64_t{0}, -1},
      {100.25, 0x4000000000000000, 100},
      {-1.0, 0, -1},
      {std::ldexp(1.0, 62), 0, int64_t{1} << 62},
      {inf, ~uint64_t{0}, std::numeric_limits<int64_t>::max()},
      {std::nan(""), ~uint64_t{0}, std::numeric_limits<int64_t>::max()},
      {-inf, 0, std::numeric_limits<int64_t>::min()},
  };
  for (const Case& c : cases) {
    const vexacxp::QVTimestamp t = vexacxp::toQVTimestamp(c.seconds);
    EXPECT_EQ(t.fraction, c.fraction) << c.seconds;
    EXPECT_EQ(t.seconds, c.whole) << c.seconds;
  }
}

// Capacity is (bytes - offset) / element size, and 0 when the block is smaller than the offset:
// for 15 bytes, int16 at offset 4 gives 5, int16 at offset 8 gives 3, and double gives 0; 8008
// bytes hold 1000 doubles.
TEST_F(QVHostMemory, CapacityFollowsTheBlockSizeAndTheDataOffset) {
  struct Case {
    size_t bytes;
    uint64_t doubles1;  // ViReal64, one dimension: offset 8
    uint64_t int16s1;   // ViInt16, one dimension: offset 4
    uint64_t int16s2;   // ViInt16, two dimensions: offset 8
  };
  const Case cases[] = {
      {0, 0, 0, 0}, {4, 0, 0, 0}, {8, 0, 2, 0}, {15, 0, 5, 3}, {8008, 1000, 4002, 4000}};
  for (const Case& c : cases) {
    void** h = DSNewHClr(c.bytes);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(vexacxp::qvCapacity(reinterpret_cast<QVArrayHandle<double, 1>>(h)), c.doubles1);
    EXPECT_EQ(vexacxp::qvCapacity(reinterpret_cast<QVArrayHandle<int16_t, 1>>(h)), c.int16s1);
    EXPECT_EQ(vexacxp::qvCapacity(reinterpret_cast<QVArrayHandle<int16_t, 2>>(h)), c.int16s2);
  }
  // Both a handle whose block is null and a null handle report a capacity of 0.
  void* none = nullptr;
  EXPECT_EQ(vexacxp::qvCapacity(reinterpret_cast<QVArrayHandle<double, 1>>(&none)), 0U);
  EXPECT_EQ(vexacxp::qvCapacity(QVArrayHandle<double, 1>{}), 0U);
}

// The first call grows the block to 8 + 1000 * 8 = 8008 bytes; the repeat and the smaller request
// need no host call, so the log holds one resize.
TEST_F(QVHostMemory, GrowsOnlyWhenTooSmallIn64BitSizes) {
  auto h = newArray<double, 1>(8);
  vexacxp::qvGrowArray(h, 1000);
  vexacxp::qvGrowArray(h, 1000);
  vexacxp::qvGrowArray(h, 10);
  std::vector<std::string> resizes;
  for (const std::string& line : hostLog()) {
    if (line.rfind("DSSetHandleSize", 0) == 0) resizes.push_back(line);
  }
  EXPECT_EQ(resizes, std::vector<std::string>{"DSSetHandleSize(#1, 8008) = 0"});
  EXPECT_EQ(DSGetHandleSize(vexacxp::qvRaw(h)), 8008U);

  // 2^31 complex doubles: the size does not wrap in 32 bits; the host refuses, the block stays.
  QVHostFail("DSSetHandleSize", 1);
  auto c = newArray<ZUComplexNumber_struct, 2>(8);
  EXPECT_THROW(vexacxp::qvGrowArray(c, uint64_t{1} << 31), std::bad_alloc);
  // 2^31 elements of 16 bytes plus the 8-byte header is 34359738376, logged in full as a 64-bit
  // size.
  EXPECT_EQ(hostLog().back(), "DSSetHandleSize(#2, 34359738376) = -1");
  EXPECT_EQ(DSGetHandleSize(vexacxp::qvRaw(c)), 8U);

  // A handle whose block is null is refused with the null-pointer status.
  void* none = nullptr;
  EXPECT_EQ(
      statusOf([&] { vexacxp::qvGrowArray(reinterpret_cast<QVArrayHandle<double, 1>>(&none), 1); }),
      kNullPointer);
}

// Clearing zeroes all 2 * 3 elements and sets the first dimension to 0, while the second keeps its
// value of 3.
TEST_F(QVHostMemory, ClearZeroesTheElementsAndKeepsDimensionOne) {
  auto h = newArray<double, 2>(8 + 6 * 8);
  int32_t* dims = vexacxp::qvDimensions(h);
  dims[0] = 2;
  dims[1] = 3;
  double* data = vexacxp::qvElements(h);
  for (int i = 0; i < 6; ++i) data[i] = i + 1;
  vexacxp::qvClearArray(h);
  EXPECT_EQ(dims[0], 0);
  EXPECT_EQ(dims[1], 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(data[i], 0.0);

  // Sizes that claim more than the block holds clear only the block.
  auto small = newArray<double, 1>(8 + 8);
  // The header claims 1000 elements, but the block holds only one double.
  vexacxp::qvDimensions(small)[0] = 1000;
  vexacxp::qvElements(small)[0] = 4;
  vexacxp::qvClearArray(small);
  EXPECT_EQ(vexacxp::qvElements(small)[0], 0.0);
  EXPECT_EQ(vexacxp::qvDimensions(small)[0], 0);
}

// Disposal frees the block, nulls the caller's handle variable and logs DSDisposeHandle; a null
// handle makes no host call, which the unchanged log count shows.
TEST_F(QVHostMemory, DisposeFreesAndForgetsOnlyHandlesWithBlocks) {
  auto h = newArray<ZUComplexNumber_struct, 1>(8 + 16);
  ASSERT_EQ(QVHostLiveHandles(), 1);
  vexacxp::qvDisposeArray(h);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(QVHostLiveHandles(), 0);
  EXPECT_EQ(hostLog().back(), "DSDisposeHandle(#1) = 0");

  QVArrayHandle<double, 1> none = nullptr;
  const int32_t calls = QVHostLogCount();
  vexacxp::qvDisposeArray(none);
  EXPECT_EQ(QVHostLogCount(), calls);
}

// Five 24-byte clusters after the 8-byte header make 128 bytes; when the host refuses the next
// resize, std::bad_alloc is raised.
TEST_F(QVHostMemory, ReserveGrowsTheClusterArray) {
  auto h = newArray<vexacxp::QVWaveformCluster, 1>(8);
  vexacxp::qvReserveArray(h, 5);
  EXPECT_EQ(DSGetHandleSize(vexacxp::qvRaw(h)), 8U + 5 * 24);
  QVHostFail("DSSetHandleSize", 1);
  EXPECT_THROW(vexacxp::qvReserveArray(h, 6), std::bad_alloc);
}

// The sample count sits at offset 0, the padding at offset 4 keeps its 77, and the seven doubles
// follow at offsets 8 through 56.
TEST_F(QVHostMemory, InformationClusterPutsTheCountFirst) {
  QVWaveformInfoCluster cluster{};
  cluster.padding = 77;
  vexacxp::toQVWaveformInfo(record(1000, 10), &cluster);
  unsigned char bytes[64];
  // The first 64 bytes are read by offset so that the check does not depend on the member names.
  std::memcpy(bytes, &cluster, sizeof bytes);
  int32_t count = 0;
  std::memcpy(&count, bytes, 4);
  EXPECT_EQ(count, 1000);
  int32_t padding = 0;
  std::memcpy(&padding, bytes + 4, 4);
  EXPECT_EQ(padding, 77);  // not written
  for (int field = 0; field < 7; ++field) {
    double value = 0;
    std::memcpy(&value, bytes + 8 + 8 * field, 8);
    EXPECT_EQ(value, 11 + field) << "field at " << 8 + 8 * field;
  }
}

// Only the first record is copied (5 samples, increment 0 + 3); an empty list zeroes every field,
// and a null cluster is refused with the null-pointer status.
TEST_F(QVHostMemory, FirstInformationIsZeroWithoutWaveformAndRefusesNull) {
  QVWaveformInfoCluster cluster{};
  vexacxp::writeFirstQVWaveformInfo({record(5, 0), record(6, 100)}, &cluster);
  EXPECT_EQ(cluster.actualSamples, 5);
  EXPECT_EQ(cluster.xIncrement, 3);
  vexacxp::writeFirstQVWaveformInfo({}, &cluster);
  EXPECT_EQ(cluster.actualSamples, 0);
  EXPECT_EQ(cluster.xIncrement, 0.0);
  EXPECT_EQ(cluster.reserved2, 0.0);
  EXPECT_EQ(statusOf([] { vexacxp::writeFirstQVWaveformInfo({record(1, 0)}, nullptr); }),
            kNullPointer);
}

// The block had room for five clusters but is resized to exactly three: 8 + 3 * 64 = 200 bytes
// with a count of 3; an empty list shrinks it to the 8-byte header with a count of 0.
TEST_F(QVHostMemory, InformationArrayIsResizedToExactlyTheRecords) {
  auto h = newArray<QVWaveformInfoCluster, 1>(8 + 64 * 5);
  vexacxp::qvDimensions(h)[0] = 5;
  vexacxp::writeQVWaveformInfoArray({record(800, 0), record(600, 100), record(0, 200)}, h);
  EXPECT_EQ(DSGetHandleSize(vexacxp::qvRaw(h)), 200U);
  EXPECT_EQ(vexacxp::qvDimensions(h)[0], 3);
  const QVWaveformInfoCluster* e = vexacxp::qvElements(h);
  EXPECT_EQ(e[0].actualSamples, 800);
  EXPECT_EQ(e[1].actualSamples, 600);
  EXPECT_EQ(e[1].gain, 105);
  EXPECT_EQ(e[2].reserved2, 207);

  vexacxp::writeQVWaveformInfoArray({}, h);
  EXPECT_EQ(DSGetHandleSize(vexacxp::qvRaw(h)), 8U);
  EXPECT_EQ(vexacxp::qvDimensions(h)[0], 0);
}

// When the clearing resize fails, the out-of-memory status is raised, the block stays at 8 bytes
// and the count stays 0.
TEST_F(QVHostMemory, InformationArrayFailuresWriteNothingPastTheBlock) {
  auto h = newArray<QVWaveformInfoCluster, 1>(8);
  QVHostFail("DSSetHSzClr", 1);
  EXPECT_EQ(statusOf([&] {
              vexacxp::writeQVWaveformInfoArray({record(1, 0), record(2, 0)}, h);
            }),
            kOutOfMemory);
  EXPECT_EQ(DSGetHandleSize(vexacxp::qvRaw(h)), 8U);
  EXPECT_EQ(vexacxp::qvDimensions(h)[0], 0);

  // A host that reports a smaller block than was asked for.
  QVHostFail("DSGetHandleSize", 2);
  EXPECT_EQ(statusOf([&] { vexacxp::writeQVWaveformInfoArray({record(1, 0)}, h); }), kOutOfMemory);

  // A handle whose block is null is refused with the null-pointer status.
  void* none = nullptr;
  EXPECT_EQ(statusOf([&] {
              vexacxp::writeQVWaveformInfoArray(
                  {record(1, 0)}, reinterpret_cast<QVArrayHandle<QVWaveformInfoCluster, 1>>(&none));
            }),
            kNullPointer);
}

// Waveform i's fields go to index i of each output array, so the second record, built with base
// 100, yields 101 through 107.
TEST_F(QVHostMemory, SplitWritesEachFieldToItsArray) {
  ViInt32 n[2];
  ViReal64 a[2], r[2], dx[2], o[2], g[2], r1[2], r2[2];
  vexacxp::splitWaveformInfo({record(3, 0), record(4, 100)}, n, a, r, dx, o, g, r1, r2);
  EXPECT_EQ(n[0], 3);
  EXPECT_EQ(n[1], 4);
  const ViReal64* fields[] = {a, r, dx, o, g, r1, r2};
  for (int f = 0; f < 7; ++f) {
    EXPECT_EQ(fields[f][0], f + 1);
    EXPECT_EQ(fields[f][1], 101 + f);
  }
}

// The five host calls of the manager are expected at the end of the log in call order: the lookup
// is addressed to the array's serial, and the resize, read, timing write and release are addressed
// to the element's serial.
TEST_F(QVHostMemory, MemoryManagerDrivesTheHostEntries) {
  vexacxp::QVWaveformDataTypeMemoryManager manager;
  QVHostWaveformArray* array = QVHostNewWaveformArray();
  auto* arrayObject = reinterpret_cast<vexacxp::QVHostObject*>(array);
  manager.allocateWaveforms(arrayObject, 6, 2, 1000);
  vexacxp::QVHostObject* element = nullptr;
  manager.getWaveform(arrayObject, 1, &element);
  ASSERT_EQ(element, reinterpret_cast<vexacxp::QVHostObject*>(&array->waveforms[1]));
  manager.resizeSamples(element, 700);

  vexacxp::QVWaveformDescriptor d;
  std::memset(&d, 0, sizeof d);
  manager.readDescriptor(element, 2, &d);
  EXPECT_EQ(d.samples, array->waveforms[1].samples);
  // 100.25 s becomes 100 whole seconds and a fraction of 2^62, the values checked on the host
  // waveform below.
  d.t0 = vexacxp::toQVTimestamp(100.25);
  d.dt = 1e-9;
  manager.writeTiming(element, &d);
  manager.releaseWaveform(element);
  EXPECT_EQ(array->waveforms[1].sampleCount, 700);
  EXPECT_EQ(array->waveforms[1].t0Seconds, 100);
  EXPECT_EQ(array->waveforms[1].t0Fraction, uint64_t{1} << 62);
  EXPECT_EQ(array->waveforms[1].dt, 1e-9);
  EXPECT_EQ(array->waveforms[1].releases, 1);
  const int serial = array->waveforms[1].serial;
  const std::vector<std::string> log = hostLog();
  const std::vector<std::string> tail(log.end() - 5, log.end());
  const std::string w = "#" + std::to_string(serial);
  EXPECT_EQ(tail, (std::vector<std::string>{"wfm4(#" + std::to_string(array->serial) + ", 1) = 0",
                                            "wfm3(" + w + ", 700) = 0", "wfm18(" + w + ", 2) = 0",
                                            "wfm19(" + w + ") = 0", "wfm2(" + w + ") = 0"}));
  QVHostFreeWaveformArray(array);
}

// A positive entry result such as 42 is not raised; a negative one is raised with that code and a
// message that names the manager.
TEST_F(QVHostMemory, MemoryManagerRaisesNegativeResultsAndIgnoresWarnings) {
  vexacxp::QVWaveformDataTypeMemoryManager manager;
  QVHostWaveform* waveform = QVHostNewWaveform();
  auto* object = reinterpret_cast<vexacxp::QVHostObject*>(waveform);
  QVHostWaveformEntryResult(3, 42);
  EXPECT_EQ(statusOf([&] { manager.resizeSamples(object, 10); }), 0);
  QVHostWaveformEntryResult(3, -1234);
  try {
    manager.resizeSamples(object, 10);
    ADD_FAILURE() << "no raise";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(e.status.code, -1234);
    EXPECT_NE(std::string(e.what()).find("QVWaveformDataTypeMemoryManager"), std::string::npos)
        << e.what();
  }
  // The host's own bytes of the descriptor must come back as the host left them.
  QVHostWaveformEntryResult(3, 0);
  vexacxp::QVWaveformDescriptor d;
  std::memset(&d, 0, sizeof d);
  manager.readDescriptor(object, 2, &d);
  // With one of the host's own bytes changed, writeTiming is expected to fail with status -2.
  d.hostBytes1[0] = 0;
  EXPECT_EQ(statusOf([&] { manager.writeTiming(object, &d); }), -2);
  QVHostFreeWaveform(waveform);
}

}  // namespace

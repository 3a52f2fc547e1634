// Memory of the graphical host: array handles that the host's run-time allocates and resizes, the
// host's records of waveform information, and its 128-bit timestamps.
//
// A handle points to a master pointer, which points to the block: one signed 32-bit size per
// dimension, then the elements in row order from the data offset (8 for two dimensions and for
// elements aligned to 8, else 4).
//
// The host run-time functions are weak imports; every call goes through one checked place, so that
// a process without them gets 0xBFFA0011 naming the function instead of a null call.
//
// Failures:
//  - a handle without a block where output is required: ivierrors::ERR_NULL_POINTER;
//  - a failing growth of a fetch target or of a cluster array (DSSetHandleSize non-zero):
//    std::bad_alloc; a failing DSNewHClr (null) or DSSetHSzClr (non-zero), or a resized block
//    smaller than asked for: ivierrors::ERR_OUT_OF_MEMORY;
//  - more than 2147483647 information records: boost::numeric::positive_overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vexa_wrapper/VexaLibrary.h"

namespace vexacxp {

// The host's record of one waveform's information; the count comes first.
struct QVWaveformInfoCluster {
  std::int32_t actualSamples;
  std::int32_t padding;
  double absoluteInitialX;
  double relativeInitialX;
  double xIncrement;
  double offset;
  double gain;
  double reserved1;
  double reserved2;
};
static_assert(sizeof(QVWaveformInfoCluster) == 64, "host layout");

template <class T, int Dimensions>
struct QVArrayBlock;  // never defined: only handles to it are passed around

template <class T, int Dimensions>
using QVArrayHandle = QVArrayBlock<T, Dimensions>**;

// x0, dx and the one-dimensional samples array of a waveform.
struct QVWaveformCluster {
  double x0;
  double dx;
  void* y;  // a QVArrayHandle<double or ZUComplexNumber_struct, 1>
};
static_assert(sizeof(QVWaveformCluster) == 24, "host layout");

// Fixed-point seconds: the fraction in units of 2^-64 s, then the signed whole seconds.
struct QVTimestamp {
  std::uint64_t fraction;
  std::int64_t seconds;
};
static_assert(sizeof(QVTimestamp) == 16, "host layout");

template <class T, int Dimensions>
constexpr std::size_t qvDataOffset() {
  return Dimensions == 2 || alignof(T) >= 8 ? 8 : 4;
}

// The checked host run-time calls.
void** qvNewHandleClr(std::uint64_t size);
std::int32_t qvSetHandleSize(void** handle, std::uint64_t size);
void qvSetHandleSizeClear(void** handle, std::uint64_t size);
std::uint64_t qvGetHandleSize(void** handle);
void qvDisposeHandle(void** handle);

// Raises ivierrors::ERR_NULL_POINTER (kUsageTypeParameterName = name) for a handle without block.
void qvRequireBlock(void** handle, const char* name);

inline bool qvHasBlock(void** handle) { return handle != nullptr && *handle != nullptr; }

template <class T, int D>
void** qvRaw(QVArrayHandle<T, D> handle) {
  return reinterpret_cast<void**>(handle);
}

template <class T, int D>
std::int32_t* qvDimensions(QVArrayHandle<T, D> handle) {
  return static_cast<std::int32_t*>(*qvRaw(handle));
}

template <class T, int D>
T* qvElements(QVArrayHandle<T, D> handle) {
  return reinterpret_cast<T*>(static_cast<char*>(*qvRaw(handle)) + qvDataOffset<T, D>());
}

// Elements that fit in the block; 0 without block or when the block is not above the data offset.
template <class T, int D>
std::uint64_t qvCapacity(QVArrayHandle<T, D> handle) {
  if (!qvHasBlock(qvRaw(handle))) return 0;
  const std::uint64_t size = qvGetHandleSize(qvRaw(handle));
  const std::uint64_t offset = qvDataOffset<T, D>();
  return size <= offset ? 0 : (size - offset) / sizeof(T);
}

// Grows the block to hold need elements when it holds fewer; never shrinks. std::bad_alloc when
// the host refuses.
void qvGrowBlock(void** handle, std::uint64_t capacity, std::uint64_t dataOffset,
                 std::uint64_t elementSize, std::uint64_t need);

template <class T, int D>
void qvGrowArray(QVArrayHandle<T, D> handle, std::uint64_t need) {
  qvRequireBlock(qvRaw(handle), "data");
  qvGrowBlock(qvRaw(handle), qvCapacity(handle), qvDataOffset<T, D>(), sizeof(T), need);
}

// The element count the dimension sizes claim, never more than the block holds.
template <class T, int D>
std::uint64_t qvArrayElementCount(QVArrayHandle<T, D> handle) {
  if (!qvHasBlock(qvRaw(handle))) return 0;
  const std::int32_t* dims = qvDimensions(handle);
  std::uint64_t count = dims[0] > 0 ? static_cast<std::uint64_t>(dims[0]) : 0;
  if (D == 2) count *= dims[1] > 0 ? static_cast<std::uint64_t>(dims[1]) : 0;
  const std::uint64_t capacity = qvCapacity(handle);
  return count < capacity ? count : capacity;
}

// Zeroes every element and sets dimension 0 to 0; dimension 1 keeps its value.
template <class T, int D>
void qvClearArray(QVArrayHandle<T, D> handle) {
  if (!qvHasBlock(qvRaw(handle))) return;
  const std::uint64_t count = qvArrayElementCount(handle);
  char* data = reinterpret_cast<char*>(qvElements(handle));
  for (std::uint64_t i = 0; i < count * sizeof(T); ++i) data[i] = 0;
  qvDimensions(handle)[0] = 0;
}

// Clears and frees a handle with a block, and forgets it; does nothing without block.
template <class T, int D>
void qvDisposeArray(QVArrayHandle<T, D>& handle) {
  if (!qvHasBlock(qvRaw(handle))) return;
  qvClearArray(handle);
  qvDisposeHandle(qvRaw(handle));
  handle = nullptr;
}

void qvReserveArray(QVArrayHandle<QVWaveformCluster, 1>& handle, std::int32_t count);

void toQVWaveformInfo(const vexa_wfmInfo& info, QVWaveformInfoCluster* cluster);
// The first record, or zeroed information when there is none. A null cluster:
// ivierrors::ERR_NULL_POINTER.
void writeFirstQVWaveformInfo(const std::vector<vexa_wfmInfo>& records,
                              QVWaveformInfoCluster* cluster);
// Resizes the host array to exactly the records and writes them.
void writeQVWaveformInfoArray(const std::vector<vexa_wfmInfo>& records,
                              QVArrayHandle<QVWaveformInfoCluster, 1> handle);
void splitWaveformInfo(const std::vector<vexa_wfmInfo>& records, ViInt32 actualSamples[],
                       ViReal64 absoluteInitialX[], ViReal64 relativeInitialX[],
                       ViReal64 xIncrement[], ViReal64 offset[], ViReal64 gain[],
                       ViReal64 reserved1[], ViReal64 reserved2[]);

// |seconds| x 2^64 truncated toward zero, negated for negative times; infinities and NaN saturate.
QVTimestamp toQVTimestamp(ViReal64 seconds);

}  // namespace vexacxp

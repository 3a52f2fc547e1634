/*
 * Wraps the host run-time's handle memory functions, which are weak symbols, so that a missing
 * function becomes a thrown not-supported error. It uses them to fill host arrays of waveform
 * information clusters. It also splits waveform records into parallel arrays and converts seconds
 * into a two-word timestamp.
 */
#include "source/vexaCXP/fetch/QVHostMemory.h"

#include <boost/numeric/conversion/cast.hpp>
#include <cmath>
#include <cstring>
#include <new>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "sysapicpp/propbag/CmxInt128.h"

// The host's run-time: bound from the process when the host is present, null otherwise.
extern "C" {
__attribute__((weak)) void** DSNewHClr(std::size_t size);
__attribute__((weak)) std::int32_t DSSetHandleSize(void** handle, std::size_t size);
__attribute__((weak)) std::int32_t DSSetHSzClr(void** handle, std::size_t size);
__attribute__((weak)) std::size_t DSGetHandleSize(void** handle);
__attribute__((weak)) std::int32_t DSDisposeHandle(void** handle);
}

namespace vexacxp {
namespace {

constexpr const char* kFile = "fetch/QVHostMemory";

// Returns the bound function, or throws ERR_FUNCTION_NOT_SUPPORTED with its name as the comment,
// so every wrapper fails the same way when the host is absent.
template <class F>
F* bound(F* function, const char* name) {
  if (function != nullptr) return function;
  static const zuerr::SourceLocation kLocation =
      ZUERR_SOURCE_LOCATION(kFile, 30, ivierrors::ERR_FUNCTION_NOT_SUPPORTED);
  zuerr::throwError(ivierrors::ERR_FUNCTION_NOT_SUPPORTED, kLocation, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status).addComment(name);
  });
}

[[noreturn]] void outOfMemory(std::uint64_t line) {
  const zuerr::SourceLocation location =
      ZUERR_SOURCE_LOCATION(kFile, line, ivierrors::ERR_OUT_OF_MEMORY);
  zuerr::throwError(ivierrors::ERR_OUT_OF_MEMORY, location, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

}  // namespace

void** qvNewHandleClr(std::uint64_t size) {
  void** handle = bound(&DSNewHClr, "DSNewHClr")(size);
  // A handle that qvHasBlock rejects is reported as out of memory.
  if (!qvHasBlock(handle)) outOfMemory(50);
  return handle;
}

std::int32_t qvSetHandleSize(void** handle, std::uint64_t size) {
  return bound(&DSSetHandleSize, "DSSetHandleSize")(handle, size);
}

void qvSetHandleSizeClear(void** handle, std::uint64_t size) {
  // Any non-zero host status counts as out of memory, whereas qvSetHandleSize hands its status
  // back to the caller.
  if (bound(&DSSetHSzClr, "DSSetHSzClr")(handle, size) != 0) outOfMemory(60);
}

std::uint64_t qvGetHandleSize(void** handle) {
  return bound(&DSGetHandleSize, "DSGetHandleSize")(handle);
}

void qvDisposeHandle(void** handle) { bound(&DSDisposeHandle, "DSDisposeHandle")(handle); }

// Throws ERR_NULL_POINTER, using name as the parameter name, when the handle has no block.
void qvRequireBlock(void** handle, const char* name) {
  if (qvHasBlock(handle)) return;
  static const zuerr::SourceLocation kLocation =
      ZUERR_SOURCE_LOCATION(kFile, 70, ivierrors::ERR_NULL_POINTER);
  zuerr::throwError(ivierrors::ERR_NULL_POINTER, kLocation, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeParameterName", name);
  });
}

void qvGrowBlock(void** handle, std::uint64_t capacity, std::uint64_t dataOffset,
                 std::uint64_t elementSize, std::uint64_t need) {
  // Resizes only when need exceeds capacity, to dataOffset plus need elements. For example, offset
  // 8, element size 64 and need 3 give 200 bytes. A failed resize throws std::bad_alloc.
  if (need <= capacity) return;
  if (qvSetHandleSize(handle, dataOffset + need * elementSize) != 0) throw std::bad_alloc();
}

void qvReserveArray(QVArrayHandle<QVWaveformCluster, 1>& handle, std::int32_t count) {
  qvGrowArray(handle, count > 0 ? static_cast<std::uint64_t>(count) : 0);
}

void toQVWaveformInfo(const vexa_wfmInfo& info, QVWaveformInfoCluster* cluster) {
  cluster->actualSamples = info.actualSamples;
  cluster->absoluteInitialX = info.absoluteInitialX;
  cluster->relativeInitialX = info.relativeInitialX;
  cluster->xIncrement = info.xIncrement;
  cluster->offset = info.offset;
  cluster->gain = info.gain;
  cluster->reserved1 = info.reserved1;
  cluster->reserved2 = info.reserved2;
}

void writeFirstQVWaveformInfo(const std::vector<vexa_wfmInfo>& records,
                              QVWaveformInfoCluster* cluster) {
  // Only the first record is written, and the output cluster itself must be given.
  if (cluster == nullptr) {
    static const zuerr::SourceLocation kLocation =
        ZUERR_SOURCE_LOCATION(kFile, 100, ivierrors::ERR_NULL_POINTER);
    zuerr::throwError(ivierrors::ERR_NULL_POINTER, kLocation, [](zuerr::Status& status) {
      zuerr::openOrderedData(zuerr::kTranslatorName, status)
          .addUsage("kUsageTypeParameterName", "wfmInfo");
    });
  }
  // No waveform: zeroed information rather than a record that does not exist.
  vexa_wfmInfo none{};
  toQVWaveformInfo(records.empty() ? none : records.front(), cluster);
}

void writeQVWaveformInfoArray(const std::vector<vexa_wfmInfo>& records,
                              QVArrayHandle<QVWaveformInfoCluster, 1> handle) {
  // numeric_cast throws when the record count does not fit in int32, which happens before the
  // handle is touched.
  const auto n = boost::numeric_cast<std::int32_t>(records.size());
  qvRequireBlock(qvRaw(handle), "wfmInfo");
  qvClearArray(handle);
  // The size is 8 bytes ahead of the elements for the dimension, then 64 bytes per cluster. For
  // example, 3 records need 200 bytes.
  const std::uint64_t size = 8 + 64 * static_cast<std::uint64_t>(n);
  qvSetHandleSizeClear(qvRaw(handle), size);
  // Also reports out of memory when the handle has no block afterwards or holds fewer than size
  // bytes.
  if (!qvHasBlock(qvRaw(handle)) || qvGetHandleSize(qvRaw(handle)) < size) outOfMemory(125);
  qvDimensions(handle)[0] = n;
  QVWaveformInfoCluster* clusters = qvElements(handle);
  for (std::size_t i = 0; i < records.size(); ++i) toQVWaveformInfo(records[i], &clusters[i]);
}

void splitWaveformInfo(const std::vector<vexa_wfmInfo>& records, ViInt32 actualSamples[],
                       ViReal64 absoluteInitialX[], ViReal64 relativeInitialX[],
                       ViReal64 xIncrement[], ViReal64 offset[], ViReal64 gain[],
                       ViReal64 reserved1[], ViReal64 reserved2[]) {
  // Each output array must hold at least records.size() entries.
  for (std::size_t i = 0; i < records.size(); ++i) {
    actualSamples[i] = records[i].actualSamples;
    absoluteInitialX[i] = records[i].absoluteInitialX;
    relativeInitialX[i] = records[i].relativeInitialX;
    xIncrement[i] = records[i].xIncrement;
    offset[i] = records[i].offset;
    gain[i] = records[i].gain;
    reserved1[i] = records[i].reserved1;
    reserved2[i] = records[i].reserved2;
  }
}

QVTimestamp toQVTimestamp(ViReal64 seconds) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &seconds, sizeof bits);
  // Takes the IEEE 754 sign bit, 11-bit exponent and 52-bit fraction straight from the double's
  // bits.
  const bool negative = (bits >> 63) != 0;
  const auto exponent = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  // Exponent 2047 means infinity or NaN. It saturates to the most negative timestamp when the sign
  // bit is set, and otherwise to the largest.
  if (exponent == 2047) {
    return negative ? QVTimestamp{0, INT64_MIN} : QVTimestamp{~std::uint64_t{0}, INT64_MAX};
  }
  // Restoring the implicit leading 1 makes the mantissa count units of 2^(exponent-1075) seconds.
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  // 1011 - exponent moves that scale to units of 2^-64 seconds. For 1.0 (exponent 1023), the 2^52
  // mantissa moves by 12 bits to 2^64, that is high word 1 and low word 0.
  CmxInt128Words value = shiftInt128({mantissa, 0}, 1011 - exponent, false);
  if (negative) {
    // Negates in two's complement across both words. The carry reaches the high word only when the
    // low word wraps to 0.
    value.low = ~value.low + 1;
    value.high = ~value.high + (value.low == 0 ? 1 : 0);
  }
  return QVTimestamp{value.low, static_cast<std::int64_t>(value.high)};
}

}  // namespace vexacxp

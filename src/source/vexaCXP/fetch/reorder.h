// Turns the channel-major arrays that a multi-instrument fetch's children leave behind into the
// caller's record-major order, in place (transposeInPlace.h). Shape is the session: it answers
// getFetchRecordCount() and getFetchInterleaveFactor(dataType), and a failing read throws before
// anything moves.
//
// Nothing moves, and nothing is read, for one channel; nothing moves for one record, for no
// channel, for a record count of 0 or below, or for a negative sample count.
// commonCount is the waveform count that the instruments reported while their slices were laid
// out (kNoCommonCount when none was asked). A record count that differs from it would move blocks
// that no child wrote, or past the caller's arrays: 0xBFFA4028 (source/vexaCXP/fetch/reorder line
// 21) with kUsageTypeValue = the record count and kUsageTypeValue = the common count, before
// anything moves.
// Counts whose products overflow 64 bits: 0xBFFA0010 with kUsageTypeValue = the channel count.
#pragma once

#include <cstdint>
#include <vector>

#include "source/vexaCXP/fetch/fetchShape.h"
#include "source/vexaCXP/fetch/transposeInPlace.h"
#include "vexa.h"

namespace vexacxp {

constexpr std::int64_t kNoCommonCount = -1;

// The fetch data type code each waveform element type reorders with.
template <class T>
struct FetchTypeOf;
template <>
struct FetchTypeOf<ViInt8> {
  static constexpr std::int32_t value = kFetchTypeInt8;
};
template <>
struct FetchTypeOf<ViInt16> {
  static constexpr std::int32_t value = kFetchTypeInt16;
};
template <>
struct FetchTypeOf<ViInt32> {
  static constexpr std::int32_t value = kFetchTypeInt32;
};
template <>
struct FetchTypeOf<ViReal64> {
  static constexpr std::int32_t value = kFetchTypeReal64;
};
template <>
struct FetchTypeOf<ZUComplexNumber_struct> {
  static constexpr std::int32_t value = kFetchTypeComplexReal64;
};
template <>
struct FetchTypeOf<ZUComplexI16_struct> {
  static constexpr std::int32_t value = kFetchTypeComplexInt16;
};

namespace reorderdetail {

[[noreturn]] void throwRecordCountDiffers(std::int32_t records, std::int64_t commonCount);
[[noreturn]] void throwCountsTooLarge(std::uint64_t channels);

// The number of items of a C x R transposition, or 0 when nothing is to move.
template <class Shape>
std::uint64_t itemsToMove(Shape& shape, std::uint64_t channels, std::int64_t commonCount,
                          std::int32_t& records) {
  records = shape.getFetchRecordCount();
  if (records == 1) return 0;
  if (commonCount != kNoCommonCount && records != commonCount) {
    throwRecordCountDiffers(records, commonCount);
  }
  if (channels == 0 || records <= 0) return 0;
  std::uint64_t items = 0;
  if (__builtin_mul_overflow(channels, static_cast<std::uint64_t>(records), &items)) {
    throwCountsTooLarge(channels);
  }
  return items;
}

}  // namespace reorderdetail

template <class T, class Shape>
void reorderWaveforms(Shape& shape, std::uint64_t channels, std::int32_t samples, T* waveform,
                      vexa_wfmInfo* wfmInfo, std::int64_t commonCount = kNoCommonCount) {
  if (channels == 1) return;
  std::int32_t records = 0;
  const std::uint64_t items = reorderdetail::itemsToMove(shape, channels, commonCount, records);
  if (items == 0 || samples < 0) return;
  const std::int32_t factor = shape.getFetchInterleaveFactor(FetchTypeOf<T>::value);
  const std::int64_t length = static_cast<std::int64_t>(samples) * factor;
  std::uint64_t elements = 0;
  if (__builtin_mul_overflow(items, static_cast<std::uint64_t>(length), &elements) ||
      elements > static_cast<std::uint64_t>(INT64_MAX) / sizeof(T)) {
    reorderdetail::throwCountsTooLarge(channels);
  }
  std::vector<WaveformSpan<T> > spans;
  spans.reserve(items);
  T* cursor = waveform;
  for (std::uint64_t i = 0; i < items; ++i, cursor += length) {
    spans.push_back(WaveformSpan<T>{cursor, length});
  }
  transposeSpansInPlace(spans.data(), spans.data() + spans.size(), records);
  transposeInPlace(wfmInfo, wfmInfo + items, records);
}

// One value per channel and record (the scalar measurements and their statistics counts).
template <class T, class Shape>
void reorderScalars(Shape& shape, std::uint64_t channels, T* results,
                    std::int64_t commonCount = kNoCommonCount) {
  std::int32_t records = 0;
  const std::uint64_t items = reorderdetail::itemsToMove(shape, channels, commonCount, records);
  if (items == 0) return;
  transposeInPlace(results, results + items, records);
}

}  // namespace vexacxp

// The two session values that shape a fetch's arrays: the interleave factor F (every waveform
// block holds S x F elements) and the record count R (C channels give C x R blocks).
#pragma once

#include <cstdint>

#include "vexa.h"

namespace vexacxp {

constexpr ViAttr kAttrFetchInterleavedData = VEXA_ATTR_FETCH_INTERLEAVED_DATA;
constexpr ViAttr kAttrFetchInterleavedIqData = VEXA_ATTR_FETCH_INTERLEAVED_IQ_DATA;
constexpr ViAttr kAttrFetchNumRecords = VEXA_ATTR_FETCH_NUM_RECORDS;
constexpr ViAttr kAttrHorzNumRecords = VEXA_ATTR_HORZ_NUM_RECORDS;

// The fetch data type codes that each waveform element type reorders with. Only membership of
// the complex family (1000 to 1003) matters to the interleave factor, so any of its codes serves.
constexpr std::int32_t kFetchTypeInt8 = 1;
constexpr std::int32_t kFetchTypeInt16 = 2;
constexpr std::int32_t kFetchTypeInt32 = 4;
constexpr std::int32_t kFetchTypeReal64 = 8;
constexpr std::int32_t kFetchTypeComplexReal64 = 1003;
constexpr std::int32_t kFetchTypeComplexInt16 = 1001;

constexpr bool isComplexFetchType(std::int32_t dataType) {
  return dataType >= 1000 && dataType <= 1003;
}

// Interleaved data doubles every block; interleaved I/Q data doubles only the non-complex
// blocks, whose elements then carry I and Q in turn.
constexpr std::int32_t interleaveFactor(std::int32_t dataType, bool interleaved,
                                        bool interleavedIq) {
  return (interleaved || (interleavedIq && !isComplexFetchType(dataType))) ? 2 : 1;
}

// -1 for the fetch's own record count means "as many as are acquired".
constexpr std::int32_t recordCount(std::int32_t fetchNumRecords, std::int32_t horzNumRecords) {
  return fetchNumRecords == -1 ? horzNumRecords : fetchNumRecords;
}

}  // namespace vexacxp

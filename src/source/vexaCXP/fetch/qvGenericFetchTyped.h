// Self-allocating fetches into the graphical host's arrays, for any session type that offers the
// record length, the waveform count, the interleave factor and the six typed fetches.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "source/vexaCXP/error/sessionErrors.h"
#include "source/vexaCXP/fetch/QVHostMemory.h"
#include "source/vexaCXP/fetch/qvFetchShared.h"

namespace vexacxp {

// The record length for -1, else the smaller of requested and the record length; negative:
// ivierrors::ERR_INVALID_PARAMETER.
template <class S>
ViInt32 resolveSampleCountOf(S& session, ViInt32 requested) {
  ViInt32 length = 0;
  session.ActualRecordLength(&length);
  const ViInt32 count = requested == -1 ? length : (requested < length ? requested : length);
  if (count < 0) {
    // The status table has no constant of this code yet.
    constexpr std::int32_t kInvalidParameter = static_cast<std::int32_t>(0xBFFA000Fu);
    static const zuerr::SourceLocation kLocation{"fetch/qvGenericFetchTyped", 31, VEXA_COMPONENT,
                                                 "ivierrors::ERR_INVALID_PARAMETER"};
    zuerr::throwError(kInvalidParameter, kLocation, [](zuerr::Status& status) {
      zuerr::openOrderedData(zuerr::kTranslatorName, status)
          .addElaboration("VEXA_elaboration_INVALID_NUM_SAMPLES");
    });
  }
  return count;
}

template <class S>
void sessionFetch(S& s, ViConstString ch, ViReal64 t, ViInt32 n, ViInt8* d, vexa_wfmInfo* i) {
  s.FetchBinary8(ch, t, n, d, i);
}
template <class S>
void sessionFetch(S& s, ViConstString ch, ViReal64 t, ViInt32 n, ViInt16* d, vexa_wfmInfo* i) {
  s.FetchBinary16(ch, t, n, d, i);
}
template <class S>
void sessionFetch(S& s, ViConstString ch, ViReal64 t, ViInt32 n, ViInt32* d, vexa_wfmInfo* i) {
  s.FetchBinary32(ch, t, n, d, i);
}
template <class S>
void sessionFetch(S& s, ViConstString ch, ViReal64 t, ViInt32 n, ZUComplexI16_struct* d,
                  vexa_wfmInfo* i) {
  s.FetchComplexBinary16(ch, t, n, d, i);
}
template <class S>
void sessionFetch(S& s, ViConstString ch, ViReal64 t, ViInt32 n, ViReal64* d, vexa_wfmInfo* i) {
  s.Fetch(ch, t, n, d, i);
}
template <class S>
void sessionFetch(S& s, ViConstString ch, ViReal64 t, ViInt32 n, ZUComplexNumber_struct* d,
                  vexa_wfmInfo* i) {
  s.FetchComplex(ch, t, n, d, i);
}

// Fetches straight into the host array, grown to n x f x W elements, then sets its dimension sizes
// to what arrived (packing the rows of two dimensions) before a fetch failure is raised.
template <class T, int D, class S>
void fetchIntoHostArray(S& session, ViConstString channelList, ViReal64 timeout, ViInt32 requested,
                        ViInt32 f, QVArrayHandle<T, D> handle, std::vector<vexa_wfmInfo>& records) {
  qvRequireBlock(qvRaw(handle), "wfmHandle");
  std::int32_t* dims = qvDimensions(handle);
  dims[0] = 0;
  if (D == 2) dims[1] = 0;
  const ViInt32 n = resolveSampleCountOf(session, requested);
  ViInt32 waveforms = 0;
  session.ActualNumWfms(channelList, &waveforms);
  throwIfMultipleWaveformsForRank(waveforms, D);
  records.assign(waveforms > 0 ? static_cast<std::size_t>(waveforms) : 0, vexa_wfmInfo{});
  const std::uint64_t stride = static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(f);
  qvGrowArray(handle, stride * records.size());
  // The block may have moved.
  dims = qvDimensions(handle);
  {
    DeferredRethrow guard;
    guard.capture([&] {
      sessionFetch(session, channelList, timeout, n, qvElements(handle), records.data());
    });
    const auto [kept, values] = measureFetchedWaveforms(n, f, records);
    if (D == 1) {
      dims[0] = values;
    } else {
      dims[0] = kept;
      dims[1] = values;
      packRows(qvElements(handle), kept, stride, static_cast<std::uint64_t>(values));
    }
  }
}

// The self-allocating fetches: one waveform into a one-dimensional array with its information in a
// cluster, or several into a two-dimensional array with theirs in an array of clusters.
template <int D, class S>
void qvGenericFetchSelfAllocOf(S& session, ViConstString channelList, ViReal64 timeout,
                               ViInt32 numSamples, ViInt32 dataType, ViAddr wfmInfo,
                               ViAddr wfmHandle) {
  constexpr std::int32_t kUnknownDataType = static_cast<std::int32_t>(0xBFFA4001u);
  constexpr const char* kUnknownExpression = "((((-2147483647L-1) + 0x3FFA0000L) + 0x4000) + 1L)";
  constexpr const char* kFile = "fetch/qvGenericFetch.h";
  if ((dataType & 0x10000) != 0) {
    static const zuerr::SourceLocation kLocation{kFile, 41, VEXA_COMPONENT, kUnknownExpression};
    zuerr::throwError(kUnknownDataType, kLocation, [](zuerr::Status& status) {
      zuerr::openOrderedData(zuerr::kTranslatorName, status);
    });
  }
  const ViInt32 f = session.getFetchInterleaveFactor(dataType);
  std::vector<vexa_wfmInfo> records;
  auto run = [&](auto* element) {
    using T = std::remove_pointer_t<decltype(element)>;
    fetchIntoHostArray<T, D>(session, channelList, timeout, numSamples, f,
                             static_cast<QVArrayHandle<T, D>>(wfmHandle), records);
  };
  switch (dataType) {
    case 1: run(static_cast<ViInt8*>(nullptr)); break;
    case 2: run(static_cast<ViInt16*>(nullptr)); break;
    case 4: run(static_cast<ViInt32*>(nullptr)); break;
    case 8: run(static_cast<ViReal64*>(nullptr)); break;
    case 1001: run(static_cast<ZUComplexI16_struct*>(nullptr)); break;
    case 1003: run(static_cast<ZUComplexNumber_struct*>(nullptr)); break;
    case 1000:
    case 1002: {
      static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
          kFile, 72, cxp::errors::kErrorFunctionNotSupportedInMultiInstrumentSession);
      zuerr::throwError(cxp::errors::kErrorFunctionNotSupportedInMultiInstrumentSession, kLocation,
                        [](zuerr::Status& status) {
                          zuerr::openOrderedData(zuerr::kTranslatorName, status)
                              .addComment("function not supported");
                        });
    }
    default: {
      static const zuerr::SourceLocation kLocation{kFile, 93, VEXA_COMPONENT, kUnknownExpression};
      zuerr::throwError(kUnknownDataType, kLocation, [](zuerr::Status& status) {
        zuerr::openOrderedData(zuerr::kTranslatorName, status).addComment("unknown data type");
      });
    }
  }
  if (D == 1) {
    writeFirstQVWaveformInfo(records, static_cast<QVWaveformInfoCluster*>(wfmInfo));
  } else {
    writeQVWaveformInfoArray(records,
                             static_cast<QVArrayHandle<QVWaveformInfoCluster, 1>>(wfmInfo));
  }
}

}  // namespace vexacxp

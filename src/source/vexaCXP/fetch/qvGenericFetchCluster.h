// Cluster fetches into the graphical host's memory: one waveform into a waveform cluster, or
// several into an array of clusters, each with a samples array of its own.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "source/vexaCXP/fetch/qvGenericFetchTyped.h"

namespace vexacxp {

// Fills one cluster: its samples array goes through the one-dimensional host fetch, which refuses
// more than one waveform, and then x0 and dx come from the first record. If the fetch fails, the
// array is still sized to what arrived, but the timing is left untouched because the rethrow
// passes the two assignments below.
template <class T, class S>
void fetchIntoWaveformCluster(S& session, ViConstString channel, ViReal64 timeout,
                              ViInt32 requested, ViInt32 f, QVWaveformCluster* cluster,
                              std::vector<vexa_wfmInfo>& records) {
  // Checked before anything is fetched or written.
  if (cluster == nullptr) {
    static const zuerr::SourceLocation kLocation =
        ZUERR_SOURCE_LOCATION("fetch/qvGenericFetchTyped.h", 181, ivierrors::ERR_NULL_POINTER);
    zuerr::throwError(ivierrors::ERR_NULL_POINTER, kLocation, [](zuerr::Status& status) {
      zuerr::openOrderedData(zuerr::kTranslatorName, status)
          .addUsage("kUsageTypeParameterName", "param");
    });
  }
  fetchIntoHostArray<T, 1>(session, channel, timeout, requested, f,
                           static_cast<QVArrayHandle<T, 1>>(cluster->y), records);
  // No waveform: the cluster's timing is zero, as its information is.
  cluster->x0 = records.empty() ? 0.0 : records.front().relativeInitialX;
  cluster->dx = records.empty() ? 0.0 : records.front().xIncrement;
}

// Frees a temporary host array on every path.
template <class T, int D>
class QVTemporaryArray {
 public:
  // Takes the handle as given, and the destructor disposes of it, so each handle must have exactly
  // one owner.
  explicit QVTemporaryArray(QVArrayHandle<T, D> handle) noexcept : handle_(handle) {}
  QVTemporaryArray(const QVTemporaryArray&) = delete;
  QVTemporaryArray& operator=(const QVTemporaryArray&) = delete;
  ~QVTemporaryArray() {
    // Disposal errors are swallowed because an exception escaping this implicitly noexcept
    // destructor, above all during the unwinding of a fetch failure, would end the program.
    try {
      qvDisposeArray(handle_);
    } catch (...) {  // NOLINT(bugprone-empty-catch): a bound host cannot refuse; nothing to add
    }
  }
  QVArrayHandle<T, D> get() const noexcept { return handle_; }

 private:
  QVArrayHandle<T, D> handle_;
};

// Fetches into one temporary two-dimensional array, then copies each packed row into a samples
// array owned by its own cluster. The rows are built even when the fetch fails, using whatever
// dimension sizes the fetch left, and the guard raises the failure only afterwards.
template <class T, class S>
void fetchIntoWaveformClusterArray(S& session, ViConstString channelList, ViReal64 timeout,
                                   ViInt32 requested, ViInt32 f,
                                   QVArrayHandle<QVWaveformCluster, 1> clusters,
                                   std::vector<vexa_wfmInfo>& records) {
  qvRequireBlock(qvRaw(clusters), "wfmCluster");
  const std::uint64_t held = qvArrayElementCount(clusters);
  // Each old cluster's samples array is disposed and its pointer cleared before the array is
  // emptied, so no cluster is left pointing at freed samples.
  for (std::uint64_t k = 0; k < held; ++k) {
    auto y = static_cast<QVArrayHandle<T, 1>>(qvElements(clusters)[k].y);
    qvDisposeArray(y);
    qvElements(clusters)[k].y = nullptr;
  }
  qvClearArray(clusters);
  ViInt32 waveforms = 0;
  session.ActualNumWfms(channelList, &waveforms);
  qvReserveArray(clusters, waveforms);
  // Starts cleared, so if the fetch fails before setting its dimension sizes, the loop below sees
  // 0 rows.
  const QVTemporaryArray<T, 2> temporary(reinterpret_cast<QVArrayHandle<T, 2>>(qvNewHandleClr(8)));
  // Declared after the temporary, so the guard is destroyed first: it rethrows only once the
  // clusters hold the rows that arrived, and the temporary is then still freed during the
  // unwinding.
  DeferredRethrow guard;
  guard.capture([&] {
    fetchIntoHostArray<T, 2>(session, channelList, timeout, requested, f, temporary.get(), records);
  });
  // The packed extent. Example: n = 100, f = 2, actual samples 50 and 40 give rows 2 and width
  // 100; row 1 was moved from element 200 to element 100, and cluster k copies from element k x
  // 100.
  const std::int32_t rows = qvDimensions(temporary.get())[0];
  const std::int32_t width = qvDimensions(temporary.get())[1];
  const auto rowSize = static_cast<std::uint64_t>(width) * sizeof(T);
  for (std::int32_t k = 0; k < rows; ++k) {
    // Each cluster gets a fresh cleared handle, its single dimension set to width, so it owns
    // exactly one row.
    auto y = reinterpret_cast<QVArrayHandle<T, 1>>(qvNewHandleClr(8 + rowSize));
    qvDimensions(y)[0] = width;
    std::memcpy(qvElements(y), qvElements(temporary.get()) + static_cast<std::uint64_t>(k) * width,
                rowSize);
    // k stays below rows, which never exceeds the number of records, so this index is always in
    // range.
    const vexa_wfmInfo& r = records[static_cast<std::size_t>(k)];
    qvElements(clusters)[k] = QVWaveformCluster{r.relativeInitialX, r.xIncrement, y};
    // Counted once stored, so that the host never sees a cluster without its samples.
    qvDimensions(clusters)[0] = k + 1;
  }
}

// Multi selects the array of clusters with every record's information; otherwise one cluster gets
// the first record's information. The data type is checked before the interleave factor is asked
// for, and information is written only when the fetch did not throw.
template <bool Multi, class S>
void qvGenericFetchClusterOf(S& session, ViConstString channelList, ViReal64 timeout,
                             ViInt32 numSamples, ViInt32 dataType, ViAddr wfmInfo,
                             ViAddr wfmCluster) {
  constexpr std::int32_t kUnknownDataType = static_cast<std::int32_t>(0xBFFA4001u);
  static const zuerr::SourceLocation kFlagged{"fetch/qvGenericFetch", Multi ? 58 : 19,
                                              VEXA_COMPONENT,
                                              "((((-2147483647L-1) + 0x3FFA0000L) + 0x4000) + 1L)"};
  static const zuerr::SourceLocation kUnknown{"fetch/qvGenericFetch", Multi ? 77 : 37,
                                              VEXA_COMPONENT,
                                              "((((-2147483647L-1) + 0x3FFA0000L) + 0x4000) + 1L)"};
  // A data type with bit 0x10000 set is refused with the same code as an unknown type, but from
  // its own location.
  if ((dataType & 0x10000) != 0) {
    zuerr::throwError(kUnknownDataType, kFlagged, [](zuerr::Status& status) {
      zuerr::openOrderedData(zuerr::kTranslatorName, status);
    });
  }
  const ViInt32 f = session.getFetchInterleaveFactor(dataType);
  std::vector<vexa_wfmInfo> records;
  // The null pointer only carries the element type into the generic lambda and is never
  // dereferenced.
  auto run = [&](auto* element) {
    using T = std::remove_pointer_t<decltype(element)>;
    if constexpr (Multi) {
      fetchIntoWaveformClusterArray<T>(session, channelList, timeout, numSamples, f,
                                       static_cast<QVArrayHandle<QVWaveformCluster, 1>>(wfmCluster),
                                       records);
    } else {
      fetchIntoWaveformCluster<T>(session, channelList, timeout, numSamples, f,
                                  static_cast<QVWaveformCluster*>(wfmCluster), records);
    }
  };
  // Only 8 (ViReal64) and 1003 (complex) are accepted here; every other code, including the
  // integer types the typed fetch takes, is reported as unknown.
  if (dataType == 8) {
    run(static_cast<ViReal64*>(nullptr));
  } else if (dataType == 1003) {
    run(static_cast<ZUComplexNumber_struct*>(nullptr));
  } else {
    zuerr::throwError(kUnknownDataType, kUnknown, [](zuerr::Status& status) {
      zuerr::openOrderedData(zuerr::kTranslatorName, status).addComment("unknown data type");
    });
  }
  if constexpr (Multi) {
    writeQVWaveformInfoArray(records,
                             static_cast<QVArrayHandle<QVWaveformInfoCluster, 1>>(wfmInfo));
  } else {
    writeFirstQVWaveformInfo(records, static_cast<QVWaveformInfoCluster*>(wfmInfo));
  }
}

}  // namespace vexacxp

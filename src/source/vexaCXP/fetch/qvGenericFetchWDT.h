// Fetches into the graphical host's waveform objects: one waveform, whose samples go straight into
// the host's storage, or several into a host waveform array through one temporary buffer. Each
// waveform gets its time base: t0 relative, or absolute from its instrument's start timestamp.
//
// Failures of their own (besides those of the shared fetch functions, the host entries and the
// session's fetch):
//  - dataType with bit 0x10000, or other than 8 and 1003: 0xBFFA4001;
//  - a null waveform object or information cluster, an information array without a block, or a
//    host that hands out no element object or no sample storage: ivierrors::ERR_NULL_POINTER
//    naming it, before the host object is touched where the caller gave it;
//  - a target whose channel is not among the names, or whose position is not below the number of
//    targets: ivierrors::ERR_UNKNOWN_CHANNEL_NAME;
//  - f x n beyond a 32-bit count: boost::numeric::positive_overflow.
// When a failure leaves a fetch after the host allocation, the single fetch cuts its waveform to 0
// samples and the multi fetch reallocates its array with 0 waveforms.
#pragma once

#include <algorithm>
#include <boost/numeric/conversion/cast.hpp>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "cxp/dispatch/DispatchTarget.h"
#include "cxp/resolver/RepeatedCapabilityPositionCalculator.h"
#include "cxp/utilities/channelNameAdapters.h"
#include "source/vexaCXP/fetch/qvGenericFetchCluster.h"
#include "source/vexaCXP/fetch/qvGenericFetchTyped.h"
#include "source/vexaCXP/fetch/qvWaveformTiming.h"

namespace vexacxp {

namespace wdtdetail {

constexpr std::int32_t kUnknownDataType = static_cast<std::int32_t>(0xBFFA4001u);
constexpr const char* kUnknownExpression = "((((-2147483647L-1) + 0x3FFA0000L) + 0x4000) + 1L)";

// 0xBFFA4001 at line of the operations' header, with the comment when there is one.
[[noreturn]] inline void throwUnknownDataType(std::uint64_t line, const char* comment) {
  const zuerr::SourceLocation location{"fetch/qvGenericFetch.h", line, VEXA_COMPONENT,
                                       kUnknownExpression};
  zuerr::throwError(kUnknownDataType, location, [&](zuerr::Status& status) {
    zuerr::OrderedDataWriter writer = zuerr::openOrderedData(zuerr::kTranslatorName, status);
    if (comment != nullptr) writer.addComment(comment);
  });
}

[[noreturn]] inline void throwPositionBeyondTargets(const std::string& name) {
  static const zuerr::SourceLocation kLocation =
      ZUERR_SOURCE_LOCATION("fetch/qvGenericFetchWDT", 60, ivierrors::ERR_UNKNOWN_CHANNEL_NAME);
  zuerr::throwError(ivierrors::ERR_UNKNOWN_CHANNEL_NAME, kLocation, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeString", name.c_str());
  });
}

// The host's sample count of a waveform: f x n.
inline std::int32_t hostSamples(ViInt32 f, std::int64_t n) {
  return boost::numeric_cast<std::int32_t>(static_cast<std::int64_t>(f) * n);
}

// The record as the host sizes it: a child that reports more than was asked for, or a negative
// count, never cuts the waveform beyond what was fetched.
inline vexa_wfmInfo clampedRecord(vexa_wfmInfo record, ViInt32 n) {
  record.actualSamples = std::clamp(record.actualSamples, 0, std::max(n, 0));
  return record;
}

// The entry a waveform takes its start from; none when no target was asked (all zero).
inline const QVStartTimestamp& startOf(const std::vector<QVStartTimestamp>& starts, std::size_t j) {
  static const QVStartTimestamp kNone{};
  return j < starts.size() ? starts[j] : kNone;
}

// Runs body with a null pointer of the element that dataType names and the host's type code of it.
template <class Body>
void withWaveformElement(ViInt32 dataType, std::uint64_t unknownLine, Body&& body) {
  if (dataType == 8) {
    body(static_cast<ViReal64*>(nullptr), std::int32_t{6});
  } else if (dataType == 1003) {
    body(static_cast<ZUComplexNumber_struct*>(nullptr), std::int32_t{19});
  } else {
    throwUnknownDataType(unknownLine, "unknown data type");
  }
}

}  // namespace wdtdetail

// Asks each target's instrument for its start timestamp, one after the other, and stores it at
// the position of the target's channel among names. A child's error is thrown by the statuses
// handler, its warning recorded on the session.
template <class Library, class Handler>
std::vector<QVStartTimestamp> collectStartTimestamps(
    const Library& library, Handler& statusesHandler,
    const cxp::RepeatedCapabilityPositionCalculator& positions,
    const std::vector<cxp::DispatchTarget>& targets) {
  std::vector<QVStartTimestamp> starts(targets.size(), QVStartTimestamp{});
  for (const cxp::DispatchTarget& target : targets) {
    const std::int32_t p = positions.getPosition(target.channelList.c_str());
    // A channel named twice maps two targets onto one name; a position past the targets would
    // store past the vector.
    if (p < 0 || static_cast<std::size_t>(p) >= starts.size()) {
      wdtdetail::throwPositionBeyondTargets(target.channelList);
    }
    QVStartTimestamp local{};
    const ViStatus status = library.vexa_GetStartTimestampInformation(
        target.vi, &local.words[0], &local.words[1], &local.words[2], &local.words[3],
        &local.referenceX);
    statusesHandler.handleErrorsAndWarnings(status, target.vi, false);
    starts[static_cast<std::size_t>(p)] = local;
  }
  return starts;
}

// What the waveform-data-type fetches take from their session besides the session itself.
template <class Library, class Handler>
struct WDTCollaborators {
  const Library& library;
  Handler& statusesHandler;
  QVWaveformDataTypeMemoryManagerInterface& manager;
  const cxp::RepeatedCapabilityPositionCalculator& positions;
  const std::vector<cxp::DispatchTarget>& targets;
};

// One waveform: the session's fetch writes into the host waveform's own storage, sized for f x n
// samples and then cut to what arrived.
template <class S, class Library, class Handler>
void qvGenericFetchWDTInfoOf(S& session, const WDTCollaborators<Library, Handler>& with,
                             ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                             ViInt32 dataType, ViInt32 timestampType, ViAddr wfmInfo, ViAddr wfm) {
  if ((dataType & 0x10000) != 0) wdtdetail::throwUnknownDataType(146, nullptr);
  const ViInt32 f = session.getFetchInterleaveFactor(dataType);
  wdtdetail::withWaveformElement(dataType, 199, [&](auto* element, std::int32_t) {
    using T = std::remove_pointer_t<decltype(element)>;
    const ViInt32 n = resolveSampleCountOf(session, numSamples);
    cxp::checkNotNull(wfm, "wfm");
    cxp::checkNotNull(wfmInfo, "wfmInfo");
    auto* waveform = static_cast<QVHostObject*>(wfm);
    QVWaveformDescriptor descriptor;
    std::memset(&descriptor, 0, sizeof descriptor);
    with.manager.resizeSamples(waveform, wdtdetail::hostSamples(f, n));
    with.manager.readDescriptor(waveform, 2, &descriptor);
    const OnFailure emptyWaveform([&] { with.manager.resizeSamples(waveform, 0); });
    std::vector<vexa_wfmInfo> records(1);
    sessionFetch(session, channelList, timeout, n, static_cast<T*>(descriptor.samples),
                 records.data());
    const std::vector<QVStartTimestamp> starts =
        collectStartTimestamps(with.library, with.statusesHandler, with.positions, with.targets);
    setQVWaveformTiming(with.manager, wdtdetail::clampedRecord(records[0], n),
                        wdtdetail::startOf(starts, 0), f, timestampType, false, waveform,
                        &descriptor);
    writeFirstQVWaveformInfo(records, static_cast<QVWaveformInfoCluster*>(wfmInfo));
  });
}

// Several waveforms: fetched into one temporary buffer, then copied into the host array's
// waveforms once the fetch has told how many there are. A failure after the allocation leaves
// the array with 0 waveforms.
template <class T, class S, class Library, class Handler>
void fetchIntoHostWaveforms(S& session, const WDTCollaborators<Library, Handler>& with,
                            ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                            ViInt32 f, ViInt32 timestampType, std::int32_t typeCode,
                            QVHostObject*& waveforms, std::vector<vexa_wfmInfo>& records) {
  const ViInt32 n = resolveSampleCountOf(session, numSamples);
  ViInt32 count = 0;
  session.ActualNumWfms(channelList, &count);
  const OnFailure emptyArray([&] { with.manager.allocateWaveforms(waveforms, typeCode, 0, 0); });
  records.assign(count > 0 ? static_cast<std::size_t>(count) : 0, vexa_wfmInfo{});
  const std::int32_t samples = wdtdetail::hostSamples(f, n);
  const auto stride = static_cast<std::uint64_t>(samples);
  // The session's fetch refuses null arrays: a fetch of nothing still gets somewhere to write.
  std::vector<T> buffer(std::max<std::uint64_t>(stride * records.size(), 1));
  vexa_wfmInfo spare{};
  sessionFetch(session, channelList, timeout, n, buffer.data(),
               records.empty() ? &spare : records.data());
  with.manager.allocateWaveforms(waveforms, typeCode, static_cast<std::int32_t>(records.size()),
                                 samples);
  const auto [kept, values] = measureFetchedWaveforms(n, f, records);
  const std::vector<QVStartTimestamp> starts =
      collectStartTimestamps(with.library, with.statusesHandler, with.positions, with.targets);
  std::size_t j = 0;
  for (std::int32_t i = 0; i < kept; ++i) {
    QVWaveformDescriptor descriptor;
    std::memset(&descriptor, 0, sizeof descriptor);
    QVHostObject* element = nullptr;
    with.manager.getWaveform(waveforms, i, &element);
    cxp::checkNotNull(element, "wfm");
    with.manager.resizeSamples(element, values);
    with.manager.readDescriptor(element, 2, &descriptor);
    if (values > 0) cxp::checkNotNull(descriptor.samples, "wfm");
    std::memcpy(descriptor.samples, buffer.data() + static_cast<std::uint64_t>(i) * stride,
                static_cast<std::uint64_t>(values) * sizeof(T));
    const auto r = static_cast<std::size_t>(i);
    setQVWaveformTiming(with.manager, wdtdetail::clampedRecord(records[r], n),
                        wdtdetail::startOf(starts, j), f, timestampType, true, element,
                        &descriptor);
    j = j + 1 < starts.size() ? j + 1 : 0;
  }
}

template <class S, class Library, class Handler>
void qvGenericMultiFetchWDTInfoOf(S& session, const WDTCollaborators<Library, Handler>& with,
                                  ViConstString channelList, ViReal64 timeout, ViInt32 numSamples,
                                  ViInt32 dataType, ViInt32 timestampType, ViAddr wfmInfo,
                                  ViAddr wfm) {
  if ((dataType & 0x10000) != 0) wdtdetail::throwUnknownDataType(228, nullptr);
  const ViInt32 f = session.getFetchInterleaveFactor(dataType);
  std::vector<vexa_wfmInfo> records;
  wdtdetail::withWaveformElement(dataType, 280, [&](auto* element, std::int32_t typeCode) {
    using T = std::remove_pointer_t<decltype(element)>;
    cxp::checkNotNull(wfm, "wfm");
    qvRequireBlock(static_cast<void**>(wfmInfo), "wfmInfo");
    auto* waveforms = static_cast<QVHostObject*>(wfm);
    fetchIntoHostWaveforms<T>(session, with, channelList, timeout, numSamples, f, timestampType,
                              typeCode, waveforms, records);
  });
  writeQVWaveformInfoArray(records, static_cast<QVArrayHandle<QVWaveformInfoCluster, 1>>(wfmInfo));
}

// The eight information outputs of the reads, one element per waveform.
struct QVInfoOutputs {
  ViInt32* actualSamples;
  ViReal64* absoluteInitialX;
  ViReal64* relativeInitialX;
  ViReal64* xIncrement;
  ViReal64* offset;
  ViReal64* gain;
  ViReal64* reserved1;
  ViReal64* reserved2;

  // Before anything is fetched, so that no waveform is filled for information that cannot land.
  void checkNotNull() const {
    cxp::checkNotNull(actualSamples, "actualSamples");
    cxp::checkNotNull(absoluteInitialX, "absoluteInitialX");
    cxp::checkNotNull(relativeInitialX, "relativeInitialX");
    cxp::checkNotNull(xIncrement, "xIncrement");
    cxp::checkNotNull(offset, "offset");
    cxp::checkNotNull(gain, "gain");
    cxp::checkNotNull(reserved1, "reserved1");
    cxp::checkNotNull(reserved2, "reserved2");
  }
  void write(std::uint64_t i, const QVWaveformInfoCluster& info) const {
    actualSamples[i] = info.actualSamples;
    absoluteInitialX[i] = info.absoluteInitialX;
    relativeInitialX[i] = info.relativeInitialX;
    xIncrement[i] = info.xIncrement;
    offset[i] = info.offset;
    gain[i] = info.gain;
    reserved1[i] = info.reserved1;
    reserved2[i] = info.reserved2;
  }
};

// The reads: an initiate, then the session's own fetch, the information handed out as separate
// values.
template <class S>
void qvGenericReadWDTOf(S& session, ViConstString channel, ViReal64 timeout, ViInt32 numSamples,
                        ViInt32 dataType, ViInt32 timestampType, const QVInfoOutputs& outputs,
                        ViAddr wfm) {
  session.InitiateAcquisition();
  outputs.checkNotNull();
  QVWaveformInfoCluster info{};
  session.QVGenericFetchWDT_Info(channel, timeout, numSamples, dataType, timestampType, &info, wfm);
  outputs.write(0, info);
}

template <class S>
void qvGenericMultiReadWDTOf(S& session, ViConstString channelList, ViReal64 timeout,
                             ViInt32 numSamples, ViInt32 dataType, ViInt32 timestampType,
                             const QVInfoOutputs& outputs, ViAddr wfm) {
  session.InitiateAcquisition();
  ViInt32 count = 0;
  session.ActualNumWfms(channelList, &count);
  const auto waveforms = static_cast<std::uint64_t>(std::max(count, 0));
  if (waveforms > 0) outputs.checkNotNull();
  const QVTemporaryArray<QVWaveformInfoCluster, 1> infos(
      reinterpret_cast<QVArrayHandle<QVWaveformInfoCluster, 1>>(
          qvNewHandleClr(8 + 64 * waveforms)));
  session.QVGenericMultiFetchWDT_Info(channelList, timeout, numSamples, dataType, timestampType,
                                      infos.get(), wfm);
  // Never more than the fetch wrote, should the count have changed between the two asks.
  const auto written = std::min<std::uint64_t>(
      waveforms, static_cast<std::uint64_t>(std::max(qvDimensions(infos.get())[0], 0)));
  const QVWaveformInfoCluster* clusters = qvElements(infos.get());
  for (std::uint64_t i = 0; i < written; ++i) outputs.write(i, clusters[i]);
}

}  // namespace vexacxp

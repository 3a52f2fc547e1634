// The fetch kinds: each target's child writes straight into its own part of the caller's arrays.
// A target's part starts position x numWfms whole waveforms in, where position is the index of the
// target's channel in the caller's list and numWfms the target's own waveform count (asked with
// vexa_ActualNumWfms for the target's fully qualified channel name, never for the channel at
// position 0).
//
// Checked before any child is asked anything:
//  - a null waveform, waveform-information or result array: ivierrors::ERR_NULL_POINTER with
//    kUsageTypeParameterName ("waveform", "wfmInfo", or the result array's own name);
// and after the children were asked, before any child call of the dispatch:
//  - a child error from vexa_ActualNumWfms: raised by the statuses handler; a warning is recorded
//    on the parent session by the handler and the fetch goes on;
//  - asked targets that report different counts: 0xBFFA4028 (cxp/dispatch/VexaFetchParam line
//    61) with kUsageTypeDevice and kUsageTypeValue of the first asked target, an empty entry, and
//    the same of the first differing one;
//  - offsets are computed in 64-bit arithmetic; a negative count or an offset that overflows gives
//    0xBFFA0010 (invalid value) (cxp/dispatch/VexaFetchParam line 87).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cxp/dispatch/ChildParamsAllocator.h"
#include "cxp/error/DispatchStatusesHandlerInterface.h"
#include "cxp/resolver/RepeatedCapabilityPositionCalculator.h"
#include "cxp/utilities/channelNameAdapters.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "vexa_wrapper/VexaLibrary.h"
#include "zusstutf8/mbsToUtf8.h"

namespace vexacxp {

constexpr int32_t kErrorChildOutputsDiffer = static_cast<int32_t>(0xBFFA4028u);
constexpr int32_t kErrorInvalidValue = static_cast<int32_t>(0xBFFA0010u);

template <class T, class Library = vexa_wrapper::VexaLibraryInterface,
          class Handler = cxp::StatusesHandlerInterface>
struct VexaFetchParam {
  const Library& library;
  Handler& statusesHandler;
  int samplesPerWaveform;
  int interleaveFactor;
  T* waveform;
  vexa_wfmInfo* waveformInfo;
  const cxp::RepeatedCapabilityPositionCalculator& positionCalculator;
};

template <class T, class Library = vexa_wrapper::VexaLibraryInterface,
          class Handler = cxp::StatusesHandlerInterface>
struct VexaFetchScalarMeasurementParam {
  const Library& library;
  Handler& statusesHandler;
  T* result;
  const cxp::RepeatedCapabilityPositionCalculator& positionCalculator;
  // The caller's name of the result array, for the null-pointer report.
  const char* parameterName = "result";
};

template <class T, class L, class H>
std::tuple<T*, vexa_wfmInfo*> childArguments(VexaFetchParam<T, L, H>& p) {
  return std::tuple<T*, vexa_wfmInfo*>(p.waveform, p.waveformInfo);
}
template <class T, class L, class H>
std::tuple<T*> childArguments(VexaFetchScalarMeasurementParam<T, L, H>& p) {
  return std::tuple<T*>(p.result);
}

namespace fetchdetail {

// The waveform count of every target (0 for the targets at position 0) and their positions.
struct Slices {
  std::vector<int32_t> positions;
  std::vector<int32_t> numWfms;
};

[[noreturn]] void throwCountsDiffer(const char* firstDevice, int32_t firstCount,
                                    const char* otherDevice, int32_t otherCount);
[[noreturn]] void throwBadOffset(int64_t value);

// position x numWfms x perWaveform, checked; perWaveform is 1 for the information records.
int64_t checkedOffset(int32_t position, int32_t numWfms, int64_t perWaveform);

template <class Library, class Handler, class TargetIterator>
Slices askChildren(const Library& library, Handler& handler,
                   const cxp::RepeatedCapabilityPositionCalculator& calculator,
                   TargetIterator first, TargetIterator last) {
  Slices slices;
  const auto count = static_cast<std::size_t>(std::distance(first, last));
  slices.positions.reserve(count);
  slices.numWfms.reserve(count);
  TargetIterator reference = last;
  for (TargetIterator it = first; it != last; ++it) {
    const int32_t position = calculator.getPosition(it->channelList.c_str());
    int32_t numWfms = 0;
    if (position != 0) {
      const std::string list = zusstutf8::utf8ToMbsOrThrow(it->channelList.c_str(), 0);
      const int32_t status = library.vexa_ActualNumWfms(it->vi, list.c_str(), &numWfms);
      handler.handleErrorsAndWarnings(status, it->vi, false);
      if (reference == last) {
        reference = it;
      } else if (numWfms !=
                 slices.numWfms[static_cast<std::size_t>(std::distance(first, reference))]) {
        throwCountsDiffer(reference->deviceName.c_str(),
                          slices.numWfms[static_cast<std::size_t>(std::distance(first, reference))],
                          it->deviceName.c_str(), numWfms);
      }
    }
    slices.positions.push_back(position);
    slices.numWfms.push_back(numWfms);
  }
  return slices;
}

}  // namespace fetchdetail

template <class T, class L, class H>
void checkPrototype(const VexaFetchParam<T, L, H>& proto) {
  cxp::checkNotNull(proto.waveform, "waveform");
  cxp::checkNotNull(proto.waveformInfo, "wfmInfo");
}
template <class T, class L, class H>
void checkPrototype(const VexaFetchScalarMeasurementParam<T, L, H>& proto) {
  cxp::checkNotNull(proto.result, proto.parameterName);
}

template <class T, class L, class H, class TargetIterator>
fetchdetail::Slices planChildParams(const VexaFetchParam<T, L, H>& proto, TargetIterator first,
                                    TargetIterator last) {
  return fetchdetail::askChildren(proto.library, proto.statusesHandler, proto.positionCalculator,
                                  first, last);
}
template <class T, class L, class H, class TargetIterator>
fetchdetail::Slices planChildParams(const VexaFetchScalarMeasurementParam<T, L, H>& proto,
                                    TargetIterator first, TargetIterator last) {
  return fetchdetail::askChildren(proto.library, proto.statusesHandler, proto.positionCalculator,
                                  first, last);
}

template <class T, class L, class H, class Target>
VexaFetchParam<T, L, H> makeChildParam(const VexaFetchParam<T, L, H>& proto,
                                       const fetchdetail::Slices& slices, std::size_t index,
                                       const Target& /*target*/) {
  const int32_t position = slices.positions[index];
  const int32_t numWfms = slices.numWfms[index];
  if (proto.samplesPerWaveform < 0) fetchdetail::throwBadOffset(proto.samplesPerWaveform);
  const int64_t perWaveform =
      static_cast<int64_t>(proto.samplesPerWaveform) * static_cast<int64_t>(proto.interleaveFactor);
  const int64_t samples = fetchdetail::checkedOffset(position, numWfms, perWaveform);
  const int64_t records = fetchdetail::checkedOffset(position, numWfms, 1);
  VexaFetchParam<T, L, H> child = proto;
  child.waveform = proto.waveform + samples;
  child.waveformInfo = proto.waveformInfo + records;
  return child;
}

template <class T, class L, class H, class Target>
VexaFetchScalarMeasurementParam<T, L, H> makeChildParam(
    const VexaFetchScalarMeasurementParam<T, L, H>& proto, const fetchdetail::Slices& slices,
    std::size_t index, const Target& /*target*/) {
  VexaFetchScalarMeasurementParam<T, L, H> child = proto;
  child.result =
      proto.result + fetchdetail::checkedOffset(slices.positions[index], slices.numWfms[index], 1);
  return child;
}

}  // namespace vexacxp

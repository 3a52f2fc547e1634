// The reads of a multi-instrument session: one child call per requested channel, all at once,
// each child writing straight into its own slice of the caller's arrays (channel-major), then the
// in-place reorder into the caller's record and channel order (reorder.h).
//
// Waveform reads (dispatchFetch) reorder first and merge the children's statuses after, so the
// blocks of the children that succeeded stand reordered when another failed. Scalar measurement
// reads (dispatchScalarMeasurement) merge first: after a child error the results stay
// channel-major.
//
// Checked before any child is called:
//  - a null waveform, information or result array: ivierrors::ERR_NULL_POINTER with
//    kUsageTypeParameterName = the parameter's name;
//  - a negative sample count: 0xBFFA0010 (cxp/dispatch/VexaFetchParam line 87);
//  - with two or more channels the waveform count of every channel's instrument, the first
//    listed channel's too; counts that differ give 0xBFFA4028 (cxp/dispatch/VexaFetchParam line
//    61, the first listed channel's device and count, an empty entry, another's device and
//    count). A common count of 0 or below would lay every slice over the first: no child is
//    called and nothing moves.
// A list that names no channel (empty, or blanks and commas only: cxp::namesNoChannel) is refused
// as a single instrument refuses it: ivierrors::ERR_UNKNOWN_CHANNEL_NAME (fetch/dispatchFetch
// line 12) with kUsageTypeChannelName = the list; no child is called and nothing moves. The reads
// that initiate first refuse it before they initiate (refuseListNamingNoChannel). Each child
// receives the one fully qualified name of its channel ("DevB/1"), as it receives it in every other
// dispatched call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "cxp/dispatch/ChildParamsAllocator.h"
#include "cxp/dispatch/DispatchTarget.h"
#include "cxp/dispatch/DispatchTargetSelectorInterface.h"
#include "cxp/dispatch/Dispatcher.h"
#include "cxp/dispatch/ParamKinds.h"
#include "cxp/dispatch/VexaFetchParam.h"
#include "cxp/dispatch/WorkQueue.h"
#include "cxp/error/DispatchStatusesHandlerInterface.h"
#include "cxp/resolver/RepCapResolverInterface.h"
#include "cxp/resolver/RepeatedCapabilityPositionCalculator.h"
#include "cxp/session/ChildSessionInfo.h"
#include "cxp/utilities/channelListUtilities.h"
#include "cxp/utilities/channelNameAdapters.h"
#include "source/vexaCXP/fetch/reorder.h"
#include "source/vexaCXP/fetch/throwIfTwoChannelMeasurement.h"
#include "zusstutf8/mbsToUtf8.h"

namespace vexacxp {

// What a read needs of its session besides the session itself (the attribute reads).
template <class Library, class Handler = cxp::StatusesHandlerInterface>
struct FetchCollaborators {
  const Library& library;
  cxp::ChildIterator childrenFirst;
  cxp::ChildIterator childrenLast;
  cxp::RepCapResolverInterface& resolver;
  cxp::DispatchTargetSelectorInterface<cxp::ChildIterator>& discreteChannel;
  Handler& statusesHandler;
};

// One caller array of a scalar measurement read and its parameter name.
template <class T>
struct NamedResults {
  T* array;
  const char* name;
};

namespace fetchdetail {

using Targets = std::vector<cxp::DispatchTarget>;

// The caller's list parsed, its targets (one per channel) and the positions of its names.
struct ReadPlan {
  std::string utf8;
  Targets targets;
  cxp::RepeatedCapabilityPositionCalculator positions{{}};
};

[[noreturn]] void throwNoChannelNamed(const std::string& list);

// The resolver reads an empty list as every channel of every instrument; a read takes it as
// naming none, and refuses it with the lists that name no channel.
inline void refuseIfNoChannel(const std::string& list) {
  if (list.empty() || cxp::namesNoChannel(list)) throwNoChannelNamed(list);
}

inline ReadPlan convertList(const char* channelList) {
  ReadPlan plan;
  plan.utf8 = zusstutf8::mbsToUtf8OrThrow(channelList ? channelList : "", 0);
  return plan;
}

template <class Library, class Handler>
std::string parseList(const FetchCollaborators<Library, Handler>& with, const ReadPlan& plan) {
  with.resolver.parse(plan.utf8.c_str());
  return with.resolver.getFullyQualifiedChannelList();
}

template <class Library, class Handler>
void selectTargets(const FetchCollaborators<Library, Handler>& with, const std::string& names,
                   ReadPlan& plan) {
  plan.targets = with.discreteChannel.select(with.childrenFirst, with.childrenLast, plan.utf8);
  plan.positions =
      cxp::RepeatedCapabilityPositionCalculator(cxp::splitCommaSeparatedList(names.c_str()));
}

// The waveform count that the asked instruments agreed on, read back from the first slice that
// does not start at the caller's array: its offset is position x count whole waveforms.
template <class Tuple, class SliceOffset>
std::int64_t commonCountOf(const std::vector<Tuple>& tuples, const ReadPlan& plan,
                           SliceOffset sliceOffset) {
  for (std::size_t i = 0; i < tuples.size(); ++i) {
    const std::int32_t position = plan.positions.getPosition(plan.targets[i].channelList.c_str());
    if (position != 0) return sliceOffset(tuples[i]) / position;
  }
  return kNoCommonCount;
}

// With two or more channels the first listed channel's instrument is asked for its count as well,
// before any fetch: a first slice longer than the others would run into the next one.
struct FirstListed {
  std::size_t target = 0;
  std::int32_t count = 0;
  bool asked = false;
};

template <class Library, class Handler>
FirstListed askFirstListed(const FetchCollaborators<Library, Handler>& with, const ReadPlan& plan) {
  FirstListed first;
  if (plan.targets.size() < 2) return first;
  for (std::size_t i = 0; i < plan.targets.size(); ++i) {
    const cxp::DispatchTarget& target = plan.targets[i];
    if (plan.positions.getPosition(target.channelList.c_str()) != 0) continue;
    const std::string name = zusstutf8::utf8ToMbsOrThrow(target.channelList.c_str(), 0);
    const std::int32_t status =
        with.library.vexa_ActualNumWfms(target.vi, name.c_str(), &first.count);
    with.statusesHandler.handleErrorsAndWarnings(status, target.vi, false);
    first.target = i;
    first.asked = true;
    break;
  }
  return first;
}

inline void checkFirstListedAgrees(const ReadPlan& plan, const FirstListed& first,
                                   std::int64_t commonCount) {
  if (!first.asked || commonCount == kNoCommonCount || first.count == commonCount) return;
  for (const cxp::DispatchTarget& other : plan.targets) {
    if (plan.positions.getPosition(other.channelList.c_str()) == 0) continue;
    throwCountsDiffer(plan.targets[first.target].deviceName.c_str(), first.count,
                      other.deviceName.c_str(), static_cast<std::int32_t>(commonCount));
  }
}

template <class Library, class MemberFunction, class Tuples>
std::vector<int> runChildren(const Library& library, const MemberFunction& fn, Tuples& tuples) {
  cxp::DispatcherWithWorkQueueImpl<cxp::ParallelWorkQueue, Library, const MemberFunction&, int,
                                   typename Tuples::iterator>
      dispatcher(library, tuples.size());
  dispatcher.dispatch(fn, tuples.begin(), tuples.end());
  return dispatcher.results();
}

}  // namespace fetchdetail

// For the reads that initiate before they fetch: a list that names no channel (the caller's
// text, blanks and commas being the same in every encoding) is refused before anything is
// initiated.
inline void refuseListNamingNoChannel(const char* channelList) {
  fetchdetail::refuseIfNoChannel(channelList ? channelList : "");
}

// A waveform read: fn(library, vi, channel, scalars..., T* slice, vexa_wfmInfo* slice) per
// channel. dataType gives the interleave factor; the reorder uses T's own code, which is the same.
template <class T, class Shape, class Library, class Handler, class MemberFunction,
          class... Scalars>
void dispatchFetch(Shape& shape, const FetchCollaborators<Library, Handler>& with,
                   const MemberFunction& fn, const char* channelList, std::int32_t dataType,
                   std::int32_t samples, T* waveform, const char* waveformName,
                   vexa_wfmInfo* wfmInfo, Scalars... scalars) {
  cxp::checkNotNull(waveform, waveformName);
  cxp::checkNotNull(wfmInfo, "wfmInfo");
  if (samples < 0) fetchdetail::throwBadOffset(samples);
  fetchdetail::ReadPlan plan = fetchdetail::convertList(channelList);
  fetchdetail::refuseIfNoChannel(plan.utf8);
  const std::string names = fetchdetail::parseList(with, plan);
  const std::int32_t factor = shape.getFetchInterleaveFactor(dataType);
  fetchdetail::selectTargets(with, names, plan);
  if (plan.targets.empty()) return;
  const fetchdetail::FirstListed first = fetchdetail::askFirstListed(with, plan);

  using Slice = VexaFetchParam<T, Library, Handler>;
  using Allocator =
      cxp::ChildParamsAllocator<fetchdetail::Targets::const_iterator, cxp::RepeatedCapabilityParam,
                                cxp::InputScalarParam<Scalars>..., Slice>;
  auto tuples = Allocator().allocate(plan.targets.cbegin(), plan.targets.cend(),
                                     cxp::RepeatedCapabilityParam{},
                                     cxp::InputScalarParam<Scalars>{scalars}...,
                                     Slice{with.library, with.statusesHandler, samples, factor,
                                           waveform, wfmInfo, plan.positions});
  const std::int64_t commonCount = fetchdetail::commonCountOf(tuples, plan, [&](const auto& t) {
    return static_cast<std::int64_t>(
        std::get<std::tuple_size_v<std::decay_t<decltype(t)> > - 1>(t).waveformInfo - wfmInfo);
  });
  fetchdetail::checkFirstListedAgrees(plan, first, commonCount);
  if (tuples.size() > 1 && commonCount <= 0) return;

  const std::vector<int> statuses = fetchdetail::runChildren(with.library, fn, tuples);
  const auto channels =
      static_cast<std::uint64_t>(with.resolver.getFullyQualifiedChannelNames().size());
  reorderWaveforms(shape, channels, samples, waveform, wfmInfo, commonCount);
  with.statusesHandler.handleErrorsAndWarnings(statuses.cbegin(), statuses.cend(),
                                               plan.targets.cbegin(), plan.targets.cend(), false);
}

namespace fetchdetail {
[[noreturn]] void throwInvalidFetchDataType();
}  // namespace fetchdetail

// The cached fetch: fn(library, vi, channel, samples, dataType, slice, info slice) per channel.
// The data type code chooses the element type (1 signed 8-bit, 2 signed 16-bit, 4 ViInt32, 8
// ViReal64) and goes to every child unchanged; any other code, the complex ones included, is
// refused before anything else: 0xBFFA4027 (session/Session_HandCodedMethods line 201), no
// usage items.
template <class Shape, class Library, class Handler, class MemberFunction>
void dispatchCachedFetch(Shape& shape, const FetchCollaborators<Library, Handler>& with,
                         const MemberFunction& fn, const char* channelList, std::int32_t samples,
                         std::int32_t dataType, void* waveform, vexa_wfmInfo* wfmInfo) {
  const auto fetch = [&](auto* typed) {
    dispatchFetch(shape, with, fn, channelList, dataType, samples, typed, "waveform", wfmInfo,
                  samples, dataType);
  };
  switch (dataType) {
    case kFetchTypeInt8: fetch(static_cast<ViInt8*>(waveform)); break;
    case kFetchTypeInt16: fetch(static_cast<ViInt16*>(waveform)); break;
    case kFetchTypeInt32: fetch(static_cast<ViInt32*>(waveform)); break;
    case kFetchTypeReal64: fetch(static_cast<ViReal64*>(waveform)); break;
    default: fetchdetail::throwInvalidFetchDataType();
  }
}

// A scalar measurement read: fn(library, vi, channel, timeout, function, slices...) per channel,
// one slice per result array, each laid out by its own wrapper.
template <class Shape, class Library, class Handler, class MemberFunction, class... Results>
void dispatchScalarMeasurement(Shape& shape, const FetchCollaborators<Library, Handler>& with,
                               const MemberFunction& fn, const char* channelList, ViReal64 timeout,
                               std::int32_t function, NamedResults<Results>... results) {
  (cxp::checkNotNull(results.array, results.name), ...);
  fetchdetail::ReadPlan plan = fetchdetail::convertList(channelList);
  throwIfTwoChannelMeasurement(function);
  fetchdetail::refuseIfNoChannel(plan.utf8);
  const std::string names = fetchdetail::parseList(with, plan);
  fetchdetail::selectTargets(with, names, plan);
  if (plan.targets.empty()) return;
  const fetchdetail::FirstListed first = fetchdetail::askFirstListed(with, plan);

  using Allocator =
      cxp::ChildParamsAllocator<fetchdetail::Targets::const_iterator, cxp::RepeatedCapabilityParam,
                                cxp::InputScalarParam<ViReal64>, cxp::InputScalarParam<ViInt32>,
                                VexaFetchScalarMeasurementParam<Results, Library, Handler>...>;
  auto tuples = Allocator().allocate(
      plan.targets.cbegin(), plan.targets.cend(), cxp::RepeatedCapabilityParam{},
      cxp::InputScalarParam<ViReal64>{timeout}, cxp::InputScalarParam<ViInt32>{function},
      VexaFetchScalarMeasurementParam<Results, Library, Handler>{
          with.library, with.statusesHandler, results.array, plan.positions, results.name}...);
  const auto* firstResults = std::get<0>(std::tie(results...)).array;
  const std::int64_t commonCount = fetchdetail::commonCountOf(tuples, plan, [&](const auto& t) {
    return static_cast<std::int64_t>(std::get<4>(t).result - firstResults);
  });
  fetchdetail::checkFirstListedAgrees(plan, first, commonCount);
  if (tuples.size() > 1 && commonCount <= 0) return;

  const std::vector<int> statuses = fetchdetail::runChildren(with.library, fn, tuples);
  with.statusesHandler.handleErrorsAndWarnings(statuses.cbegin(), statuses.cend(),
                                               plan.targets.cbegin(), plan.targets.cend(), false);
  const auto channels =
      static_cast<std::uint64_t>(with.resolver.getFullyQualifiedChannelNames().size());
  if (channels == 1) return;
  (reorderScalars(shape, channels, results.array, commonCount), ...);
}

// A processing control: one call per instrument that owns a listed channel, with its own part of
// the list, fn(library, vi, channels, scalars...).
template <class Library, class Handler, class MemberFunction, class... Scalars>
void dispatchToInstruments(const FetchCollaborators<Library, Handler>& with,
                           cxp::DispatchTargetSelectorInterface<cxp::ChildIterator>& pinOrChannel,
                           const MemberFunction& fn, const char* channelList, Scalars... scalars) {
  const std::string utf8 = zusstutf8::mbsToUtf8OrThrow(channelList ? channelList : "", 0);
  const fetchdetail::Targets targets =
      pinOrChannel.select(with.childrenFirst, with.childrenLast, utf8);
  using Allocator =
      cxp::ChildParamsAllocator<fetchdetail::Targets::const_iterator, cxp::RepeatedCapabilityParam,
                                cxp::InputScalarParam<Scalars>...>;
  auto tuples =
      Allocator().allocate(targets.cbegin(), targets.cend(), cxp::RepeatedCapabilityParam{},
                           cxp::InputScalarParam<Scalars>{scalars}...);
  const std::vector<int> statuses = fetchdetail::runChildren(with.library, fn, tuples);
  with.statusesHandler.handleErrorsAndWarnings(statuses.cbegin(), statuses.cend(), targets.cbegin(),
                                               targets.cend(), false);
}

}  // namespace vexacxp

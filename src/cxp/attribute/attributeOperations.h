// Attribute reads of a multi-instrument session: the ones that the session answers itself, and
// the reads from the children that a selector picks.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "cxp/dispatch/ChildParamsAllocator.h"
#include "cxp/dispatch/DispatchTarget.h"
#include "cxp/dispatch/DispatchTargetSelectorInterface.h"
#include "cxp/dispatch/Dispatcher.h"
#include "cxp/dispatch/ParamKinds.h"
#include "cxp/dispatch/WorkQueue.h"
#include "cxp/error/DispatchStatusesHandlerInterface.h"
#include "cxp/output/EnsureEqualOutputMerger.h"
#include "cxp/session/ChildSessionInfo.h"
#include "cxp/utilities/ChannelNameGetterInterface.h"
#include "vexa_types.h"
#include "vexa_wrapper/VexaLibrary.h"

namespace cxp {

namespace errors {
constexpr int32_t kErrorGetAttributeNoPinsMappedOnEnabledSite = static_cast<int32_t>(0xBFFA8BF8u);
}  // namespace errors

// The Channel Count attribute: the session-wide number of channels. A null channelCount throws
// ivierrors::ERR_NULL_POINTER (checked first); a channel name other than "" throws
// ivierrors::ERR_CHANNEL_NAME_NOT_ALLOWED with kUsageTypeString = the name in UTF-8.
void getChannelCount(const ChannelNameGetterInterface& getter, const char* channelName,
                     int32_t* channelCount);

// How the children of a read are called, and how their answers become one.
enum class ReadQueue { Serial, Parallel };
enum class ReadMerge { FirstTarget, AllEqual };

using AttributeSelector = DispatchTargetSelectorInterface<ChildIterator>;

namespace attributedetail {

template <ReadQueue Q>
struct QueueOf {
  template <class R>
  using type = SerialWorkQueue<R>;
};
template <>
struct QueueOf<ReadQueue::Parallel> {
  template <class R>
  using type = ParallelWorkQueue<R>;
};

// channelName in UTF-8 ("" for null); a failed conversion throws its own status.
std::string channelsInUtf8(const char* channelName);

[[noreturn]] void throwNoTarget(const std::string& channels, uint64_t line);

// Selects the targets; no target throws the no-target error of the operation's line.
std::vector<DispatchTarget> selectTargets(AttributeSelector& selector, ChildIterator first,
                                          ChildIterator last, const std::string& channels,
                                          uint64_t noTargetLine);

template <ReadQueue Q, class Function, class Tuples>
std::vector<int32_t> runOnChildren(const vexa_wrapper::VexaLibraryInterface& library,
                                   Function function, Tuples& tuples) {
  using Wrapped = decltype(std::mem_fn(function));
  DispatcherWithWorkQueueImpl<QueueOf<Q>::template type, vexa_wrapper::VexaLibraryInterface,
                              Wrapped, int, typename Tuples::iterator>
      dispatcher(library, tuples.size());
  dispatcher.dispatch(std::mem_fn(function), tuples.begin(), tuples.end());
  const std::vector<int> results = dispatcher.results();
  return std::vector<int32_t>(results.begin(), results.end());
}

template <class Param, class Tuples>
std::vector<Param> childOutputs(const Tuples& tuples) {
  std::vector<Param> outputs;
  outputs.reserve(tuples.size());
  for (const auto& tuple : tuples) {
    outputs.push_back(std::get<std::tuple_size_v<std::decay_t<decltype(tuple)>> - 1>(tuple));
  }
  return outputs;
}

template <class T, ReadQueue Q, ReadMerge M, class Function, class... Options>
void getScalar(const vexa_wrapper::VexaLibraryInterface& library,
               StatusesHandlerInterface& statusesHandler, Function function,
               AttributeSelector& selector, ChildIterator firstChild, ChildIterator lastChild,
               const char* channelName, ViAttr attributeId, T* value, uint64_t noTargetLine,
               Options... options) {
  const std::string channels = channelsInUtf8(channelName);
  const std::vector<DispatchTarget> targets =
      selectTargets(selector, firstChild, lastChild, channels, noTargetLine);
  using Output = OutputScalarParam<T>;
  ChildParamsAllocator<TargetIterator, RepeatedCapabilityParam, InputScalarParam<ViAttr>,
                       InputScalarParam<Options>..., Output>
      allocator;
  Output caller;
  caller.value = value;
  auto tuples = allocator.allocate(targets.cbegin(), targets.cend(), RepeatedCapabilityParam{},
                                   InputScalarParam<ViAttr>{attributeId},
                                   InputScalarParam<Options>{options}..., caller);
  const std::vector<int32_t> statuses = runOnChildren<Q>(library, function, tuples);
  statusesHandler.handleErrorsAndWarnings(statuses.cbegin(), statuses.cend(), targets.cbegin(),
                                          targets.cend(), false);
  if (value == nullptr) return;
  if constexpr (M == ReadMerge::FirstTarget) {
    *value = *std::get<Output>(tuples.front()).value;
  } else {
    std::vector<Output> outputs = childOutputs<Output>(tuples);
    EnsureEqualOutputMerger<TargetIterator, Output, typename std::vector<Output>::iterator,
                            kErrorChildOutputsDiffer>()
        .merge(channels.c_str(), targets.cbegin(), targets.cend(), outputs.begin(), outputs.end(),
               caller);
  }
}

template <ReadQueue Q, ReadMerge M, class Function, class... Options>
ViInt32 getString(const vexa_wrapper::VexaLibraryInterface& library,
                  StatusesHandlerInterface& statusesHandler, Function function,
                  AttributeSelector& selector, ChildIterator firstChild, ChildIterator lastChild,
                  const char* channelName, ViAttr attributeId, ViInt32 bufferSize, ViChar* value,
                  uint64_t noTargetLine, Options... options) {
  const std::string channels = channelsInUtf8(channelName);
  const std::vector<DispatchTarget> targets =
      selectTargets(selector, firstChild, lastChild, channels, noTargetLine);
  using Output = OutputArrayParam<ViInt32, ViChar>;
  ChildParamsAllocator<TargetIterator, RepeatedCapabilityParam, InputScalarParam<ViAttr>,
                       InputScalarParam<Options>..., Output>
      allocator;
  Output caller;
  caller.size = bufferSize;
  caller.array = value;
  // A negative size with a buffer fails here, in the allocation, before any child is called.
  auto tuples = allocator.allocate(targets.cbegin(), targets.cend(), RepeatedCapabilityParam{},
                                   InputScalarParam<ViAttr>{attributeId},
                                   InputScalarParam<Options>{options}..., caller);
  const std::vector<int32_t> statuses = runOnChildren<Q>(library, function, tuples);
  statusesHandler.handleErrors(statuses.cbegin(), statuses.cend(), targets.cbegin(), targets.cend(),
                               false);
  // A child that leaves its text unterminated must not make us read past its buffer.
  for (auto& tuple : tuples) {
    Output& child = std::get<Output>(tuple);
    if (child.array != nullptr && bufferSize > 0) child.array[bufferSize - 1] = '\0';
  }
  if constexpr (M == ReadMerge::FirstTarget) {
    const Output& first = std::get<Output>(tuples.front());
    if (value != nullptr && bufferSize > 0) {
      std::memcpy(value, first.array, std::strlen(first.array) + 1);
    }
    return statuses.front();
  } else {
    std::vector<Output> outputs = childOutputs<Output>(tuples);
    EnsureEqualOutputMerger<TargetIterator, Output, typename std::vector<Output>::iterator,
                            kErrorChildOutputsDiffer>()
        .merge(channels.c_str(), targets.cbegin(), targets.cend(), outputs.begin(), outputs.end(),
               caller);
    std::vector<int> results(statuses.begin(), statuses.end());
    int result = 0;
    EnsureEqualOutputMerger<TargetIterator, int, std::vector<int>::iterator,
                            kErrorChildOutputsDiffer>()
        .merge(channels.c_str(), targets.cbegin(), targets.cend(), results.begin(), results.end(),
               result);
    return result;
  }
}

}  // namespace attributedetail

// Reads a scalar attribute from the targets that selector picks: one call of function per
// target on the queue Q; FirstTarget gives the first target's value, AllEqual requires every
// target's value to equal it (0xBFFA4028 otherwise). No target throws
// errors::kErrorGetAttributeNoPinsMappedOnEnabledSite; a child error is raised before anything
// is compared; a child warning is recorded on the parent. *value is written at most once, last.
template <class T, ReadQueue Q, ReadMerge M>
void getAttribute(const vexa_wrapper::VexaLibraryInterface& library,
                  StatusesHandlerInterface& statusesHandler,
                  ViStatus (vexa_wrapper::VexaLibraryInterface::*function)(ViSession, ViConstString,
                                                                           ViAttr, T*) const,
                  AttributeSelector& selector, ChildIterator firstChild, ChildIterator lastChild,
                  const char* channelName, ViAttr attributeId, T* value) {
  attributedetail::getScalar<T, Q, M>(library, statusesHandler, function, selector, firstChild,
                                      lastChild, channelName, attributeId, value, 62);
}

template <class T, ReadQueue Q, ReadMerge M>
void getAttributeWithOptions(
    const vexa_wrapper::VexaLibraryInterface& library, StatusesHandlerInterface& statusesHandler,
    ViStatus (vexa_wrapper::VexaLibraryInterface::*function)(ViSession, ViConstString, ViAttr,
                                                             ViInt32, T*) const,
    AttributeSelector& selector, ChildIterator firstChild, ChildIterator lastChild,
    const char* channelName, ViAttr attributeId, ViInt32 options, T* value) {
  attributedetail::getScalar<T, Q, M>(library, statusesHandler, function, selector, firstChild,
                                      lastChild, channelName, attributeId, value, 246, options);
}

// Reads a text attribute by the IVI buffer rules: the result is 0 when the text fitted, else the
// size the children need (AllEqual: texts and statuses must agree; FirstTarget: the first
// target's). Each child text is taken within bufferSize only. A negative bufferSize with a buffer
// fails in the allocation before any child is called.
template <ReadQueue Q, ReadMerge M>
ViInt32 getAttributeString(
    const vexa_wrapper::VexaLibraryInterface& library, StatusesHandlerInterface& statusesHandler,
    ViStatus (vexa_wrapper::VexaLibraryInterface::*function)(ViSession, ViConstString, ViAttr,
                                                             ViInt32, ViChar*) const,
    AttributeSelector& selector, ChildIterator firstChild, ChildIterator lastChild,
    const char* channelName, ViAttr attributeId, ViInt32 bufferSize, ViChar* value) {
  return attributedetail::getString<Q, M>(library, statusesHandler, function, selector, firstChild,
                                          lastChild, channelName, attributeId, bufferSize, value,
                                          146);
}

template <ReadQueue Q, ReadMerge M>
ViInt32 getAttributeWithOptionsString(
    const vexa_wrapper::VexaLibraryInterface& library, StatusesHandlerInterface& statusesHandler,
    ViStatus (vexa_wrapper::VexaLibraryInterface::*function)(ViSession, ViConstString, ViAttr,
                                                             ViInt32, ViInt32, ViChar*) const,
    AttributeSelector& selector, ChildIterator firstChild, ChildIterator lastChild,
    const char* channelName, ViAttr attributeId, ViInt32 options, ViInt32 bufferSize,
    ViChar* value) {
  return attributedetail::getString<Q, M>(library, statusesHandler, function, selector, firstChild,
                                          lastChild, channelName, attributeId, bufferSize, value,
                                          333, options);
}

// Writes value on every target that selector picks: one call of function per target on the
// queue Q. The value reaches each child unchanged (a text as the caller's own pointer). No
// target writes nothing; every child is called even after one fails; a child error is raised
// with the first failing child's device, a warning is recorded on the parent. Children written
// before a failure keep their value.
template <class T, ReadQueue Q>
void setAttribute(const vexa_wrapper::VexaLibraryInterface& library,
                  StatusesHandlerInterface& statusesHandler,
                  ViStatus (vexa_wrapper::VexaLibraryInterface::*function)(ViSession, ViConstString,
                                                                           ViAttr, T) const,
                  AttributeSelector& selector, ChildIterator firstChild, ChildIterator lastChild,
                  const char* channelName, ViAttr attributeId, T value) {
  const std::string channels = attributedetail::channelsInUtf8(channelName);
  const std::vector<DispatchTarget> targets = selector.select(firstChild, lastChild, channels);
  ChildParamsAllocator<TargetIterator, RepeatedCapabilityParam, InputScalarParam<ViAttr>,
                       InputScalarParam<T>>
      allocator;
  auto tuples =
      allocator.allocate(targets.cbegin(), targets.cend(), RepeatedCapabilityParam{},
                         InputScalarParam<ViAttr>{attributeId}, InputScalarParam<T>{value});
  const std::vector<int32_t> statuses =
      attributedetail::runOnChildren<Q>(library, function, tuples);
  statusesHandler.handleErrorsAndWarnings(statuses.cbegin(), statuses.cend(), targets.cbegin(),
                                          targets.cend(), false);
}

// Resets attributeId on every target that selector picks, as setAttribute writes.
template <ReadQueue Q>
void resetAttribute(const vexa_wrapper::VexaLibraryInterface& library,
                    StatusesHandlerInterface& statusesHandler,
                    ViStatus (vexa_wrapper::VexaLibraryInterface::*function)(ViSession,
                                                                             ViConstString, ViAttr)
                        const,
                    AttributeSelector& selector, ChildIterator firstChild, ChildIterator lastChild,
                    const char* channelName, ViAttr attributeId) {
  const std::string channels = attributedetail::channelsInUtf8(channelName);
  const std::vector<DispatchTarget> targets = selector.select(firstChild, lastChild, channels);
  ChildParamsAllocator<TargetIterator, RepeatedCapabilityParam, InputScalarParam<ViAttr>> allocator;
  auto tuples = allocator.allocate(targets.cbegin(), targets.cend(), RepeatedCapabilityParam{},
                                   InputScalarParam<ViAttr>{attributeId});
  const std::vector<int32_t> statuses =
      attributedetail::runOnChildren<Q>(library, function, tuples);
  statusesHandler.handleErrorsAndWarnings(statuses.cbegin(), statuses.cend(), targets.cbegin(),
                                          targets.cend(), false);
}

namespace errors {
constexpr int32_t kErrorSetByUserDiffers = static_cast<int32_t>(0xBFFA9193u);
}  // namespace errors

// Asks every target that selector picks, in parallel, whether the user set attributeId. Child
// errors are raised first; then every flag must equal the first target's, else
// errors::kErrorSetByUserDiffers names both targets with their flags as "uint32_t" and *value is
// left alone. No target, or a null value, stores nothing (each child then gets a null flag).
void attributeWasSetByUser(const vexa_wrapper::VexaLibraryInterface& library,
                           StatusesHandlerInterface& statusesHandler, AttributeSelector& selector,
                           ChildIterator firstChild, ChildIterator lastChild,
                           const char* channelName, ViAttr attributeId, ViBoolean* value);

}  // namespace cxp

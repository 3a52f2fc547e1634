// The operations that pass one call on to the instruments: a selector picks the children and
// their channel lists, each child gets one call of libvexa's function of the same name, the
// statuses are merged, and only then are the children's outputs merged into the caller's.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "cxp/attribute/attributeOperations.h"
#include "cxp/output/EnsureEqualOutputMerger.h"
#include "cxp/output/PinOrChannelListOrderedArrayMerger.h"
#include "cxp/utilities/channelNameAdapters.h"
#include "source/vexaCXP/session/Session.h"

namespace vexacxp {

using Library = vexa_wrapper::VexaLibraryInterface;
using cxp::InputArrayParam;
using cxp::InputScalarParam;
using cxp::OutputScalarParam;
using cxp::ReadQueue;
using cxp::RepeatedCapabilityParam;

namespace {

// The targets of one call and their argument lists; the lists point into the targets.
template <class... Params>
struct Dispatched {
  std::vector<cxp::DispatchTarget> targets;
  std::vector<std::tuple<InputScalarParam<unsigned int>, Params...>> tuples;
};

// The one flow of every operation here: select, build the lists, call each child on queue Q,
// merge the statuses (an error is thrown, a warning recorded on the parent).
template <ReadQueue Q, class Function, class... Params>
void dispatch(Dispatched<Params...>& out, const Library& library,
              cxp::StatusesHandlerInterface& statusesHandler, DispatchTargetSelector& selector,
              const cxp::ChildSessionManagerInterface& children, const std::string& channels,
              Function function, const Params&... prototypes) {
  out.targets = selector.select(children.begin(), children.end(), channels);
  out.tuples = cxp::ChildParamsAllocator<cxp::TargetIterator, Params...>().allocate(
      out.targets.cbegin(), out.targets.cend(), prototypes...);
  const std::vector<int32_t> statuses =
      cxp::attributedetail::runOnChildren<Q>(library, function, out.tuples);
  statusesHandler.handleErrorsAndWarnings(statuses.cbegin(), statuses.cend(), out.targets.cbegin(),
                                          out.targets.cend(), false);
}

template <class T>
OutputScalarParam<T> outputFor(T* caller) {
  OutputScalarParam<T> output;
  output.value = caller;
  return output;
}

// The children's counts added in target order; the sum wraps in 32 bits.
template <class T, class Tuples>
void writeSum(const Tuples& tuples, T* caller) {
  if (caller == nullptr || tuples.empty()) return;
  std::uint32_t sum = 0;
  for (const auto& tuple : tuples) {
    sum += static_cast<std::uint32_t>(*std::get<OutputScalarParam<T>>(tuple).value);
  }
  *caller = static_cast<T>(sum);
}

template <class T, class Tuples>
void writeFirst(const Tuples& tuples, T* caller) {
  if (caller == nullptr || tuples.empty()) return;
  *caller = *std::get<OutputScalarParam<T>>(tuples.front()).value;
}

// The children's values of Output must all equal the first child's, which the caller gets.
template <class Output, class Call, class T>
void mergeEqual(Call& call, T* caller) {
  if (caller == nullptr || call.targets.empty()) return;
  std::vector<Output> outputs;
  for (const auto& tuple : call.tuples) outputs.push_back(std::get<Output>(tuple));
  Output merged = outputFor(caller);
  cxp::EnsureEqualOutputMerger<cxp::TargetIterator, Output, typename std::vector<Output>::iterator,
                               cxp::kErrorChildOutputsDiffer>()
      .merge("", call.targets.cbegin(), call.targets.cend(), outputs.begin(), outputs.end(),
             merged);
}

}  // namespace

ViInt32 Session::ResetAllAttributes() {
  Dispatched<> call;
  dispatch<ReadQueue::Parallel>(call, library, *statusesHandler, *selectors.all,
                                *childSessionManager, "", &Library::vexa_ResetAllAttributes);
  return 0;
}

ViInt32 Session::reset() {
  Dispatched<> call;
  dispatch<ReadQueue::Parallel>(call, library, *statusesHandler, *selectors.all,
                                *childSessionManager, "", &Library::vexa_reset);
  return 0;
}

ViInt32 Session::Disable() {
  Dispatched<> call;
  dispatch<ReadQueue::Parallel>(call, library, *statusesHandler, *selectors.all,
                                *childSessionManager, "", &Library::vexa_Disable);
  return 0;
}

ViInt32 Session::ResetDevice() {
  Dispatched<> call;
  dispatch<ReadQueue::Parallel>(call, library, *statusesHandler, *selectors.all,
                                *childSessionManager, "", &Library::vexa_ResetDevice);
  return 0;
}

ViInt32 Session::ProbeCompensationSignalStart() {
  Dispatched<> call;
  dispatch<ReadQueue::Parallel>(call, library, *statusesHandler, *selectors.all,
                                *childSessionManager, "",
                                &Library::vexa_ProbeCompensationSignalStart);
  return 0;
}

ViInt32 Session::ProbeCompensationSignalStop() {
  Dispatched<> call;
  dispatch<ReadQueue::Parallel>(call, library, *statusesHandler, *selectors.all,
                                *childSessionManager, "",
                                &Library::vexa_ProbeCompensationSignalStop);
  return 0;
}

ViInt32 Session::RequestPrivilege(ViInt32 privilege) {
  Dispatched<InputScalarParam<ViInt32>> call;
  dispatch<ReadQueue::Parallel>(call, library, *statusesHandler, *selectors.all,
                                *childSessionManager, "", &Library::vexa_RequestPrivilege,
                                InputScalarParam<ViInt32>{privilege});
  return 0;
}

ViInt32 Session::ConfigureAcquisition(ViInt32 acquisitionType) {
  Dispatched<InputScalarParam<ViInt32>> call;
  dispatch<ReadQueue::Parallel>(call, library, *statusesHandler, *selectors.all,
                                *childSessionManager, "", &Library::vexa_ConfigureAcquisition,
                                InputScalarParam<ViInt32>{acquisitionType});
  return 0;
}

ViInt32 Session::ConfigureHorizontalTiming(ViReal64 minSampleRate, ViInt32 minNumPts,
                                           ViReal64 refPosition, ViInt32 numRecords,
                                           ViBoolean enforceRealtime) {
  Dispatched<InputScalarParam<ViReal64>, InputScalarParam<ViInt32>, InputScalarParam<ViReal64>,
             InputScalarParam<ViInt32>, InputScalarParam<ViBoolean>>
      call;
  dispatch<ReadQueue::Parallel>(
      call, library, *statusesHandler, *selectors.all, *childSessionManager, "",
      &Library::vexa_ConfigureHorizontalTiming, InputScalarParam<ViReal64>{minSampleRate},
      InputScalarParam<ViInt32>{minNumPts}, InputScalarParam<ViReal64>{refPosition},
      InputScalarParam<ViInt32>{numRecords}, InputScalarParam<ViBoolean>{enforceRealtime});
  return 0;
}

// Only the whole session calibrates: the All selector refuses a channel list.
ViInt32 Session::CalSelfCalibrate(ViConstString channelList, ViInt32 option) {
  Dispatched<RepeatedCapabilityParam, InputScalarParam<ViInt32>> call;
  dispatch<ReadQueue::Parallel>(
      call, library, *statusesHandler, *selectors.all, *childSessionManager,
      cxp::attributedetail::channelsInUtf8(channelList), &Library::vexa_CalSelfCalibrate,
      RepeatedCapabilityParam{}, InputScalarParam<ViInt32>{option});
  return 0;
}

ViInt32 Session::ConfigureVertical(ViConstString channelList, ViReal64 range, ViReal64 offset,
                                   ViInt32 coupling, ViReal64 probeAttenuation, ViBoolean enabled) {
  Dispatched<RepeatedCapabilityParam, InputScalarParam<ViReal64>, InputScalarParam<ViReal64>,
             InputScalarParam<ViInt32>, InputScalarParam<ViReal64>, InputScalarParam<ViBoolean>>
      call;
  dispatch<ReadQueue::Parallel>(
      call, library, *statusesHandler, *selectors.pinOrChannel, *childSessionManager,
      cxp::attributedetail::channelsInUtf8(channelList), &Library::vexa_ConfigureVertical,
      RepeatedCapabilityParam{}, InputScalarParam<ViReal64>{range},
      InputScalarParam<ViReal64>{offset}, InputScalarParam<ViInt32>{coupling},
      InputScalarParam<ViReal64>{probeAttenuation}, InputScalarParam<ViBoolean>{enabled});
  return 0;
}

ViInt32 Session::ConfigureChanCharacteristics(ViConstString channelList, ViReal64 inputImpedance,
                                              ViReal64 maxInputFrequency) {
  Dispatched<RepeatedCapabilityParam, InputScalarParam<ViReal64>, InputScalarParam<ViReal64>> call;
  dispatch<ReadQueue::Parallel>(
      call, library, *statusesHandler, *selectors.pinOrChannel, *childSessionManager,
      cxp::attributedetail::channelsInUtf8(channelList),
      &Library::vexa_ConfigureChanCharacteristics, RepeatedCapabilityParam{},
      InputScalarParam<ViReal64>{inputImpedance}, InputScalarParam<ViReal64>{maxInputFrequency});
  return 0;
}

ViInt32 Session::ConfigureEqualizationFilterCoefficients(ViConstString channelList,
                                                         ViInt32 numberOfCoefficients,
                                                         ViReal64 coefficients[]) {
  Dispatched<RepeatedCapabilityParam, InputScalarParam<ViInt32>, InputArrayParam<ViReal64>> call;
  dispatch<ReadQueue::Parallel>(
      call, library, *statusesHandler, *selectors.pinOrChannel, *childSessionManager,
      cxp::attributedetail::channelsInUtf8(channelList),
      &Library::vexa_ConfigureEqualizationFilterCoefficients, RepeatedCapabilityParam{},
      InputScalarParam<ViInt32>{numberOfCoefficients}, InputArrayParam<ViReal64>{coefficients});
  return 0;
}

ViInt32 Session::ParseNumberOfChannels(ViConstString channelList, ViUInt32* numberOfChannels) {
  Dispatched<RepeatedCapabilityParam, OutputScalarParam<ViUInt32>> call;
  dispatch<ReadQueue::Serial>(
      call, library, *statusesHandler, *selectors.pinOrChannel, *childSessionManager,
      cxp::attributedetail::channelsInUtf8(channelList), &Library::vexa_ParseNumberOfChannels,
      RepeatedCapabilityParam{}, outputFor(numberOfChannels));
  writeSum(call.tuples, numberOfChannels);
  return 0;
}

ViInt32 Session::ActualNumWfms(ViConstString channelList, ViInt32* numWfms) {
  Dispatched<RepeatedCapabilityParam, OutputScalarParam<ViInt32>> call;
  dispatch<ReadQueue::Serial>(
      call, library, *statusesHandler, *selectors.pinOrChannel, *childSessionManager,
      cxp::attributedetail::channelsInUtf8(channelList), &Library::vexa_ActualNumWfms,
      RepeatedCapabilityParam{}, outputFor(numWfms));
  writeSum(call.tuples, numWfms);
  return 0;
}

ViInt32 Session::ActualRecordLength(ViInt32* recordLength) {
  Dispatched<OutputScalarParam<ViInt32>> call;
  dispatch<ReadQueue::Parallel>(call, library, *statusesHandler, *selectors.first,
                                *childSessionManager, "", &Library::vexa_ActualRecordLength,
                                outputFor(recordLength));
  writeFirst(call.tuples, recordLength);
  return 0;
}

ViInt32 Session::SampleMode(ViInt32* sampleMode) {
  Dispatched<OutputScalarParam<ViInt32>> call;
  dispatch<ReadQueue::Parallel>(call, library, *statusesHandler, *selectors.first,
                                *childSessionManager, "", &Library::vexa_SampleMode,
                                outputFor(sampleMode));
  writeFirst(call.tuples, sampleMode);
  return 0;
}

ViInt32 Session::ActualMeasWfmSize(ViInt32 arrayMeasFunction, ViInt32* measWaveformSize) {
  Dispatched<InputScalarParam<ViInt32>, OutputScalarParam<ViInt32>> call;
  dispatch<ReadQueue::Parallel>(call, library, *statusesHandler, *selectors.first,
                                *childSessionManager, "", &Library::vexa_ActualMeasWfmSize,
                                InputScalarParam<ViInt32>{arrayMeasFunction},
                                outputFor(measWaveformSize));
  writeFirst(call.tuples, measWaveformSize);
  return 0;
}

ViInt32 Session::SampleRate(ViReal64* sampleRate) {
  Dispatched<OutputScalarParam<ViReal64>> call;
  dispatch<ReadQueue::Parallel>(call, library, *statusesHandler, *selectors.first,
                                *childSessionManager, "", &Library::vexa_SampleRate,
                                outputFor(sampleRate));
  writeFirst(call.tuples, sampleRate);
  return 0;
}

// The instruments must agree on both outputs; the first is written before the second is compared.
ViInt32 Session::GetAttributeFlags(ViAttr attributeId, ViInt32* flags, ViBoolean* booleanValue) {
  using Flags = OutputScalarParam<ViInt32>;
  using Available = OutputScalarParam<ViBoolean>;
  Dispatched<InputScalarParam<ViAttr>, Flags, Available> call;
  dispatch<ReadQueue::Parallel>(call, library, *statusesHandler, *selectors.all,
                                *childSessionManager, "", &Library::vexa_GetAttributeFlags,
                                InputScalarParam<ViAttr>{attributeId}, outputFor(flags),
                                outputFor(booleanValue));
  if (call.targets.empty()) return 0;
  mergeEqual<Flags>(call, flags);
  mergeEqual<Available>(call, booleanValue);
  return 0;
}

// The first instrument that failed its self-test speaks for the session; when all passed, the
// first one does.
ViInt32 Session::self_test(ViInt16* selfTestResult, ViChar selfTestMessage[]) {
  cxp::checkNotNull(selfTestResult, "selfTestResult");
  cxp::checkNotNull(selfTestMessage, "selfTestMessage");
  using Result = cxp::SelfTestParam<256>;
  Dispatched<Result> call;
  call.targets =
      selectors.all->select(childSessionManager->begin(), childSessionManager->end(), "");
  call.tuples = cxp::ChildParamsAllocator<cxp::TargetIterator, Result>().allocate(
      call.targets.cbegin(), call.targets.cend());
  const std::vector<int32_t> statuses = cxp::attributedetail::runOnChildren<ReadQueue::Parallel>(
      library, &Library::vexa_self_test, call.tuples);
  statusesHandler->handleErrorsAndWarnings(statuses.cbegin(), statuses.cend(),
                                           call.targets.cbegin(), call.targets.cend(), false);
  if (call.tuples.empty()) return 0;
  const Result* chosen = &std::get<Result>(call.tuples.front());
  for (const auto& tuple : call.tuples) {
    if (std::get<Result>(tuple).selfTestResult != 0) {
      chosen = &std::get<Result>(tuple);
      break;
    }
  }
  *selfTestResult = chosen->selfTestResult;
  const std::size_t length = strnlen(chosen->selfTestMessage, 255);
  std::memcpy(selfTestMessage, chosen->selfTestMessage, length);
  selfTestMessage[length] = '\0';
  return 0;
}

// One channel only; the caller gets the first numberOfCoefficients values of its instrument.
ViInt32 Session::GetEqualizationFilterCoefficients(ViConstString channel,
                                                   ViInt32 numberOfCoefficients,
                                                   ViReal64 coefficients[]) {
  using Output = cxp::OutputArrayParam<ViInt32, ViReal64>;
  Output caller;
  caller.size = numberOfCoefficients;
  caller.array = coefficients;
  Dispatched<RepeatedCapabilityParam, Output> call;
  dispatch<ReadQueue::Parallel>(call, library, *statusesHandler, *selectors.singleChannel,
                                *childSessionManager, cxp::attributedetail::channelsInUtf8(channel),
                                &Library::vexa_GetEqualizationFilterCoefficients,
                                RepeatedCapabilityParam{}, caller);
  if (call.tuples.empty() || numberOfCoefficients == 0 || coefficients == nullptr) return 0;
  const Output& child = std::get<Output>(call.tuples.front());
  std::copy(child.array, child.array + numberOfCoefficients, coefficients);
  return 0;
}

// The instrument's count is passed on as it is; at most bufferSize values are copied, so a
// larger count never reads or writes past the arrays.
ViInt32 Session::GetFrequencyResponse(ViConstString channel, ViInt32 bufferSize,
                                      ViReal64 frequencies[], ViReal64 amplitudes[],
                                      ViReal64 phases[], ViInt32* numberOfFrequencies) {
  using Output =
      cxp::ThreeOutputArraysWithActualParam<ViInt32, ViReal64, ViReal64, ViReal64, ViInt32>;
  const Output caller(bufferSize, frequencies, amplitudes, phases, numberOfFrequencies, false);
  Dispatched<RepeatedCapabilityParam, Output> call;
  dispatch<ReadQueue::Parallel>(call, library, *statusesHandler, *selectors.singleChannel,
                                *childSessionManager, cxp::attributedetail::channelsInUtf8(channel),
                                &Library::vexa_GetFrequencyResponse, RepeatedCapabilityParam{},
                                caller);
  if (call.tuples.empty()) return 0;
  const Output& child = std::get<Output>(call.tuples.front());
  if (numberOfFrequencies != nullptr) *numberOfFrequencies = *child.actual;
  if (bufferSize <= 0) return 0;
  const ViInt32 wanted = numberOfFrequencies != nullptr ? *child.actual : bufferSize;
  const ViInt32 n = std::max<ViInt32>(0, std::min(wanted, bufferSize));
  if (frequencies != nullptr) std::copy(child.array1, child.array1 + n, frequencies);
  if (amplitudes != nullptr) std::copy(child.array2, child.array2 + n, amplitudes);
  if (phases != nullptr) std::copy(child.array3, child.array3 + n, phases);
  return 0;
}

namespace {

// One record per listed channel, in the order of the caller's own list.
template <class Function>
void coefficientsInCallerOrder(const Library& library, cxp::StatusesHandlerInterface& handler,
                               DispatchTargetSelector& selector,
                               const cxp::ChildSessionManagerInterface& children,
                               cxp::RepCapResolverInterface& resolver, Function function,
                               ViConstString channelList, ViInt32 bufferSize,
                               vexa_coefficientInfo records[], ViInt32* count) {
  using Output = cxp::OutputArrayWithActualParam<ViInt32, vexa_coefficientInfo, ViInt32>;
  const std::string channels = cxp::attributedetail::channelsInUtf8(channelList);
  Output caller(bufferSize, records, count, false);
  Dispatched<RepeatedCapabilityParam, Output> call;
  dispatch<ReadQueue::Parallel>(call, library, handler, selector, children, channels, function,
                                RepeatedCapabilityParam{}, caller);
  std::vector<Output> outputs;
  for (const auto& tuple : call.tuples) outputs.push_back(std::get<Output>(tuple));
  cxp::PinOrChannelListOrderedArrayMerger<cxp::TargetIterator, Output,
                                          std::vector<Output>::iterator>(resolver)
      .merge(channels.c_str(), call.targets.cbegin(), call.targets.cend(), outputs.begin(),
             outputs.end(), caller);
}

}  // namespace

ViInt32 Session::GetScalingCoefficients(ViConstString channelList, ViInt32 bufferSize,
                                        vexa_coefficientInfo coefficientInfo[],
                                        ViInt32* numberOfCoefficientSets) {
  coefficientsInCallerOrder(library, *statusesHandler, *selectors.pinOrChannel,
                            *childSessionManager, *channelResolver,
                            &Library::vexa_GetScalingCoefficients, channelList, bufferSize,
                            coefficientInfo, numberOfCoefficientSets);
  return 0;
}

ViInt32 Session::GetNormalizationCoefficients(ViConstString channelList, ViInt32 bufferSize,
                                              vexa_coefficientInfo coefficientInfo[],
                                              ViInt32* numberOfCoefficientSets) {
  coefficientsInCallerOrder(library, *statusesHandler, *selectors.pinOrChannel,
                            *childSessionManager, *channelResolver,
                            &Library::vexa_GetNormalizationCoefficients, channelList, bufferSize,
                            coefficientInfo, numberOfCoefficientSets);
  return 0;
}

}  // namespace vexacxp

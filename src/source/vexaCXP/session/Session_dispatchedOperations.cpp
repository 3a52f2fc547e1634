// The operations that pass one call on to the instruments: a selector picks the children and
// their channel lists, each child gets one call of libvexa's function of the same name, the
// statuses are merged, and only then are the children's outputs merged into the caller's.
// The operations themselves are rows of api/cxp_session_dispatch.api; this file holds their one
// flow and the output merges the rows name.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "cxp/attribute/attributeOperations.h"
#include "cxp/dispatch/SignatureCheck.h"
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
// merge the statuses (an error is thrown, a warning recorded on the parent). A kind without a
// prototype (the self-test's) is made fresh for every target.
template <ReadQueue Q, class Function, class... Params, class... Prototypes>
void dispatch(Dispatched<Params...>& out, const Library& library,
              cxp::StatusesHandlerInterface& statusesHandler, DispatchTargetSelector& selector,
              const cxp::ChildSessionManagerInterface& children, const std::string& channels,
              Function function, const Prototypes&... prototypes) {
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

// The instruments must agree on both outputs; the first is written before the second is compared.
template <class Call, class T, class U>
void mergeAllEqual(Call& call, T* first, U* second) {
  if (call.targets.empty()) return;
  mergeEqual<OutputScalarParam<T>>(call, first);
  mergeEqual<OutputScalarParam<U>>(call, second);
}

using ChannelArray = cxp::OutputArrayParam<ViInt32, ViReal64>;

ChannelArray outputArray(ViInt32 size, ViReal64* array) {
  ChannelArray output;
  output.size = size;
  output.array = array;
  return output;
}

// One channel only; the caller gets the first numberOfCoefficients values of its instrument.
template <class Call>
void copyChannelArray(const Call& call, ViInt32 numberOfCoefficients, ViReal64* coefficients) {
  if (call.tuples.empty() || numberOfCoefficients == 0 || coefficients == nullptr) return;
  const ChannelArray& child = std::get<ChannelArray>(call.tuples.front());
  std::copy(child.array, child.array + numberOfCoefficients, coefficients);
}

using FrequencyResponse =
    cxp::ThreeOutputArraysWithActualParam<ViInt32, ViReal64, ViReal64, ViReal64, ViInt32>;

FrequencyResponse threeOutputArrays(ViInt32 bufferSize, ViReal64* frequencies, ViReal64* amplitudes,
                                    ViReal64* phases, ViInt32* numberOfFrequencies) {
  return FrequencyResponse(bufferSize, frequencies, amplitudes, phases, numberOfFrequencies, false);
}

// The instrument's count is passed on as it is; at most bufferSize values are copied, so a
// larger count never reads or writes past the arrays.
template <class Call>
void copyFrequencyResponse(const Call& call, ViInt32 bufferSize, ViReal64* frequencies,
                           ViReal64* amplitudes, ViReal64* phases, ViInt32* numberOfFrequencies) {
  if (call.tuples.empty()) return;
  const FrequencyResponse& child = std::get<FrequencyResponse>(call.tuples.front());
  if (numberOfFrequencies != nullptr) *numberOfFrequencies = *child.actual;
  if (bufferSize <= 0) return;
  const ViInt32 wanted = numberOfFrequencies != nullptr ? *child.actual : bufferSize;
  const ViInt32 n = std::max<ViInt32>(0, std::min(wanted, bufferSize));
  if (frequencies != nullptr) std::copy(child.array1, child.array1 + n, frequencies);
  if (amplitudes != nullptr) std::copy(child.array2, child.array2 + n, amplitudes);
  if (phases != nullptr) std::copy(child.array3, child.array3 + n, phases);
}

using Coefficients = cxp::OutputArrayWithActualParam<ViInt32, vexa_coefficientInfo, ViInt32>;

Coefficients outputArrayWithActual(ViInt32 bufferSize, vexa_coefficientInfo* records,
                                   ViInt32* count) {
  return Coefficients(bufferSize, records, count, false);
}

// One record per listed channel, in the order of the caller's own list.
template <class Call>
void mergeInCallerOrder(const Call& call, cxp::RepCapResolverInterface& resolver,
                        const std::string& channels, ViInt32 bufferSize,
                        vexa_coefficientInfo* records, ViInt32* count) {
  Coefficients caller = outputArrayWithActual(bufferSize, records, count);
  std::vector<Coefficients> outputs;
  for (const auto& tuple : call.tuples) outputs.push_back(std::get<Coefficients>(tuple));
  cxp::PinOrChannelListOrderedArrayMerger<cxp::TargetIterator, Coefficients,
                                          std::vector<Coefficients>::iterator>(resolver)
      .merge(channels.c_str(), call.targets.cbegin(), call.targets.cend(), outputs.begin(),
             outputs.end(), caller);
}

using SelfTest = cxp::SelfTestParam<256>;

void checkSelfTestOutputs(const ViInt16* selfTestResult, const ViChar* selfTestMessage) {
  cxp::checkNotNull(selfTestResult, "selfTestResult");
  cxp::checkNotNull(selfTestMessage, "selfTestMessage");
}

// The first instrument that failed its self-test speaks for the session; when all passed, the
// first one does.
template <class Call>
void chooseSelfTest(const Call& call, ViInt16* selfTestResult, ViChar* selfTestMessage) {
  if (call.tuples.empty()) return;
  const SelfTest* chosen = &std::get<SelfTest>(call.tuples.front());
  for (const auto& tuple : call.tuples) {
    if (std::get<SelfTest>(tuple).selfTestResult != 0) {
      chosen = &std::get<SelfTest>(tuple);
      break;
    }
  }
  *selfTestResult = chosen->selfTestResult;
  const std::size_t length = strnlen(chosen->selfTestMessage, 255);
  std::memcpy(selfTestMessage, chosen->selfTestMessage, length);
  selfTestMessage[length] = '\0';
}

}  // namespace

// One definition per row of the table: operation, selector, child function, queue and merge.
#include "source/vexaCXP/session/Session_dispatchedRows.inc"

}  // namespace vexacxp

/*
 * Tests how per-child driver calls are built and run: ChildParamsAllocator::allocate turns the
 * caller's parameters into one tuple per target, and DispatcherWithWorkQueueImpl::dispatch runs
 * one call per tuple on a serial or parallel work queue. FakeLibrary records every call with its
 * thread, text and pointer arguments, so the tests can see which thread ran each child, what each
 * child received and what the allocator handed out. Parameters sit at tuple index 1 onward. The
 * Fetch fixture adds a handler and a position calculator, so the fetch parameters ask children for
 * waveform counts while allocating and slice the caller's arrays. Compile-time checks cover
 * signatureMatches.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "cxp/dispatch/ChildParamsAllocator.h"
#include "cxp/dispatch/Dispatcher.h"
#include "cxp/dispatch/ParamKinds.h"
#include "cxp/dispatch/SignatureCheck.h"
#include "cxp/dispatch/VexaFetchParam.h"
#include "cxp/dispatch/WorkQueue.h"
#include "cxp_dispatch/DispatchFamilies.h"
#include "foundation/StatusCodes.h"
#include "zuslid/testPayload.h"

namespace {

using namespace cxp;  // NOLINT(google-build-using-namespace): the kinds read better bare
using testpayload::expectFailure;
using testpayload::thrownBy;

// One child of a dispatch: the session handle the call receives, a device name, and the channel
// list text that RepeatedCapabilityParam hands to that child.
struct Target {
  unsigned int vi;
  std::string deviceName;
  std::string channelList;
};
using Targets = std::vector<Target>;

// One recorded child call.
struct Call {
  // The name of the faked driver function, so tests that share a library can filter by function.
  std::string function;
  unsigned int vi;
  std::thread::id thread;
  // Carries the channel list for most functions, but GetErrorMessage stores its size as text and
  // self_test stores "zero" or "dirty".
  std::string channel;
  const void* pointer = nullptr;  // the trigger source, an output or a waveform slice
  const void* second = nullptr;   // a second pointer argument (waveform information)
};

// Stands in for the binding: member functions of the driver's signatures that record each call.
class FakeLibrary {
 public:
  // Records a null channel list as "<null>" so a test can tell null apart from empty text.
  ViStatus vexa_ConfigureVertical(ViSession vi, ViConstString channelList, ViReal64 /*range*/,
                                  ViReal64 /*offset*/, ViInt32 /*coupling*/, ViReal64 /*probe*/,
                                  ViBoolean /*enabled*/) const {
    return record({"ConfigureVertical", vi, {}, channelList ? channelList : "<null>"});
  }
  ViStatus vexa_ConfigureTriggerEdge(ViSession vi, ViConstString source, ViReal64 /*level*/,
                                     ViInt32 /*slope*/, ViInt32 /*coupling*/, ViReal64 /*holdoff*/,
                                     ViReal64 /*delay*/) const {
    // Stores the source pointer itself, so tests can check that the caller's pointer reached each
    // child unchanged.
    return record({"ConfigureTriggerEdge", vi, {}, {}, source});
  }
  // Writes 1e6 times the handle (1 gives 1e6, 2 gives 2e6), so each child's output temporary ends
  // up with a different value.
  ViStatus vexa_SampleRate(ViSession vi, ViReal64* rate) const {
    if (rate) *rate = 1e6 * vi;
    return record({"SampleRate", vi, {}, {}, rate});
  }
  ViStatus vexa_GetErrorMessage(ViSession vi, ViStatus /*code*/, ViInt32 size,
                                ViChar message[]) const {
    return record({"GetErrorMessage", vi, {}, std::to_string(size), message});
  }
  // Reads all 256 message bytes before writing, so the caller must pass at least 256 bytes; the
  // result is set to the handle.
  ViStatus vexa_self_test(ViSession vi, ViInt16* result, ViChar message[]) const {
    bool zero = true;
    for (int i = 0; i < 256; ++i) zero = zero && message[i] == 0;
    *result = static_cast<ViInt16>(vi);
    return record({"self_test", vi, {}, zero ? "zero" : "dirty", message});
  }
  // The returned status comes from numWfmsStatus, not statusOf, and record's status is dropped, so
  // the count call can fail or warn independently of other calls.
  ViStatus vexa_ActualNumWfms(ViSession vi, ViConstString channelList, ViInt32* numWfms) const {
    *numWfms = numWfmsOf(vi);
    record({"ActualNumWfms", vi, {}, channelList});
    return numWfmsStatus;
  }
  ViStatus vexa_Fetch(ViSession vi, ViConstString channelList, ViReal64 /*timeout*/,
                      ViInt32 /*numSamples*/, ViReal64 waveform[], vexa_wfmInfo wfmInfo[]) const {
    return record({"Fetch", vi, {}, channelList, waveform, wfmInfo});
  }

  // Returns a copy taken under the lock, safe to read while parallel children still record.
  std::vector<Call> calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  // Test knobs: the waveform count per child, the count call's status, and the status of every
  // other call per child.
  std::function<ViInt32(ViSession)> numWfmsOf = [](ViSession) { return 1; };
  ViStatus numWfmsStatus = 0;
  std::function<ViStatus(ViSession)> statusOf = [](ViSession) { return 0; };

 private:
  // Takes the thread id before locking; the mutex is needed because the parallel queue records
  // from several threads at once. Every call except the count returns statusOf(vi).
  ViStatus record(Call call) const {
    call.thread = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(call);
    return statusOf(call.vi);
  }
  // Mutable so the const driver methods, as the dispatcher calls them, can still record.
  mutable std::mutex mutex_;
  mutable std::vector<Call> calls_;
};

// The statuses handler of a fetch: errors are raised, warnings remembered.
struct FakeHandler {
  // Negative statuses throw, positive ones are kept with their handle, and zero is ignored.
  void handleErrorsAndWarnings(int32_t status, unsigned int vi, bool /*merge*/) {
    if (status < 0) zuerr::throwError(status, ZUERR_SOURCE_LOCATION("test/handler", 1, status));
    if (status > 0) warnings.push_back({status, vi});
  }
  std::vector<std::pair<int32_t, unsigned int>> warnings;
};

// Fixes the target iterator type, so each test names only the parameter kinds.
template <class... Params>
using Allocator = ChildParamsAllocator<Targets::const_iterator, Params...>;

// Builds a dispatcher sized for the tuples, runs fn over them and returns one int status per
// tuple.
template <template <class> class Queue, class Fn, class Tuples>
std::vector<int> dispatchAll(const FakeLibrary& library, Fn fn, Tuples& tuples) {
  DispatcherWithWorkQueueImpl<Queue, FakeLibrary, Fn, int, typename Tuples::iterator> dispatcher(
      library, tuples.size());
  dispatcher.dispatch(fn, tuples.begin(), tuples.end());
  return dispatcher.results();
}

// The check behind every generated family row tells a wrong, a missing and a surplus kind apart
// from the right ones.
using family::Library;
// The right kinds, in order, match.
static_assert(
    signatureMatches<decltype(&Library::vexa_ConfigureVertical), false, RepeatedCapabilityParam,
                     InputScalarParam<double>, InputScalarParam<double>, InputScalarParam<int>,
                     InputScalarParam<double>, InputScalarParam<unsigned short>>());
// Only the last kind differs (int instead of unsigned short), and that alone makes the match fail.
static_assert(
    !signatureMatches<decltype(&Library::vexa_ConfigureVertical), false, RepeatedCapabilityParam,
                      InputScalarParam<double>, InputScalarParam<double>, InputScalarParam<int>,
                      InputScalarParam<double>, InputScalarParam<int>>());
// Too few kinds are rejected.
static_assert(!signatureMatches<decltype(&Library::vexa_ConfigureVertical), false,
                                RepeatedCapabilityParam, InputScalarParam<double>>());
// An extra kind is rejected.
static_assert(!signatureMatches<decltype(&Library::vexa_SampleRate), false,
                                OutputScalarParam<double>, InputScalarParam<int>>());
// This pair of kinds is rejected for the error-message function.
static_assert(!signatureMatches<decltype(&Library::vexa_GetErrorMessage), false,
                                InputScalarParam<int>, OutputArrayParam<int, double>>());
// The cached fetch's untyped array takes any sample type, only where the row says so.
static_assert(signatureMatches<decltype(&Library::vexa_CachedFetch), true, RepeatedCapabilityParam,
                               InputScalarParam<int>, InputScalarParam<int>,
                               vexacxp::VexaFetchParam<short>>());
// The same kinds as the previous check fail once the untyped-array flag is false.
static_assert(!signatureMatches<decltype(&Library::vexa_CachedFetch), false,
                                RepeatedCapabilityParam, InputScalarParam<int>,
                                InputScalarParam<int>, vexacxp::VexaFetchParam<short>>());

// Handles 1 and 2 with channel lists "0" and "1", so a recorded channel shows which target a call
// came from.
const Targets kTwo{{1, "DuvidA", "0"}, {2, "DuvidB", "1"}};

using VerticalAllocator =
    Allocator<RepeatedCapabilityParam, InputScalarParam<double>, InputScalarParam<double>,
              InputScalarParam<int>, InputScalarParam<double>, InputScalarParam<unsigned short>>;
// mem_fn makes a callable whose first argument is the library, the form the dispatcher calls with.
const auto kVertical = std::mem_fn(&FakeLibrary::vexa_ConfigureVertical);

// Builds one tuple per target; the repeated-capability slot takes each target's list and every
// child gets the same scalar values.
auto verticalTuples(const Targets& targets) {
  return VerticalAllocator().allocate(targets.begin(), targets.end(), RepeatedCapabilityParam{},
                                      {5.0}, {0.0}, {1}, {1.0}, {1});
}

// Two parallel targets run on two distinct threads, neither of them the caller's. The default
// statusOf gives a 0 result for each.
TEST(Dispatch, ParallelRunsOneThreadPerTargetNoneOfThemTheCaller) {
  FakeLibrary library;
  auto tuples = verticalTuples(kTwo);
  EXPECT_EQ(dispatchAll<ParallelWorkQueue>(library, kVertical, tuples), (std::vector<int>{0, 0}));
  const auto calls = library.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NE(calls[0].thread, calls[1].thread);
  for (const auto& call : calls) {
    EXPECT_NE(call.thread, std::this_thread::get_id());
    EXPECT_EQ(call.channel, call.vi == 1 ? "0" : "1");
  }
}

// Both serial runs and a parallel run over a single target run on the caller's thread, in target
// order.
TEST(Dispatch, SerialAndSingleTargetParallelRunOnTheCallerInTargetOrder) {
  for (bool serial : {true, false}) {
    FakeLibrary library;
    // The parallel case keeps only the second target (handle 2), so the order check still compares
    // against a real handle.
    const Targets targets = serial ? kTwo : Targets{kTwo[1]};
    auto tuples = verticalTuples(targets);
    if (serial) {
      dispatchAll<SerialWorkQueue>(library, kVertical, tuples);
    } else {
      dispatchAll<ParallelWorkQueue>(library, kVertical, tuples);
    }
    const auto calls = library.calls();
    ASSERT_EQ(calls.size(), targets.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].vi, targets[i].vi);
      EXPECT_EQ(calls[i].thread, std::this_thread::get_id());
    }
  }
}

// An empty target list gives no tuples, no results and no calls, and the dispatch does not throw.
TEST(Dispatch, EmptyRangeStillRunsAndGivesNoResults) {
  FakeLibrary library;
  auto tuples = verticalTuples(Targets{});
  EXPECT_TRUE(tuples.empty());
  EXPECT_TRUE(dispatchAll<ParallelWorkQueue>(library, kVertical, tuples).empty());
  EXPECT_TRUE(library.calls().empty());
}

// Handle 1 fails with -5 and the others warn with 3. Results keep tuple order even in parallel,
// {-5, 3, 3}, and all three children are called despite the failure.
TEST(Dispatch, ChildErrorsAreResultsAndStopNoOtherChild) {
  for (bool serial : {true, false}) {
    FakeLibrary library;
    library.statusOf = [](ViSession vi) { return vi == 1 ? -5 : 3; };
    const Targets targets{{1, "DuvidA", ""}, {2, "DuvidB", ""}, {3, "DuvidC", ""}};
    auto tuples = verticalTuples(targets);
    const auto results = serial ? dispatchAll<SerialWorkQueue>(library, kVertical, tuples)
                                : dispatchAll<ParallelWorkQueue>(library, kVertical, tuples);
    EXPECT_EQ(results, (std::vector<int>{-5, 3, 3}));
    EXPECT_EQ(library.calls().size(), 3u);
  }
}

// An empty list reaches the child as empty text, not null; the recorder would show "<null>" for a
// null pointer.
TEST(Dispatch, EmptyChildListReachesTheChildAsEmptyText) {
  FakeLibrary library;
  const Targets targets{{1, "DuvidA", ""}};  // the tuples borrow the targets' lists
  auto tuples = verticalTuples(targets);
  dispatchAll<SerialWorkQueue>(library, kVertical, tuples);
  EXPECT_EQ(library.calls().at(0).channel, "");  // "<null>" for a null pointer
}

// allocate succeeds outside thrownBy, so the conversion fails inside the dispatch. All lists
// convert before any child runs, so even the valid first target is never called.
TEST(Dispatch, UnconvertibleChannelListThrowsBeforeAnyChildIsCalled) {
  FakeLibrary library;
  // The first target converts; the second is not UTF-8.
  const Targets targets{{1, "DuvidA", "0"}, {2, "DuvidB", "\xff"}};
  auto tuples = verticalTuples(targets);
  const auto failure =
      thrownBy([&] { dispatchAll<ParallelWorkQueue>(library, kVertical, tuples); });
  EXPECT_EQ(failure.code, -52027);
  EXPECT_EQ(testpayload::member(failure.payload, "file"), "zusstutf8/mbsToUtf8");
  EXPECT_EQ(testpayload::member(failure.payload, "line"), "99");
  EXPECT_TRUE(library.calls().empty());
}

// Every child receives the same source pointer the caller passed, not a copy of the text.
TEST(Dispatch, TriggerSourceReachesEveryChildAsTheCallersPointer) {
  FakeLibrary library;
  const char* source = "/DuvidA/PFI0";
  auto tuples =
      Allocator<InputScalarParam<const char*>, InputScalarParam<double>, InputScalarParam<int>,
                InputScalarParam<int>, InputScalarParam<double>, InputScalarParam<double>>()
          .allocate(kTwo.begin(), kTwo.end(), {source}, {0.5}, {1}, {1}, {0.0}, {0.0});
  dispatchAll<ParallelWorkQueue>(library, std::mem_fn(&FakeLibrary::vexa_ConfigureTriggerEdge),
                                 tuples);
  for (const auto& call : library.calls()) EXPECT_EQ(call.pointer, source);
}

// The first caller pointer is real and the second is null.
TEST(Allocate, OutputScalarGetsOneZeroTemporaryPerChildOrNullForANullCaller) {
  using A = Allocator<OutputScalarParam<double>>;
  double caller = -1;
  auto tuples = A().allocate(kTwo.begin(), kTwo.end(), {&caller, nullptr});
  // Each child gets its own temporary, separate from the caller's variable and zero before the
  // call.
  auto& first = std::get<1>(tuples[0]);
  auto& second = std::get<1>(tuples[1]);
  ASSERT_NE(first.value, nullptr);
  EXPECT_NE(first.value, second.value);
  EXPECT_NE(first.value, &caller);
  EXPECT_EQ(*first.value, 0.0);
  FakeLibrary library;
  dispatchAll<ParallelWorkQueue>(library, std::mem_fn(&FakeLibrary::vexa_SampleRate), tuples);
  // After dispatch each temporary holds its child's value (1e6 and 2e6), and the caller's variable
  // stays at -1.
  EXPECT_EQ(*first.value, 1e6);
  EXPECT_EQ(*second.value, 2e6);
  EXPECT_EQ(caller, -1);

  // A copy keeps the temporary alive after the tuples are gone.
  OutputScalarParam<double> copy = second;
  tuples.clear();
  EXPECT_EQ(*copy.value, 2e6);
  // The copy shares the temporary's storage and becomes its only owner once the tuples are
  // cleared.
  EXPECT_EQ(copy.storage.use_count(), 1);

  // A null caller pointer gives each child a null pointer and allocates no storage.
  auto none = A().allocate(kTwo.begin(), kTwo.end(), {nullptr, nullptr});
  FakeLibrary nullLibrary;
  dispatchAll<SerialWorkQueue>(nullLibrary, std::mem_fn(&FakeLibrary::vexa_SampleRate), none);
  for (const auto& call : nullLibrary.calls()) EXPECT_EQ(call.pointer, nullptr);
  for (const auto& tuple : none) EXPECT_FALSE(std::get<1>(tuple).storage);
}

// Each child gets its own 8-byte text array, all zeros rather than the caller's 'x' bytes.
TEST(Allocate, TextTemporariesAreZeroFilledAndSizedLikeTheCallers) {
  using A = Allocator<InputScalarParam<int>, OutputArrayParam<int, char>>;
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  auto tuples =
      A().allocate(kTwo.begin(), kTwo.end(), {-1}, OutputArrayParam<int, char>{8, buffer, {}});
  for (const auto& tuple : tuples) {
    const auto& text = std::get<2>(tuple);
    EXPECT_EQ(text.size, 8);
    ASSERT_NE(text.array, nullptr);
    EXPECT_NE(text.array, buffer);
    EXPECT_EQ(std::string(text.array, 8), std::string(8, '\0'));
  }
  // Size 0 with a buffer: a valid, empty temporary per child.
  auto empty =
      A().allocate(kTwo.begin(), kTwo.end(), {-1}, OutputArrayParam<int, char>{0, buffer, {}});
  FakeLibrary library;
  dispatchAll<ParallelWorkQueue>(library, std::mem_fn(&FakeLibrary::vexa_GetErrorMessage), empty);
  for (const auto& call : library.calls()) {
    EXPECT_EQ(call.channel, "0");
    EXPECT_NE(call.pointer, nullptr);
    EXPECT_NE(call.pointer, buffer);
  }
}

// A negative size with a non-null array throws std::bad_alloc, both with and without an
// actual-count pointer.
TEST(Allocate, NegativeSizeWithAnArrayIsTheStandardAllocationFailure) {
  int actual = 0;
  vexa_coefficientInfo info[1];
  EXPECT_THROW((Allocator<RepeatedCapabilityParam,
                          OutputArrayWithActualParam<int, vexa_coefficientInfo, int>>()
                    .allocate(kTwo.begin(), kTwo.end(), {}, {-1, info, &actual, false})),
               std::bad_alloc);
  double a[1];
  EXPECT_THROW((Allocator<OutputArrayParam<int, double>>().allocate(
                   kTwo.begin(), kTwo.end(), OutputArrayParam<int, double>{-1, a, {}})),
               std::bad_alloc);
  // Without an array nothing is allocated and the size passes on.
  auto tuples = Allocator<OutputArrayParam<int, double>>().allocate(
      kTwo.begin(), kTwo.end(), OutputArrayParam<int, double>{-1, nullptr, {}});
  EXPECT_EQ(std::get<1>(tuples[0]).size, -1);
  EXPECT_EQ(std::get<1>(tuples[0]).array, nullptr);
}

// Non-null caller arrays get zero-filled temporaries per child, and the null second array stays
// null.
TEST(Allocate, ArraysWithActualAreZeroFilledAndKeepTheCallersNulls) {
  double f[3];
  double p[3];
  int actual = 9;
  auto tuples = Allocator<RepeatedCapabilityParam,
                          ThreeOutputArraysWithActualParam<int, double, double, double, int>>()
                    .allocate(kTwo.begin(), kTwo.end(), {}, {3, f, nullptr, p, &actual, false});
  for (const auto& tuple : tuples) {
    const auto& param = std::get<2>(tuple);
    ASSERT_NE(param.array1, nullptr);
    EXPECT_EQ(param.array2, nullptr);
    ASSERT_NE(param.array3, nullptr);
    ASSERT_NE(param.actual, nullptr);
    // The actual count is a fresh zeroed temporary, so the caller's 9 does not leak into the
    // children.
    EXPECT_NE(param.actual, &actual);
    EXPECT_EQ(*param.actual, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(param.array1[i] + param.array3[i], 0.0);
  }
}

// Each child's self-test message starts as 256 zero bytes, which the fake checks before writing.
TEST(Allocate, EverySelfTestMessageStartsAs256ZeroBytes) {
  FakeLibrary library;
  auto tuples = ChildParamsAllocator<Targets::const_iterator, SelfTestParam<256>>().allocate(
      kTwo.begin(), kTwo.end());
  dispatchAll<ParallelWorkQueue>(library, std::mem_fn(&FakeLibrary::vexa_self_test), tuples);
  for (const auto& call : library.calls()) EXPECT_EQ(call.channel, "zero");
  // The second tuple's result is 2, because the fake writes the handle into it.
  EXPECT_EQ(std::get<1>(tuples[1]).selfTestResult, 2);
}

// Fetch slicing: 'DuvidA/0,DuvidB/1' (or a third channel), one tuple per channel.
class Fetch : public ::testing::Test {
 protected:
  using Param = vexacxp::VexaFetchParam<double, FakeLibrary, FakeHandler>;
  using FetchAllocator =
      Allocator<RepeatedCapabilityParam, InputScalarParam<double>, InputScalarParam<int>, Param>;

  // Allocation also calls ActualNumWfms on children through the library, so counts and their
  // statuses must be set before calling this.
  auto allocate(const Targets& targets, int samples, int factor, double* wfm, vexa_wfmInfo* info) {
    return FetchAllocator().allocate(
        targets.begin(), targets.end(), {}, {1.0}, {samples},
        Param{library, handler, samples, factor, wfm, info, calculator});
  }
  // Keeps only the count calls, leaving out dispatch calls that share the same library.
  std::vector<Call> askedCounts() const {
    std::vector<Call> asked;
    for (const auto& call : library.calls())
      if (call.function == "ActualNumWfms") asked.push_back(call);
    return asked;
  }

  FakeLibrary library;
  FakeHandler handler;
  // Lists the fully qualified channel names the caller asked for; a name missing here is an
  // unknown channel.
  RepeatedCapabilityPositionCalculator calculator{{"DuvidA/0", "DuvidB/1", "DuvidB/0"}};
  const Targets targets{{1, "DuvidA", "DuvidA/0"}, {2, "DuvidB", "DuvidB/1"}};
  // 9000 samples and 9 infos give room for the largest slicing case below.
  std::vector<double> waveform = std::vector<double>(9000);
  vexa_wfmInfo info[9] = {};
};

TEST_F(Fetch, EachTargetStartsAfterTheWholeWaveformsBeforeIt) {
  struct Case {
    int factor;
    int records;
    std::ptrdiff_t elements;
    std::ptrdiff_t infos;
  };
  // The second target's offset is factor × records × samples: 1×1×1000 = 1000, 2×1×1000 = 2000 and
  // 1×3×1000 = 3000. The info offset equals the record count.
  for (const Case& c : {Case{1, 1, 1000, 1}, Case{2, 1, 2000, 1}, Case{1, 3, 3000, 3}}) {
    library.numWfmsOf = [&](ViSession) { return c.records; };
    const std::size_t before = askedCounts().size();
    auto tuples = allocate(targets, 1000, c.factor, waveform.data(), info);
    EXPECT_EQ(std::get<4>(tuples[0]).waveform, waveform.data());
    EXPECT_EQ(std::get<4>(tuples[1]).waveform - waveform.data(), c.elements);
    EXPECT_EQ(std::get<4>(tuples[1]).waveformInfo - info, c.infos);
    // Only the second child is asked, with the fully qualified name of the channel.
    const auto asked = askedCounts();
    ASSERT_EQ(asked.size(), before + 1);
    EXPECT_EQ(asked.back().vi, 2u);
    EXPECT_EQ(asked.back().channel, "DuvidB/1");
  }
  // The dispatch hands each child its slice.
  library.numWfmsOf = [](ViSession) { return 1; };
  auto tuples = allocate(targets, 1000, 1, waveform.data(), info);
  // The dispatcher is given a const reference type for fn, so the std::function itself is not
  // copied into it.
  const std::function<ViStatus(const FakeLibrary&, ViSession, ViConstString, ViReal64, ViInt32,
                               ViReal64*, vexa_wfmInfo*)>
      fetch = std::mem_fn(&FakeLibrary::vexa_Fetch);
  DispatcherWithWorkQueueImpl<ParallelWorkQueue, FakeLibrary, const decltype(fetch)&, int,
                              decltype(tuples)::iterator>
      dispatcher(library, tuples.size());
  dispatcher.dispatch(fetch, tuples.begin(), tuples.end());
  for (const auto& call : library.calls()) {
    if (call.function != "Fetch") continue;
    // With one record each, the child with handle 2 gets the waveform at +1000 and the info at +1.
    EXPECT_EQ(call.pointer, waveform.data() + (call.vi == 2 ? 1000 : 0));
    EXPECT_EQ(call.second, info + (call.vi == 2 ? 1 : 0));
  }
}

TEST_F(Fetch, AWarningFromTheCountGoesToTheHandlerAndTheFetchGoesOn) {
  library.numWfmsOf = [](ViSession) { return 1; };
  // A positive count status does not stop allocation; the handler keeps it together with the asked
  // child's handle, 2.
  library.numWfmsStatus = 0x3FFA4004;
  auto tuples = allocate(targets, 1000, 1, waveform.data(), info);
  EXPECT_EQ(tuples.size(), 2u);
  ASSERT_EQ(handler.warnings.size(), 1u);
  EXPECT_EQ(handler.warnings[0], std::make_pair(int32_t{0x3FFA4004}, 2u));
}

TEST_F(Fetch, BadInputFailsBeforeAnyChildCall) {
  using testpayload::usage;
  // Null arrays: nothing is asked.
  expectFailure(thrownBy([&] { allocate(targets, 1000, 1, nullptr, info); }),
                ivierrors::ERR_NULL_POINTER, "ivierrors::ERR_NULL_POINTER",
                "hedera/parameterValidation/utilities",
                usage("kUsageTypeParameterName", "waveform"));
  expectFailure(thrownBy([&] { allocate(targets, 1000, 1, waveform.data(), nullptr); }),
                ivierrors::ERR_NULL_POINTER, "ivierrors::ERR_NULL_POINTER",
                "hedera/parameterValidation/utilities",
                usage("kUsageTypeParameterName", "wfmInfo"));
  EXPECT_TRUE(library.calls().empty());

  // Asked children that disagree on their count, both named.
  library.numWfmsOf = [](ViSession vi) { return vi == 2 ? 1 : 2; };
  const Targets three{
      {1, "DuvidA", "DuvidA/0"}, {2, "DuvidB", "DuvidB/1"}, {3, "DuvidC", "DuvidB/0"}};
  const auto failure = thrownBy([&] { allocate(three, 1000, 1, waveform.data(), info); });
  expectFailure(failure, static_cast<int32_t>(0xBFFA4028u), "kErrorChildOutputsDiffer",
                "cxp/dispatch/VexaFetchParam",
                "[{\"type\":\"usage\",\"usage\":\"kUsageTypeDevice\",\"value\":\"DuvidB\","
                "\"value_type\":\"string\"},{\"type\":\"usage\",\"usage\":\"kUsageTypeValue\","
                "\"value\":1,\"value_type\":\"int32_t\"},{\"type\":\"empty\"},"
                "{\"type\":\"usage\",\"usage\":\"kUsageTypeDevice\",\"value\":\"DuvidC\","
                "\"value_type\":\"string\"},{\"type\":\"usage\",\"usage\":\"kUsageTypeValue\","
                "\"value\":2,\"value_type\":\"int32_t\"}]");
  // The first channel's target is still not asked.
  for (const auto& call : askedCounts()) EXPECT_NE(call.vi, 1u);

  // A child error from the count is that child's error.
  library.numWfmsStatus = -7;
  // A negative count status is raised through the handler with that same code.
  EXPECT_EQ(thrownBy([&] { allocate(targets, 1000, 1, waveform.data(), info); }).code, -7);

  // An offset beyond 64 bits.
  library.numWfmsStatus = 0;
  // A count of 0x7fffffff times 0x7fffffff samples times factor 2 overflows, and allocation fails
  // with its own code.
  library.numWfmsOf = [](ViSession) { return 0x7fffffff; };
  EXPECT_EQ(thrownBy([&] { allocate(targets, 0x7fffffff, 2, waveform.data(), info); }).code,
            static_cast<int32_t>(0xBFFA0010u));
  // A name that the caller's list does not hold.
  EXPECT_EQ(thrownBy([&] {
              // "DuvidA/5" is not in the calculator's names, so allocation fails with an
              // unknown-channel error.
              allocate(Targets{{1, "DuvidA", "DuvidA/5"}}, 1, 1, waveform.data(), info);
            }).code,
            ivierrors::ERR_UNKNOWN_CHANNEL_NAME);
}

TEST_F(Fetch, ScalarMeasurementResultsAreSlicedPerWaveform) {
  using Scalar = vexacxp::VexaFetchScalarMeasurementParam<double, FakeLibrary, FakeHandler>;
  using A = Allocator<RepeatedCapabilityParam, InputScalarParam<double>, InputScalarParam<int>,
                      Scalar, Scalar>;
  // With 3 waveforms per child, each scalar array is cut into three-element slices; the second
  // tuple starts at offset 3 in both.
  library.numWfmsOf = [](ViSession) { return 3; };
  double result[6];
  double mean[6];
  auto tuples = A().allocate(targets.begin(), targets.end(), {}, {1.0}, {0},
                             Scalar{library, handler, result, calculator},
                             Scalar{library, handler, mean, calculator, "mean"});
  EXPECT_EQ(std::get<4>(tuples[1]).result, result + 3);
  EXPECT_EQ(std::get<5>(tuples[1]).result, mean + 3);
  // A null second array fails, and the error names it by the "mean" passed to that Scalar.
  expectFailure(thrownBy([&] {
                  A().allocate(targets.begin(), targets.end(), {}, {1.0}, {0},
                               Scalar{library, handler, result, calculator},
                               Scalar{library, handler, nullptr, calculator, "mean"});
                }),
                ivierrors::ERR_NULL_POINTER, "ivierrors::ERR_NULL_POINTER",
                "hedera/parameterValidation/utilities",
                testpayload::usage("kUsageTypeParameterName", "mean"));
}

}  // namespace

// Dispatching to two simulated children, DuvidA and DuvidB, through the real libvexa and its
// digitizer. A thin recorder in front of the binding notes the thread and the arguments of each
// child call and forwards it unchanged.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DigitizerLog.h"
#include "cxp/dispatch/ChildParamsAllocator.h"
#include "cxp/dispatch/DispatchTarget.h"
#include "cxp/dispatch/Dispatcher.h"
#include "cxp/dispatch/VexaFetchParam.h"
#include "cxp/error/DispatchStatusesHandlerInterface.h"
#include "cxp/output/PinOrChannelListOrderedArrayMerger.h"
#include "cxp/resolver/FullyQualifiedChannelResolver.h"
#include "cxp/resolver/RepeatedCapabilityPositionCalculator.h"
#include "cxp_dispatch/DispatchFamilies.h"
#include "foundation/Exception.h"
#include "vexa_wrapper/VexaLibrary.h"
#include "zuslid/RepCapInfo.h"
#include "zuslid/channelTables.h"

namespace {

using namespace cxp;  // NOLINT(google-build-using-namespace): the kinds read better bare
using Targets = std::vector<DispatchTarget>;

// Runs the generated dispatchers of DispatchFamilies against two simulated children that are
// opened once for the suite, either through a Recorder that notes each call's thread and arguments
// and then forwards it, or directly on the library. The digitizer library is reached with dlopen
// for its controls (reset, fill pattern, status injection) and its call log, which DigitizerLog
// reads; SetUp resets it before each test. QueueOf rebuilds a family's dispatcher around the
// Recorder with the family's own queue kind, so the tests can see whether a family runs on worker
// threads or serially on the caller. The remaining tests cover how fetch allocation slices the
// caller's arrays, how a count's warning reaches a handler, and how scaling coefficients are
// merged back into the caller's channel order.
const vexa_wrapper::VexaLibraryInterface& realVexa() {
  // If the first lookup throws, the lookup runs once more, and a second failure propagates to the
  // caller.
  try {
    return vexa_wrapper::getVexaLibrary();
  } catch (const zuerr::ExceptionBase&) {
    return vexa_wrapper::getVexaLibrary();  // a missing name is reported once
  }
}

// The controls and the call log of the digitizer library that serves the children.
void* digitizer() {
  // Opened once on first use and kept for the process; RTLD_GLOBAL makes its symbols visible to
  // other loaded libraries.
  static void* handle = dlopen("libvexadmf2u.so", RTLD_NOW | RTLD_GLOBAL);
  return handle;
}
template <class F>
F control(const char* name) {
  // The name gets the "vexaDMF_standin_" prefix and the symbol is cast to F, so F must match the
  // control's real signature; dlsym gives null for a missing symbol.
  return reinterpret_cast<F>(dlsym(digitizer(), (std::string("vexaDMF_standin_") + name).c_str()));
}
// CONTROL(reset) becomes control<vexa_device_reset_fn>("reset"), which looks up
// vexaDMF_standin_reset.
#define CONTROL(name) control<vexa_device_##name##_fn>(#name)

// channel and pointer keep the addresses exactly as the child call received them, so tests compare
// identity, and they stay valid only while the caller's data lives.
struct Call {
  std::string function;
  ViSession vi;
  std::thread::id thread;
  const char* channel;
  const void* pointer;
};

// Offers the library's member names and signatures, so a dispatcher can be instantiated with the
// Recorder in place of the library.
class Recorder {
 public:
  explicit Recorder(const vexa_wrapper::VexaLibraryInterface& vexa) : vexa_(vexa) {}

  ViStatus vexa_ConfigureVertical(ViSession vi, ViConstString list, ViReal64 range, ViReal64 offset,
                                  ViInt32 coupling, ViReal64 probe, ViBoolean enabled) const {
    note("ConfigureVertical", vi, list, nullptr);
    return vexa_.vexa_ConfigureVertical(vi, list, range, offset, coupling, probe, enabled);
  }
  ViStatus vexa_ConfigureTriggerEdge(ViSession vi, ViConstString source, ViReal64 level,
                                     ViInt32 slope, ViInt32 coupling, ViReal64 holdoff,
                                     ViReal64 delay) const {
    // The trigger source is stored as the pointer, so a test can check that every child got the
    // caller's own string.
    note("ConfigureTriggerEdge", vi, nullptr, source);
    return vexa_.vexa_ConfigureTriggerEdge(vi, source, level, slope, coupling, holdoff, delay);
  }
  ViStatus vexa_SendSoftwareTriggerEdge(ViSession vi, ViInt32 which) const {
    note("SendSoftwareTriggerEdge", vi, nullptr, nullptr);
    return vexa_.vexa_SendSoftwareTriggerEdge(vi, which);
  }
  ViStatus vexa_GetSessionState(ViSession vi, ViConstString list, ViInt32* state) const {
    note("GetSessionState", vi, list, state);
    return vexa_.vexa_GetSessionState(vi, list, state);
  }
  ViStatus vexa_ActualNumWfms(ViSession vi, ViConstString list, ViInt32* count) const {
    note("ActualNumWfms", vi, list, count);
    return vexa_.vexa_ActualNumWfms(vi, list, count);
  }
  ViStatus vexa_ParseNumberOfChannels(ViSession vi, ViConstString list, ViUInt32* count) const {
    note("ParseNumberOfChannels", vi, list, count);
    return vexa_.vexa_ParseNumberOfChannels(vi, list, count);
  }
  ViStatus vexa_SampleRate(ViSession vi, ViReal64* rate) const {
    note("SampleRate", vi, nullptr, rate);
    return vexa_.vexa_SampleRate(vi, rate);
  }
  ViStatus vexa_self_test(ViSession vi, ViInt16* result, ViChar message[]) const {
    // The 256-byte message is inspected before forwarding and the call is recorded as zero or
    // dirty, so the buffer given must hold at least 256 bytes.
    const bool zero = std::all_of(message, message + 256, [](char c) { return c == 0; });
    note(zero ? "self_test zero" : "self_test dirty", vi, nullptr, message);
    return vexa_.vexa_self_test(vi, result, message);
  }

  std::vector<Call> calls() const {
    // Returns a copy under the lock, so the caller can read it while workers keep adding.
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  void note(const char* function, ViSession vi, const char* channel, const void* pointer) const {
    // Dispatchers call from worker threads, so every append is made under the lock.
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({function, vi, std::this_thread::get_id(), channel, pointer});
  }
  const vexa_wrapper::VexaLibraryInterface& vexa_;
  mutable std::mutex mutex_;
  // Mutable because the forwarding methods are const to match the library interface.
  mutable std::vector<Call> calls_;
};

// The queue kind of a generated dispatcher type, to run the same dispatch over the recorder.
template <class Dispatcher>
struct QueueOf;
// Takes the Queue template out of a family's dispatcher type and builds the same queue kind over
// the Recorder, sized by the number of tuples; the result holds one status per tuple, in tuple
// order.
template <template <class> class Queue, class L, class M, class R, class T>
struct QueueOf<DispatcherWithWorkQueueImpl<Queue, L, M, R, T>> {
  template <class Recorded, class Fn, class Tuples>
  static std::vector<int> dispatch(const Recorded& library, Fn fn, Tuples& tuples) {
    DispatcherWithWorkQueueImpl<Queue, Recorded, Fn, int, typename Tuples::iterator> dispatcher(
        library, tuples.size());
    dispatcher.dispatch(fn, tuples.begin(), tuples.end());
    return dispatcher.results();
  }
};

class Children : public ::testing::Test {
 protected:
  // sessions_[0] is DuvidA and sessions_[1] is DuvidB; targets() and the thread checks rely on
  // this order.
  static void SetUpTestSuite() {
    for (const char* name : {"DuvidA", "DuvidB"}) {
      ViSession vi = 0;
      ASSERT_EQ(0, realVexa().vexa_InitWithOptions(name, VI_FALSE, VI_FALSE,
                                                   "Simulate=1,DriverSetup=Model:3470", &vi))
          << name;
      sessions_.push_back(vi);
    }
  }
  // Clears the digitizer's call log and its switches before each test, so calls and injected
  // statuses from one test do not leak into the next.
  void SetUp() override { CONTROL(reset)(); }
  static void TearDownTestSuite() {
    for (ViSession vi : sessions_) realVexa().vexa_close(vi);
    sessions_.clear();
  }
  Targets targets(const char* a, const char* b) const {
    // a and b are the channel lists handed to DuvidA and DuvidB.
    return {{sessions_[0], "DuvidA", a}, {sessions_[1], "DuvidB", b}};
  }

  static std::vector<ViSession> sessions_;
  Recorder recorder{realVexa()};
};
std::vector<ViSession> Children::sessions_;

TEST_F(Children, ConfigureVerticalRunsOnTwoThreadsNeitherTheCaller) {
  const Targets t = targets("0", "1");
  auto tuples =
      family::VerticalAllocator().allocate(t.begin(), t.end(), {}, {2.0}, {0.0}, {1}, {1.0}, {1});
  const auto results = QueueOf<family::VerticalDispatcher>::dispatch(
      recorder, std::mem_fn(&Recorder::vexa_ConfigureVertical), tuples);
  EXPECT_EQ(results, (std::vector<int>{0, 0}));
  const auto calls = recorder.calls();
  ASSERT_EQ(calls.size(), 2u);
  // Two targets ran on two distinct threads, and neither one is the test's own thread.
  EXPECT_NE(calls[0].thread, calls[1].thread);
  for (const auto& call : calls) EXPECT_NE(call.thread, std::this_thread::get_id());
  // The digitizer saw the two calls on those threads.
  DigitizerLog log(digitizer(), "vexaDMF_");
  std::vector<unsigned long long> threads;
  for (const char* resource : {"DuvidA", "DuvidB"}) {
    for (const auto& call : log.ofResource(resource))
      if (call.function == "ConfigureVertical") threads.push_back(call.thread);
  }
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_NE(threads[0], threads[1]);
  // The digitizer's own thread ids are compared with pthread_self, which shows the recorder
  // forwarded on the worker threads.
  for (auto thread : threads) EXPECT_NE(thread, static_cast<unsigned long long>(pthread_self()));
  // The children took the setting.
  ViReal64 range = 0;
  ASSERT_EQ(0, realVexa().vexa_GetAttributeViReal64(sessions_[1], "1", 1250001, &range));
  EXPECT_EQ(range, 2.0);
}

TEST_F(Children, CountsStatesAndSoftwareTriggersRunSeriallyOnTheCaller) {
  const Targets t = targets("0", "1");
  // The output is passed as null with an empty second part.
  auto counts = family::ChannelsOutIntAllocator().allocate(t.begin(), t.end(), {}, {nullptr, {}});
  QueueOf<family::ChannelsOutIntDispatcher>::dispatch(
      recorder, std::mem_fn(&Recorder::vexa_GetSessionState), counts);
  QueueOf<family::ChannelsOutIntDispatcher>::dispatch(
      recorder, std::mem_fn(&Recorder::vexa_ActualNumWfms), counts);
  auto parsed = family::ChannelsOutUIntAllocator().allocate(t.begin(), t.end(), {}, {nullptr, {}});
  QueueOf<family::ChannelsOutUIntDispatcher>::dispatch(
      recorder, std::mem_fn(&Recorder::vexa_ParseNumberOfChannels), parsed);
  Targets mutableTargets = t;
  auto edges = family::SoftwareTriggerEdgeAllocator().allocate(mutableTargets.begin(),
                                                               mutableTargets.end(), {1});
  QueueOf<family::SoftwareTriggerEdgeDispatcher>::dispatch(
      recorder, std::mem_fn(&Recorder::vexa_SendSoftwareTriggerEdge), edges);
  const auto calls = recorder.calls();
  // Eight calls come from four dispatches over two targets; the i % 2 check shows each dispatch
  // called A and then B, in target order.
  ASSERT_EQ(calls.size(), 8u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].thread, std::this_thread::get_id()) << calls[i].function;
    EXPECT_EQ(calls[i].vi, sessions_[i % 2]) << calls[i].function;
  }
  // The digitizer saw every one of them on the calling thread.
  DigitizerLog log(digitizer(), "vexaDMF_");
  int seen = 0;
  for (const auto& call : log.calls()) {
    for (const char* name :
         {"GetSessionState", "ActualNumWfms", "ParseNumberOfChannels", "SendSoftwareTriggerEdge"}) {
      if (call.function != name) continue;
      ++seen;
      EXPECT_EQ(call.thread, static_cast<unsigned long long>(pthread_self())) << name;
    }
  }
  EXPECT_EQ(seen, 8);
}

TEST_F(Children, AListTheLocaleCannotConvertCallsNoChild) {
  // DuvidB's list cannot be converted, while DuvidA's "0" can.
  const Targets t = targets("0", "\xc3");
  // Allocation sits outside the try, so the failure expected below comes from the dispatch itself.
  auto tuples =
      family::VerticalAllocator().allocate(t.begin(), t.end(), {}, {2.0}, {0.0}, {1}, {1.0}, {1});
  try {
    QueueOf<family::VerticalDispatcher>::dispatch(
        recorder, std::mem_fn(&Recorder::vexa_ConfigureVertical), tuples);
    ADD_FAILURE() << "no failure";
  } catch (const zuerr::ExceptionBase& e) {
    EXPECT_EQ(e.status.code, -52027);
    const std::string payload = e.status.json ? e.status.json : "";
    EXPECT_NE(payload.find("\"line\":99"), std::string::npos) << payload;
  }
  // The empty log shows the whole list set is converted before any child is called, since even
  // DuvidA's valid call never happened.
  EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(Children, ParametersReachTheChildrenAsTheCallerGaveThem) {
  // A trigger source: the caller's own pointer, to every child.
  const char* source = "VAL_IMMEDIATE";
  const Targets all = targets("", "");
  // The edge row has no allocator: its tuples are built in place.
  using EdgeTuples = family::TriggerEdgeTuples;
  EdgeTuples tuples;
  for (const auto& target : all)
    tuples.push_back({{target.vi}, {source}, {0.0}, {1}, {1}, {0.0}, {0.0}});
  QueueOf<family::TriggerEdgeDispatcher>::dispatch(
      recorder, std::mem_fn(&Recorder::vexa_ConfigureTriggerEdge), tuples);
  // An empty child list: "" rather than NULL; a null output: NULL, and nothing made for it.
  auto states =
      family::ChannelsOutIntAllocator().allocate(all.begin(), all.end(), {}, {nullptr, {}});
  QueueOf<family::ChannelsOutIntDispatcher>::dispatch(
      recorder, std::mem_fn(&Recorder::vexa_GetSessionState), states);
  auto rates = family::OutDoubleAllocator().allocate(all.begin(), all.end(), {nullptr, {}});
  QueueOf<family::OutDoubleDispatcher>::dispatch(recorder, std::mem_fn(&Recorder::vexa_SampleRate),
                                                 rates);
  // Every self-test message starts as 256 zero bytes.
  auto tests = family::SelfTestAllocator().allocate(all.begin(), all.end());
  QueueOf<family::SelfTestDispatcher>::dispatch(recorder, std::mem_fn(&Recorder::vexa_self_test),
                                                tests);
  for (const auto& call : recorder.calls()) {
    if (call.function == "ConfigureTriggerEdge") {
      EXPECT_EQ(call.pointer, source);
    }
    if (call.function == "GetSessionState") {
      ASSERT_NE(call.channel, nullptr);
      EXPECT_STREQ(call.channel, "");
      EXPECT_EQ(call.pointer, nullptr);
    }
    if (call.function == "SampleRate") {
      EXPECT_EQ(call.pointer, nullptr);
    }
    if (call.function.rfind("self_test", 0) == 0) {
      EXPECT_EQ(call.function, "self_test zero");
    }
  }
  // Eight calls: four dispatches, each over two children.
  EXPECT_EQ(recorder.calls().size(), 8u);
}

// Errors are raised, warnings remembered: what the session's handler does with a count's status.
class Handler : public StatusesHandlerInterface {
 public:
  void handleErrorsAndWarnings(int32_t status, ViSession vi, bool /*append*/) override {
    if (status < 0) zuerr::throwError(status, ZUERR_SOURCE_LOCATION("test/handler", 1, status));
    if (status > 0) warnings.emplace_back(status, vi);
  }
  void handleErrorsAndWarnings(StatusIterator, StatusIterator, TargetIterator, TargetIterator,
                               bool) override {}
  void handleErrors(StatusIterator, StatusIterator, TargetIterator, TargetIterator, bool) override {
  }
  void handleErrors(int32_t, ViSession, bool) override {}
  void handleErrorsAndWarnings(int32_t, ViIterator, ViIterator, bool) override {}
  void handleErrors(int32_t, ViIterator, ViIterator, bool) override {}
  std::vector<std::pair<int32_t, ViSession>> warnings;
};

// 'DuvidA/0,DuvidB/1' under the fill pattern (DuvidA m = 1, DuvidB m = 2): each child writes its
// own records into its own part of the caller's arrays.
TEST_F(Children, FetchSlicesTheCallersArraysByChannelAndRecord) {
  const auto& vexa = realVexa();
  const Targets targets = this->targets("DuvidA/0", "DuvidB/1");
  // Gives each channel its position in the caller's list: DuvidA/0 is 0 and DuvidB/1 is 1.
  const RepeatedCapabilityPositionCalculator calculator({"DuvidA/0", "DuvidB/1"});
  const family::FetchFunction& fetch = std::mem_fn(&family::Library::vexa_Fetch);
  // Run for one and for three records, so the offsets of DuvidB's slice change with the record
  // count.
  for (int records : {1, 3}) {
    CONTROL(reset)();  // forgets the calls and the switches
    // Fill pattern factor m: 1.0 for DuvidA and 2.0 for DuvidB, used in the sample check below.
    ASSERT_EQ(CONTROL(setResourceFillPattern)("DuvidA", VI_TRUE, 1.0), 0);
    ASSERT_EQ(CONTROL(setResourceFillPattern)("DuvidB", VI_TRUE, 2.0), 0);
    // Both children are configured and started before the allocator runs, because allocation asks
    // DuvidB for its record count.
    for (ViSession vi : sessions_) {
      ASSERT_EQ(vexa.vexa_ConfigureHorizontalTiming(vi, 1e6, 1000, 50.0, records, VI_TRUE), 0);
      ASSERT_EQ(vexa.vexa_InitiateAcquisition(vi), 0);
    }
    // Two channels of records × 1000 samples each, prefilled with -1.0, so an unwritten sample
    // would show.
    std::vector<double> waveform(static_cast<std::size_t>(2 * records * 1000), -1.0);
    std::vector<vexa_wfmInfo> info(static_cast<std::size_t>(2 * records));
    Handler handler;
    auto tuples = family::FetchAllocator().allocate(
        targets.begin(), targets.end(), {}, {1.0}, {1000},
        vexacxp::VexaFetchParam<double>{vexa, handler, 1000, 1, waveform.data(), info.data(),
                                        calculator});
    // DuvidB's slice starts after DuvidA's records: with three records that is 3000 samples into
    // waveform and 3 entries into info.
    EXPECT_EQ(std::get<4>(tuples[1]).waveform - waveform.data(), records * 1000);
    EXPECT_EQ(std::get<4>(tuples[1]).waveformInfo - info.data(), records);
    // Only DuvidB was asked for its count, with the fully qualified name of the channel.
    DigitizerLog log(digitizer(), "vexaDMF_");
    const auto calls = log.calls();
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const DigitizerCall& c) {
      return c.function == "ActualNumWfms" && c.resource == "DuvidA";
    }));
    const auto asked = log.ofResource("DuvidB");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().function, "ActualNumWfms");
    EXPECT_EQ(asked.back().channel, "DuvidB/1");

    // Each child fetches its channel by the same name.
    family::FetchDispatcher dispatcher(vexa, tuples.size());
    dispatcher.dispatch(fetch, tuples.begin(), tuples.end());
    EXPECT_EQ(dispatcher.results(), (std::vector<int>{0, 0}));
    // Sample k of record r of channel c: m * 1e6 + c * 1e4 + r * 1e3 + k.
    for (int r = 0; r < records; ++r) {
      // a indexes record r in DuvidA's slice and b indexes it in DuvidB's; with three records and
      // r = 1, a = 1000 and b = 4000, so the expected values are 1001007 and 2011007.
      const auto a = static_cast<std::size_t>(r * 1000);
      const auto b = static_cast<std::size_t>((records + r) * 1000);
      EXPECT_EQ(waveform[a + 7], 1e6 + 0 * 1e4 + r * 1e3 + 7) << r;
      EXPECT_EQ(waveform[b + 7], 2e6 + 1 * 1e4 + r * 1e3 + 7) << r;
      // info entry records + r is record r of DuvidB.
      EXPECT_EQ(info[static_cast<std::size_t>(records + r)].actualSamples, 1000) << r;
    }
  }
}

TEST_F(Children, AWarningFromTheCountReachesTheHandlerAndTheFetchGoesOn) {
  const auto& vexa = realVexa();
  // Injects a positive status on DuvidB's count; the allocator hands it to the handler, which
  // stores it rather than throwing.
  ASSERT_EQ(CONTROL(setResourceStatus)("DuvidB", "ActualNumWfms", 0x3FFA4004, "late"), 0);
  for (ViSession vi : sessions_) {
    ASSERT_EQ(vexa.vexa_ConfigureHorizontalTiming(vi, 1e6, 1000, 50.0, 1, VI_TRUE), 0);
    ASSERT_EQ(vexa.vexa_InitiateAcquisition(vi), 0);
  }
  const Targets targets = this->targets("DuvidA/0", "DuvidB/1");
  const RepeatedCapabilityPositionCalculator calculator({"DuvidA/0", "DuvidB/1"});
  std::vector<double> waveform(2000);
  std::vector<vexa_wfmInfo> info(2);
  Handler handler;
  auto tuples = family::FetchAllocator().allocate(
      targets.begin(), targets.end(), {}, {1.0}, {1000},
      vexacxp::VexaFetchParam<double>{vexa, handler, 1000, 1, waveform.data(), info.data(),
                                      calculator});
  EXPECT_EQ(tuples.size(), 2u);
  ASSERT_EQ(handler.warnings.size(), 1u);
  EXPECT_EQ(handler.warnings[0], std::make_pair(int32_t{0x3FFA4004}, sessions_[1]));
  // DuvidB's slice still starts at 1000, so the warning did not stop allocation.
  EXPECT_EQ(std::get<4>(tuples[1]).waveform - waveform.data(), 1000);
}

// 'DuvidB/1,DuvidA/0': the pin-or-channel targets come in child order, the merged records in the
// caller's order. The gain of a record is the channel's vertical range / 65536.
TEST_F(Children, ScalingCoefficientsFollowTheCallersChannelOrder) {
  const auto& vexa = realVexa();
  // DuvidA's channel 0 gets range 2.0 and DuvidB's channel 1 gets 5.0; each record's gain is its
  // range / 65536.
  ASSERT_EQ(vexa.vexa_ConfigureVertical(sessions_[0], "0", 2.0, 0.0, 1, 1.0, 1), 0);
  ASSERT_EQ(vexa.vexa_ConfigureVertical(sessions_[1], "1", 5.0, 0.0, 1, 1.0, 1), 0);
  zuerr::Status status;
  const std::string names = channeltables::instrumentNames();
  zuslid::RepCapInfo tableA{names.c_str(), status};
  zuslid::RepCapInfo tableB{names.c_str(), status};
  const zuslid::FullyQualifiedChannelParser::InstrumentTable instruments[2] = {{"DuvidA", &tableA},
                                                                               {"DuvidB", &tableB}};
  FullyQualifiedChannelResolver resolver{instruments, instruments + 2};
  const Targets targets = this->targets("0", "1");
  using Param = OutputArrayWithActualParam<int, vexa_coefficientInfo, int>;
  // With size 2 the caller's array holds both records; with size 1 it is too small and the merge
  // must refuse.
  for (int size : {2, 1}) {
    vexa_coefficientInfo out[2] = {};
    int actual = -1;
    auto tuples = family::CoefficientsAllocator().allocate(targets.begin(), targets.end(), {},
                                                           Param(size, out, &actual, false));
    family::CoefficientsDispatcher dispatcher(vexa, tuples.size());
    dispatcher.dispatch(std::mem_fn(&family::Library::vexa_GetScalingCoefficients), tuples.begin(),
                        tuples.end());
    EXPECT_EQ(dispatcher.results(), (std::vector<int>{0, 0}));
    std::vector<Param> values;
    for (const auto& tuple : tuples) values.push_back(std::get<2>(tuple));
    // A parameter over the same out array and actual count, standing for the caller's own
    // argument.
    Param caller(size, out, &actual, false);
    using Merger = PinOrChannelListOrderedArrayMerger<Targets::const_iterator, Param,
                                                      std::vector<Param>::const_iterator>;
    try {
      // The caller listed DuvidB/1 first, so out[0] gets DuvidB's gain (5.0 / 65536) and out[1]
      // gets DuvidA's (2.0 / 65536).
      Merger(resolver).merge("DuvidB/1,DuvidA/0", targets.begin(), targets.end(), values.begin(),
                             values.end(), caller);
      EXPECT_EQ(size, 2);
      EXPECT_EQ(out[0].gain, 5.0 / 65536);
      EXPECT_EQ(out[1].gain, 2.0 / 65536);
    } catch (const zuerr::ExceptionBase& e) {
      EXPECT_EQ(size, 1);
      EXPECT_EQ(e.status.code, static_cast<int32_t>(0xBFFA90F0u));
      // The refusal leaves the caller's array unwritten.
      EXPECT_EQ(out[0].gain, 0.0);
    }
    // In both cases actual reports the two records that exist, even when the array was too small.
    EXPECT_EQ(actual, 2);
  }
}

}  // namespace

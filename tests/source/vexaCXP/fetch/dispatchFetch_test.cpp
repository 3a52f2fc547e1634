// The reads across instruments with the session's real channel resolver and selectors, and a
// driver library whose children write recognisable blocks: element s of record r of channel c on
// child vi holds (vi x 100 + c x 10 + r) x 16 + s, and its info record names the same block. The
// children are asked with fully qualified names ("DevB/5"), as in every dispatched call.
#include "source/vexaCXP/fetch/dispatchFetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cxp/dispatch/DiscreteChannelDispatchTargetSelector.h"
#include "cxp/dispatch/PinOrChannelDispatchTargetSelector.h"
#include "cxp/resolver/FullyQualifiedChannelResolver.h"
#include "foundation/Exception.h"
#include "foundation/StatusCodes.h"
#include "zuslid/RepCapInfo.h"
#include "zuslid/channelTables.h"
#include "zuslid/testPayload.h"

namespace vexacxp {
namespace {

using testpayload::thrownBy;

// kCountsDiffer is the code the tests expect when the counts of the children disagree with each
// other or with the record count. kChildFailure is set as a child's fetch status to make that
// child fail.
constexpr auto kCountsDiffer = static_cast<std::int32_t>(0xBFFA4028u);
constexpr auto kChildFailure = static_cast<std::int32_t>(0xBFFA4100u);

// One logged call to the fake library: the function name, the child session, and the channel
// string exactly as the child received it.
struct Call {
  std::string function;
  ViSession vi;
  std::string channel;
};

// c is the channel part of the name the child was given.
int blockCode(ViSession vi, const std::string& channel, int record) {
  // The number after the slash is the channel. For example, vi 2, "DevB/5" and record 1 give 2*100
  // + 5*10 + 1 = 251. Without a slash, find returns npos, npos + 1 wraps to 0, and the whole name
  // is read as the number.
  return static_cast<int>(vi) * 100 + std::stoi(channel.substr(channel.find('/') + 1)) * 10 +
         record;
}

// A scalar element holds code*16 + s. Code 251 at sample 3 becomes 4019, and codeOf divides by 16
// to get 251 back. Types too narrow for the product keep the wrapped value of the cast.
template <class T>
void setElement(T& element, int code, int s) {
  element = static_cast<T>(code * 16 + s);
}
// A complex element keeps the code in its real part and the sample index in its imaginary part, so
// nothing needs to be divided out.
template <class T>
void setComplex(T& element, int code, int s) {
  element.real = static_cast<decltype(element.real)>(code);
  element.imaginary = static_cast<decltype(element.imaginary)>(s);
}
// These plain overloads are preferred to the template for the two complex structs, so those
// structs never reach the scalar static_cast.
void setElement(ZUComplexNumber_struct& element, int code, int s) { setComplex(element, code, s); }
void setElement(ZUComplexI16_struct& element, int code, int s) { setComplex(element, code, s); }

// blockCodes calls this only on the first element of a block (s = 0), so the division returns the
// code with no remainder to drop.
template <class T>
int codeOf(const T& element) {
  return static_cast<int>(element) / 16;
}
int codeOf(const ZUComplexNumber_struct& element) { return static_cast<int>(element.real); }
int codeOf(const ZUComplexI16_struct& element) { return element.real; }

// Fake driver library whose member functions have the signatures the dispatch binds through
// std::mem_fn. numWfms gives the waveform count per child, fetchStatus the status a child returns,
// factor stretches each record's block, and concurrentCallers is the number of fills that must be
// inside at the same time.
class FakeLibrary {
 public:
  // By default both children report two waveforms. at() throws for any session not in the map.
  std::map<ViSession, ViInt32> numWfms{{1, 2}, {2, 2}};
  std::map<ViSession, ViStatus> fetchStatus;
  int factor = 1;  // the interleave factor the children write with
  int concurrentCallers = 0;

  // Returns a copy taken under the lock, so a test can iterate over it while children on other
  // threads keep logging.
  std::vector<Call> calls() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  std::vector<Call> callsOf(const std::string& function) const {
    std::vector<Call> selected;
    for (const Call& call : calls())
      if (call.function == function) selected.push_back(call);
    return selected;
  }
  bool allCallersMet() const { return met_; }

  // A child reports the same count whatever channel it is asked about; the channel is only logged.
  ViStatus vexa_ActualNumWfms(ViSession vi, ViConstString channel, ViInt32* count) const {
    log("ActualNumWfms", vi, channel);
    *count = numWfms.at(vi);
    return 0;
  }
  ViStatus vexa_Fetch(ViSession vi, ViConstString channel, ViReal64 /*timeout*/, ViInt32 samples,
                      ViReal64* waveform, vexa_wfmInfo* info) const {
    return fill("Fetch", vi, channel, samples, waveform, info);
  }
  ViStatus vexa_FetchBinary16(ViSession vi, ViConstString channel, ViReal64 /*timeout*/,
                              ViInt32 samples, ViInt16* waveform, vexa_wfmInfo* info) const {
    return fill("FetchBinary16", vi, channel, samples, waveform, info);
  }
  ViStatus vexa_FetchComplex(ViSession vi, ViConstString channel, ViReal64 /*timeout*/,
                             ViInt32 samples, ZUComplexNumber_struct* waveform,
                             vexa_wfmInfo* info) const {
    return fill("FetchComplex", vi, channel, samples, waveform, info);
  }
  ViStatus vexa_FetchComplexBinary16(ViSession vi, ViConstString channel, ViReal64 /*timeout*/,
                                     ViInt32 samples, ZUComplexI16_struct* waveform,
                                     vexa_wfmInfo* info) const {
    return fill("FetchComplexBinary16", vi, channel, samples, waveform, info);
  }
  // The data type code picks the element type: 1 gives ViInt8, 2 ViInt16, 4 ViInt32, and any other
  // code ViReal64. The code is appended to the logged name, so a test can tell which branch ran.
  ViStatus vexa_CachedFetch(ViSession vi, ViConstString channel, ViInt32 samples, ViInt32 dataType,
                            ViAddr waveform, vexa_wfmInfo* info) const {
    const std::string function = "CachedFetch " + std::to_string(dataType);
    switch (dataType) {
      case 1:
        return fill(function.c_str(), vi, channel, samples, static_cast<ViInt8*>(waveform), info);
      case 2:
        return fill(function.c_str(), vi, channel, samples, static_cast<ViInt16*>(waveform), info);
      case 4:
        return fill(function.c_str(), vi, channel, samples, static_cast<ViInt32*>(waveform), info);
      default:
        return fill(function.c_str(), vi, channel, samples, static_cast<ViReal64*>(waveform), info);
    }
  }
  ViStatus vexa_FetchMeasurement(ViSession vi, ViConstString channel, ViReal64 /*timeout*/,
                                 ViInt32 /*function*/, ViReal64* result) const {
    log("FetchMeasurement", vi, channel);
    // One value per waveform, the block code itself; DevA/0 gets 100 and 101.
    for (int r = 0; r < numWfms.at(vi); ++r) result[r] = blockCode(vi, channel, r);
    return status(vi);
  }
  ViStatus vexa_FetchMeasurementStats(ViSession vi, ViConstString channel, ViReal64 /*timeout*/,
                                      ViInt32 /*function*/, ViReal64* result, ViReal64* mean,
                                      ViReal64* stdev, ViReal64* min, ViReal64* max,
                                      ViInt32* count) const {
    log("FetchMeasurementStats", vi, channel);
    // Each statistics array gets its own offset from the same code, so a test can tell the arrays
    // apart after reordering. Code 230 gives mean 230.25, stdev 230.5, min -230, max 460 and count
    // 230.
    for (int r = 0; r < numWfms.at(vi); ++r) {
      const int code = blockCode(vi, channel, r);
      result[r] = code;
      mean[r] = code + 0.25;
      stdev[r] = code + 0.5;
      min[r] = -code;
      max[r] = code * 2;
      count[r] = code;
    }
    return status(vi);
  }
  ViStatus vexa_AddWaveformProcessing(ViSession vi, ViConstString channel,
                                      ViInt32 /*function*/) const {
    log("AddWaveformProcessing", vi, channel);
    return 0;
  }

 private:
  // Children may be called from several threads at once, so the log is appended under the mutex.
  void log(const char* function, ViSession vi, ViConstString channel) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({function, vi, channel});
  }
  // A session with no entry returns 0, so only children named in fetchStatus fail.
  ViStatus status(ViSession vi) const {
    const auto it = fetchStatus.find(vi);
    return it == fetchStatus.end() ? 0 : it->second;
  }
  // Waits until concurrentCallers calls are inside at once (a bounded wait).
  void meet() const {
    // Zero turns the meeting off. arrived_ is never reset, so once concurrentCallers calls have
    // arrived, every later call passes straight through. The 5-second deadline ends the wait when
    // calls come one after another; met_ then stays false, and allCallersMet reports that.
    if (concurrentCallers == 0) return;
    arrived_.fetch_add(1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (arrived_.load() < concurrentCallers && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    if (arrived_.load() >= concurrentCallers) met_ = true;
  }
  template <class T>
  ViStatus fill(const char* function, ViSession vi, ViConstString channel, ViInt32 samples,
                T* waveform, vexa_wfmInfo* info) const {
    log(function, vi, channel);
    meet();
    // Each record is a block of samples*factor elements, and record r starts at r*length in the
    // child's buffer. With samples 3 and factor 2, record 1 fills elements 6 to 11. Every record
    // the child reports is written, numWfms.at(vi) of them.
    const int length = samples * factor;
    for (int r = 0; r < numWfms.at(vi); ++r) {
      const int code = blockCode(vi, channel, r);
      for (int s = 0; s < length; ++s) setElement(waveform[r * length + s], code, s);
      // The info record is cleared and then carries the block code in actualSamples, so the order
      // of the info array can be checked against the waveform blocks.
      info[r] = vexa_wfmInfo{};
      info[r].actualSamples = code;
    }
    return status(vi);
  }

  mutable std::mutex mutex_;
  mutable std::vector<Call> calls_;
  mutable std::atomic<int> arrived_{0};
  mutable std::atomic<bool> met_{false};
};

// Merges as the session's handler does: the first error in target order is thrown.
class FakeHandler : public cxp::StatusesHandlerInterface {
 public:
  std::vector<std::vector<std::int32_t> > merges;
  // Keeps each merged status list in target order, then throws at the first negative status, so
  // warnings pass and the first error wins.
  void handleErrorsAndWarnings(cxp::StatusIterator first, cxp::StatusIterator last,
                               cxp::TargetIterator /*targets*/, cxp::TargetIterator /*end*/,
                               bool /*appendChannelName*/) override {
    merges.emplace_back(first, last);
    for (; first != last; ++first) throwIfError(*first);
  }
  void handleErrors(cxp::StatusIterator first, cxp::StatusIterator last, cxp::TargetIterator,
                    cxp::TargetIterator, bool) override {
    for (; first != last; ++first) throwIfError(*first);
  }
  void handleErrorsAndWarnings(std::int32_t status, ViSession, bool) override {
    throwIfError(status);
  }
  void handleErrors(std::int32_t status, ViSession, bool) override { throwIfError(status); }
  void handleErrorsAndWarnings(std::int32_t status, cxp::ViIterator, cxp::ViIterator,
                               bool) override {
    throwIfError(status);
  }
  void handleErrors(std::int32_t status, cxp::ViIterator, cxp::ViIterator, bool) override {
    throwIfError(status);
  }

 private:
  // Only negative statuses throw; zero and positive ones return.
  static void throwIfError(std::int32_t status) {
    if (status < 0) zuerr::throwError(status, ZUERR_SOURCE_LOCATION("test/handler", 1, status));
  }
};

// The session-side queries the dispatch makes. getFetchRecordCount returns records and counts each
// call in recordReads. getFetchInterleaveFactor logs the data type code it was given and passes it
// to interleaveFactor with the two flags.
struct DispatchShape {
  std::int32_t records = 2;
  bool interleaved = false;
  bool interleavedIq = false;
  int recordReads = 0;
  std::vector<std::int32_t> factorCodes;
  std::int32_t getFetchRecordCount() {
    ++recordReads;
    return records;
  }
  std::int32_t getFetchInterleaveFactor(std::int32_t dataType) {
    factorCodes.push_back(dataType);
    return interleaveFactor(dataType, interleaved, interleavedIq);
  }
};

// Children DevA (vi 1) and DevB (vi 2), in that order, with 64 numbered channels each.
class Reads : public ::testing::Test {
 protected:
  // The RepCapInfo constructors below report into status, so a broken channel table stops the test
  // before any read.
  void SetUp() override { ASSERT_EQ(status.code, 0); }

  // Bundles the fakes with the real resolver and discrete-channel selector. Children are listed
  // DevA then DevB, which is the target order the handler sees.
  FetchCollaborators<FakeLibrary, FakeHandler> with() {
    return {library, children.cbegin(), children.cend(), resolver, discreteChannel, handler};
  }
  // A fixed 5.0 timeout; samples is passed both as the sample count and as the final argument.
  template <class T, class Fn>
  void fetch(Fn fn, const char* list, std::int32_t code, int samples, std::vector<T>& waveform,
             std::vector<vexa_wfmInfo>& info) {
    dispatchFetch(shape, with(), std::mem_fn(fn), list, code, samples, waveform.data(), "waveform",
                  info.data(), 5.0, samples);
  }
  // Walks the buffer in steps of length and checks every element of each block against what a
  // child writes for that block's code, so a block split or shifted by the reordering fails. It
  // returns one code per block. memcmp compares the complex structs without an operator==.
  template <class T>
  static std::vector<int> blockCodes(const std::vector<T>& waveform, int length) {
    std::vector<int> codes;
    for (std::size_t i = 0; i < waveform.size(); i += static_cast<std::size_t>(length)) {
      const int code = codeOf(waveform[i]);
      for (int s = 0; s < length; ++s) {
        T expected{};
        setElement(expected, code, s);
        EXPECT_EQ(std::memcmp(&waveform[i + s], &expected, sizeof(T)), 0) << i << "+" << s;
      }
      codes.push_back(code);
    }
    return codes;
  }
  static std::vector<int> infoCodes(const std::vector<vexa_wfmInfo>& info) {
    std::vector<int> codes;
    for (const vexa_wfmInfo& i : info) codes.push_back(i.actualSamples);
    return codes;
  }
  // Parallel calls log in any order, so the (session, channel) pairs are sorted before comparison.
  std::vector<std::pair<ViSession, std::string> > asked(const std::string& function) const {
    std::vector<std::pair<ViSession, std::string> > result;
    for (const Call& call : library.callsOf(function)) result.emplace_back(call.vi, call.channel);
    // Parallel calls log in any order.
    std::sort(result.begin(), result.end());
    return result;
  }

  zuerr::Status status;
  const std::string names = channeltables::instrumentNames();
  zuslid::RepCapInfo tableA{names.c_str(), status};
  zuslid::RepCapInfo tableB{names.c_str(), status};
  // The resolver splits fully qualified names such as "DevB/5" by these instrument names. Both
  // instruments share the same table.
  const zuslid::FullyQualifiedChannelParser::InstrumentTable instruments[2] = {{"DevA", &tableA},
                                                                               {"DevB", &tableB}};
  cxp::FullyQualifiedChannelResolver resolver{instruments, instruments + 2};
  cxp::DiscreteChannelDispatchTargetSelector<cxp::ChildIterator> discreteChannel{resolver};
  cxp::PinOrChannelDispatchTargetSelector<cxp::ChildIterator> pinOrChannel{resolver};
  const std::vector<cxp::ChildSessionInfo> children{{1, "DevA", "", ""}, {2, "DevB", "", ""}};
  FakeLibrary library;
  FakeHandler handler;
  DispatchShape shape;
};

using Asked = std::vector<std::pair<ViSession, std::string> >;

// The output is record-major in list order: record 0 of DevB/0 (200), DevA/0 (100) and DevA/1
// (110), then record 1 of each. concurrentCallers = 3 shows that the three per-channel fetches
// were in flight together. The handler merged one status per channel, all zero.
TEST_F(Reads, ChannelsOfSeveralInstrumentsComeBackRecordByRecordInListOrder) {
  // Three channels, two of them on DevA, fetched at once; every channel's instrument is asked
  // for its count first.
  library.concurrentCallers = 3;
  std::vector<double> waveform(3 * 2 * 4);
  std::vector<vexa_wfmInfo> info(6);
  fetch(&FakeLibrary::vexa_Fetch, "DevB/0,DevA/0,DevA/1", 8, 4, waveform, info);
  EXPECT_EQ(asked("ActualNumWfms"), (Asked{{1, "DevA/0"}, {1, "DevA/1"}, {2, "DevB/0"}}));
  EXPECT_EQ(asked("Fetch"), (Asked{{1, "DevA/0"}, {1, "DevA/1"}, {2, "DevB/0"}}));
  EXPECT_TRUE(library.allCallersMet());
  // DevB/0 r0, DevA/0 r0, DevA/1 r0, DevB/0 r1, DevA/0 r1, DevA/1 r1.
  const std::vector<int> expected{200, 100, 110, 201, 101, 111};
  EXPECT_EQ(blockCodes(waveform, 4), expected);
  EXPECT_EQ(infoCodes(info), expected);
  EXPECT_EQ(handler.merges, (std::vector<std::vector<std::int32_t> >{{0, 0, 0}}));
}

// A single channel needs no count queries and no record count, and the child's three records, 250
// to 252, stay as written.
TEST_F(Reads, OneChannelIsLeftAsTheChildWroteIt) {
  library.numWfms[2] = 3;
  shape.records = 3;
  std::vector<double> waveform(3 * 4);
  std::vector<vexa_wfmInfo> info(3);
  fetch(&FakeLibrary::vexa_Fetch, "DevB/5", 8, 4, waveform, info);
  EXPECT_TRUE(asked("ActualNumWfms").empty());
  EXPECT_EQ(asked("Fetch"), (Asked{{2, "DevB/5"}}));
  EXPECT_EQ(blockCodes(waveform, 4), (std::vector<int>{250, 251, 252}));
  EXPECT_EQ(shape.recordReads, 0);
}

// interleavedIq doubles only the real types' blocks, interleaved doubles both kinds, and neither
// leaves them at 1. library.factor must equal the factor the dispatch expects, or the children's
// blocks would not line up with the slices. With samples 3 and factor 2, each block holds 6
// elements and the buffer holds 4*6.
TEST_F(Reads, TheInterleaveFactorLengthensTheBlocksOfItsDataTypes) {
  struct Case {
    bool interleaved;
    bool iq;
    int realFactor;
    int complexFactor;
  };
  for (const Case& c :
       {Case{false, true, 2, 1}, Case{true, false, 2, 2}, Case{false, false, 1, 1}}) {
    SCOPED_TRACE(std::to_string(c.interleaved) + std::to_string(c.iq));
    shape.interleaved = c.interleaved;
    shape.interleavedIq = c.iq;
    const std::vector<int> expected{100, 200, 101, 201};
    const int samples = 3;

    library.factor = c.realFactor;
    std::vector<double> real(4 * samples * c.realFactor);
    std::vector<vexa_wfmInfo> info(4);
    // The info vector is reused; each fetch rewrites all four records in the same order.
    fetch(&FakeLibrary::vexa_Fetch, "DevA/0,DevB/0", 8, samples, real, info);
    EXPECT_EQ(blockCodes(real, samples * c.realFactor), expected);
    std::vector<ViInt16> binary(4 * samples * c.realFactor);
    fetch(&FakeLibrary::vexa_FetchBinary16, "DevA/0,DevB/0", 2, samples, binary, info);
    EXPECT_EQ(blockCodes(binary, samples * c.realFactor), expected);

    library.factor = c.complexFactor;
    std::vector<ZUComplexNumber_struct> complex(4 * samples * c.complexFactor);
    fetch(&FakeLibrary::vexa_FetchComplex, "DevA/0,DevB/0", 1003, samples, complex, info);
    EXPECT_EQ(blockCodes(complex, samples * c.complexFactor), expected);
    std::vector<ZUComplexI16_struct> complex16(4 * samples * c.complexFactor);
    fetch(&FakeLibrary::vexa_FetchComplexBinary16, "DevA/0,DevB/0", 1001, samples, complex16, info);
    EXPECT_EQ(blockCodes(complex16, samples * c.complexFactor), expected);
    EXPECT_EQ(infoCodes(info), expected);
  }
}

// Each data type code must reach the child unchanged, select the matching element type, and be the
// code the interleave factor was asked for. The expected codes go through setElement and codeOf,
// so they match what an 8-bit element can hold.
TEST_F(Reads, CachedFetchTakesItsElementTypeFromTheDataTypeCode) {
  library.concurrentCallers = 0;
  const std::vector<int> expected{100, 200, 101, 201};
  const auto cached = [&](auto element, std::int32_t code) {
    using T = decltype(element);
    SCOPED_TRACE(code);
    std::vector<T> waveform(4 * 3);
    std::vector<vexa_wfmInfo> info(4);
    dispatchCachedFetch(shape, with(), std::mem_fn(&FakeLibrary::vexa_CachedFetch), "DevA/0,DevB/0",
                        3, code, waveform.data(), info.data());
    // Codes as the element type holds them (8 bits wrap).
    std::vector<int> held;
    for (const int code : expected) {
      T first{};
      setElement(first, code, 0);
      held.push_back(codeOf(first));
    }
    EXPECT_EQ(blockCodes(waveform, 3), held);
    EXPECT_EQ(infoCodes(info), expected);
    EXPECT_EQ(asked("CachedFetch " + std::to_string(code)), (Asked{{1, "DevA/0"}, {2, "DevB/0"}}));
    EXPECT_EQ(shape.factorCodes.back(), code);
  };
  cached(ViInt8{}, 1);
  cached(ViInt16{}, 2);
  cached(ViInt32{}, 4);
  cached(ViReal64{}, 8);

  // Any other code, the complex ones included, is refused before anything happens.
  const std::size_t calls = library.calls().size();
  // Snapshots of the calls and factor queries so far, which show that the refused codes below
  // reach neither.
  const std::size_t reads = shape.factorCodes.size();
  for (const std::int32_t code : {1001, 1003, 0, 3}) {
    std::vector<double> waveform(12, -1.0);
    std::vector<vexa_wfmInfo> info(4);
    testpayload::expectFailure(thrownBy([&] {
                                 dispatchCachedFetch(
                                     shape, with(), std::mem_fn(&FakeLibrary::vexa_CachedFetch),
                                     "DevA/0,DevB/0", 3, code, waveform.data(), info.data());
                               }),
                               static_cast<std::int32_t>(0xBFFA4027u), "kErrorInvalidFetchDataType",
                               "session/Session_HandCodedMethods", testpayload::kNoItems);
    // The refused call left the buffer untouched.
    EXPECT_EQ(waveform, std::vector<double>(12, -1.0));
  }
  EXPECT_EQ(library.calls().size(), calls);
  EXPECT_EQ(shape.factorCodes.size(), reads);
}

// The failing child's status is thrown only after the data were reordered. The blocks of both
// children already stand record-major: 100, 200, 101, 201.
TEST_F(Reads, AFailingChildFailsTheCallAfterTheOthersBlocksAreReordered) {
  library.fetchStatus[2] = kChildFailure;
  std::vector<double> waveform(4 * 2);
  std::vector<vexa_wfmInfo> info(4);
  EXPECT_EQ(thrownBy([&] {
              fetch(&FakeLibrary::vexa_Fetch, "DevA/0,DevB/0", 8, 2, waveform, info);
            }).code,
            kChildFailure);
  // The failing child wrote too; all blocks stand record-major.
  EXPECT_EQ(blockCodes(waveform, 2), (std::vector<int>{100, 200, 101, 201}));
  EXPECT_EQ(infoCodes(info), (std::vector<int>{100, 200, 101, 201}));
}

// Each case either throws its code or, with code 0, returns. askedForCounts says whether count
// queries ran; they run only for differing counts and for zero counts. Null pointers, a negative
// sample count and a list naming no channel are refused before any child is asked. A report of no
// waveforms returns without fetching.
TEST_F(Reads, BadInputCallsNoChildAndLeavesTheArraysAlone) {
  struct Case {
    const char* name;
    const char* list;
    int samples;
    bool nullWaveform;
    bool nullInfo;
    ViInt32 countA;
    ViInt32 countB;
    std::int32_t code;    // 0: no failure
    bool askedForCounts;  // the instruments were asked, and no fetch followed
  };
  const Case cases[] = {
      {"null waveform", "DevA/0,DevB/0", 2, true, false, 2, 2, ivierrors::ERR_NULL_POINTER, false},
      {"null info", "DevA/0,DevB/0", 2, false, true, 2, 2, ivierrors::ERR_NULL_POINTER, false},
      {"negative sample count", "DevA/0,DevB/0", -1, false, false, 2, 2,
       static_cast<std::int32_t>(0xBFFA0010u), false},
      {"counts that differ", "DevA/0,DevB/0,DevB/1", 2, false, false, 2, 3, kCountsDiffer, true},
      {"no waveform reported", "DevA/0,DevB/0", 2, false, false, 0, 0, 0, true},
      {"an empty list", "", 2, false, false, 2, 2, ivierrors::ERR_UNKNOWN_CHANNEL_NAME, false},
      {"a null list", nullptr, 2, false, false, 2, 2, ivierrors::ERR_UNKNOWN_CHANNEL_NAME, false},
      {"a blank list", " \t ", 2, false, false, 2, 2, ivierrors::ERR_UNKNOWN_CHANNEL_NAME, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLibrary fresh;
    fresh.numWfms = {{1, c.countA}, {2, c.countB}};
    std::vector<double> waveform(12, -1.0);
    std::vector<vexa_wfmInfo> info(6);
    // The collaborators are built around this case's fresh library, so the checks below see only
    // this case's calls.
    const auto run = [&] {
      dispatchFetch(
          shape,
          FetchCollaborators<FakeLibrary, FakeHandler>{fresh, children.cbegin(), children.cend(),
                                                       resolver, discreteChannel, handler},
          std::mem_fn(&FakeLibrary::vexa_Fetch), c.list, 8, c.samples,
          c.nullWaveform ? nullptr : waveform.data(), "waveform",
          c.nullInfo ? nullptr : info.data(), 5.0, c.samples);
    };
    if (c.code != 0) {
      EXPECT_EQ(thrownBy(run).code, c.code);
    } else {
      run();
    }
    EXPECT_EQ(fresh.callsOf("ActualNumWfms").empty(), !c.askedForCounts);
    EXPECT_TRUE(fresh.callsOf("Fetch").empty());
    EXPECT_EQ(waveform, std::vector<double>(12, -1.0));
    // The info records were value-initialised, so actualSamples of 0 shows that none was written.
    EXPECT_EQ(infoCodes(info), std::vector<int>(6, 0));
  }
}

// A list that names no channel is refused as an unknown channel name by every read, before any
// child is asked anything and with every array as it was; the reads that initiate first refuse it
// before they initiate.
TEST_F(Reads, AListNamingNoChannelIsAnUnknownChannelForEveryRead) {
  // Every array starts with a sentinel, so any write by a refused read shows up after the loops.
  std::vector<double> waveform(12, -1.0);
  std::vector<vexa_wfmInfo> info(6);
  std::vector<double> result(6, -1.0);
  std::vector<ViInt32> count(6, -1);
  const struct {
    const char* name;
    std::function<void(const char*)> read;
  } reads[] = {
      {"Fetch",
       [&](const char* list) {
         dispatchFetch(shape, with(), std::mem_fn(&FakeLibrary::vexa_Fetch), list, 8, 2,
                       waveform.data(), "waveform", info.data(), 5.0, 2);
       }},
      {"CachedFetch",
       [&](const char* list) {
         dispatchCachedFetch(shape, with(), std::mem_fn(&FakeLibrary::vexa_CachedFetch), list, 2, 8,
                             waveform.data(), info.data());
       }},
      {"FetchMeasurement",
       [&](const char* list) {
         dispatchScalarMeasurement(shape, with(), std::mem_fn(&FakeLibrary::vexa_FetchMeasurement),
                                   list, 5.0, 1013,
                                   NamedResults<ViReal64>{result.data(), "result"});
       }},
      {"FetchMeasurementStats",
       [&](const char* list) {
         dispatchScalarMeasurement(shape, with(),
                                   std::mem_fn(&FakeLibrary::vexa_FetchMeasurementStats), list, 5.0,
                                   1013, NamedResults<ViReal64>{result.data(), "result"},
                                   NamedResults<ViReal64>{result.data(), "mean"},
                                   NamedResults<ViReal64>{result.data(), "stdev"},
                                   NamedResults<ViReal64>{result.data(), "min"},
                                   NamedResults<ViReal64>{result.data(), "max"},
                                   NamedResults<ViInt32>{count.data(), "numInStats"});
       }},
      {"the check before an initiate", [](const char* list) { refuseListNamingNoChannel(list); }},
  };
  // named is the list as the failure prints it: control characters are escaped, and a null list is
  // printed as empty. Lists of commas and blanks name no channel either.
  const struct {
    const char* list;
    const char* named;  // the list as the failure names it
  } lists[] = {{"", ""},           {nullptr, ""},          {"  \t", "  \\t"},
               {"\r\n", "\\r\\n"}, {" \n\t ", " \\n\\t "}, {",", ","},
               {" , ", " , "}};
  for (const auto& read : reads) {
    for (const auto& list : lists) {
      SCOPED_TRACE(std::string(read.name) + " \"" + (list.list ? list.list : "(null)") + "\"");
      testpayload::expectFailure(thrownBy([&] { read.read(list.list); }),
                                 ivierrors::ERR_UNKNOWN_CHANNEL_NAME,
                                 "ivierrors::ERR_UNKNOWN_CHANNEL_NAME", "fetch/dispatchFetch",
                                 testpayload::usage("kUsageTypeChannelName", list.named));
    }
  }
  // No read under any list reached a child or asked for an interleave factor.
  EXPECT_TRUE(library.calls().empty());
  EXPECT_TRUE(shape.factorCodes.empty());
  EXPECT_EQ(waveform, std::vector<double>(12, -1.0));
  EXPECT_EQ(infoCodes(info), std::vector<int>(6, 0));
  EXPECT_EQ(result, std::vector<double>(6, -1.0));
  EXPECT_EQ(count, std::vector<ViInt32>(6, -1));
}

TEST_F(Reads, TheFirstListedChannelMustReportTheCommonCount) {
  // DevA/0 comes first and is not part of the slicing's own queries, yet its two waveforms
  // against DevB's three would overlap DevB's slice.
  library.numWfms = {{1, 2}, {2, 3}};
  std::vector<double> waveform(18);
  std::vector<vexa_wfmInfo> info(9);
  // The payload names each device with the count it reported, DevA with 2 and DevB with 3,
  // separated by an empty item.
  testpayload::expectFailure(
      thrownBy(
          [&] { fetch(&FakeLibrary::vexa_Fetch, "DevA/0,DevB/0,DevB/1", 8, 2, waveform, info); }),
      kCountsDiffer, "kErrorChildOutputsDiffer", "cxp/dispatch/VexaFetchParam",
      "[{\"type\":\"usage\",\"usage\":\"kUsageTypeDevice\",\"value\":\"DevA\","
      "\"value_type\":\"string\"},{\"type\":\"usage\",\"usage\":\"kUsageTypeValue\","
      "\"value\":2,\"value_type\":\"int32_t\"},{\"type\":\"empty\"},"
      "{\"type\":\"usage\",\"usage\":\"kUsageTypeDevice\",\"value\":\"DevB\","
      "\"value_type\":\"string\"},{\"type\":\"usage\",\"usage\":\"kUsageTypeValue\","
      "\"value\":3,\"value_type\":\"int32_t\"}]");
  // Counts were asked for every channel, DevA/0 included, and no fetch followed.
  EXPECT_EQ(asked("ActualNumWfms"), (Asked{{1, "DevA/0"}, {2, "DevB/0"}, {2, "DevB/1"}}));
  EXPECT_TRUE(asked("Fetch").empty());
}

// With 3 records against the 2 reported, kCountsDiffer is thrown while the blocks are still in
// child order (DevA's two records, then DevB's). No status merge happened, so this check comes
// before the merge.
TEST_F(Reads, ARecordCountOtherThanTheReportedOneMovesNothing) {
  shape.records = 3;
  std::vector<double> waveform(4 * 2);
  std::vector<vexa_wfmInfo> info(4);
  EXPECT_EQ(thrownBy([&] {
              fetch(&FakeLibrary::vexa_Fetch, "DevA/0,DevB/0", 8, 2, waveform, info);
            }).code,
            kCountsDiffer);
  EXPECT_EQ(blockCodes(waveform, 2), (std::vector<int>{100, 101, 200, 201}));
  EXPECT_TRUE(handler.merges.empty());
}

// On success the three records of each channel interleave record-major. On failure the error is
// thrown before any reordering, so the results stay in child order, unlike Fetch. No call is
// logged for function 4012, which is refused.
TEST_F(Reads, ScalarMeasurementsMergeBeforeTheyReorder) {
  library.numWfms = {{1, 3}, {2, 3}};
  shape.records = 3;
  const auto measure = [&](std::vector<double>& result, std::int32_t function) {
    dispatchScalarMeasurement(shape, with(), std::mem_fn(&FakeLibrary::vexa_FetchMeasurement),
                              "DevA/0,DevB/0", 5.0, function,
                              NamedResults<ViReal64>{result.data(), "result"});
  };
  std::vector<double> result(6);
  measure(result, 1013);
  EXPECT_EQ(result, (std::vector<double>{100, 200, 101, 201, 102, 202}));

  // A failing child: its error, and the results as the children wrote them.
  library.fetchStatus[2] = kChildFailure;
  EXPECT_EQ(thrownBy([&] { measure(result, 1013); }).code, kChildFailure);
  EXPECT_EQ(result, (std::vector<double>{100, 101, 102, 200, 201, 202}));

  // Measurements across two channels are refused before any child is asked anything.
  const std::size_t before = library.calls().size();
  EXPECT_EQ(thrownBy([&] { measure(result, 4012); }).code, static_cast<std::int32_t>(0xBFFA8BF9u));
  EXPECT_EQ(library.calls().size(), before);
}

// The list order DevB/3, DevA/2 puts 230 before 120. The record count is read once per result
// array, six times per pass, and the count queries of both passes add up to 14.
TEST_F(Reads, StatisticsReorderEveryArray) {
  for (const std::int32_t records : {1, 2}) {
    SCOPED_TRACE(records);
    library.numWfms = {{1, records}, {2, records}};
    shape.records = records;
    shape.recordReads = 0;
    const std::size_t n = static_cast<std::size_t>(2 * records);
    std::vector<double> result(n), mean(n), stdev(n), min(n), max(n);
    std::vector<ViInt32> count(n);
    dispatchScalarMeasurement(
        shape, with(), std::mem_fn(&FakeLibrary::vexa_FetchMeasurementStats), "DevB/3,DevA/2", 5.0,
        1013, NamedResults<ViReal64>{result.data(), "result"},
        NamedResults<ViReal64>{mean.data(), "mean"}, NamedResults<ViReal64>{stdev.data(), "stdev"},
        NamedResults<ViReal64>{min.data(), "min"}, NamedResults<ViReal64>{max.data(), "max"},
        NamedResults<ViInt32>{count.data(), "numInStats"});
    const std::vector<int> codes =
        records == 1 ? std::vector<int>{230, 120} : std::vector<int>{230, 120, 231, 121};
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(result[i], codes[i]);
      EXPECT_EQ(mean[i], codes[i] + 0.25);
      EXPECT_EQ(stdev[i], codes[i] + 0.5);
      EXPECT_EQ(min[i], -codes[i]);
      EXPECT_EQ(max[i], codes[i] * 2);
      EXPECT_EQ(count[i], codes[i]);
    }
    // Every array reads the record count for itself.
    EXPECT_EQ(shape.recordReads, 6);
  }
  // Each array's slice is laid out by its own wrapper: six queries for the second channel, and
  // one for the first.
  EXPECT_EQ(asked("ActualNumWfms").size(), 14u);
}

// Each instrument in the list gets one call carrying only its own channel names, joined with
// commas: "DevB/1,DevB/4" sends "1,4" to DevB. An empty list sends "" to every child.
TEST_F(Reads, ProcessingControlsGoToTheInstrumentsOfTheList) {
  struct Case {
    const char* list;
    Asked expected;
  };
  const Case cases[] = {{"DevB/1,DevB/4", {{2, "1,4"}}},
                        {"DevB/1,DevA/0", {{1, "0"}, {2, "1"}}},
                        {"", {{1, ""}, {2, ""}}}};
  for (const Case& c : cases) {
    FakeLibrary fresh;
    dispatchToInstruments(
        FetchCollaborators<FakeLibrary, FakeHandler>{fresh, children.cbegin(), children.cend(),
                                                     resolver, discreteChannel, handler},
        pinOrChannel, std::mem_fn(&FakeLibrary::vexa_AddWaveformProcessing), c.list, 1013);
    std::vector<std::pair<ViSession, std::string> > calls;
    for (const Call& call : fresh.callsOf("AddWaveformProcessing"))
      calls.emplace_back(call.vi, call.channel);
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, c.expected) << c.list;
  }
}

}  // namespace
}  // namespace vexacxp

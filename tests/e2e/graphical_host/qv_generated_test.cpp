// The 28 forwarding members of the graphical-host family, traced: per member the number of entry
// records for a session and for handle 0, and the largest number of return records (a session,
// every output pointer given). The figures are the family's own tables; the session is one of the
// simulated digitizer, which answers most of these names as not supported: the records do not
// depend on the answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DeviceControls.h"
#include "TestStatus.h"
#include "VigilLogFile.h"
#include "vexa.h"

namespace {

// Room for every output and host value a member is given.
struct Outputs {
  // The sizes exceed what any caller uses: at most one count and seven reals go out, and host is
  // split into two halves of 32, at h and h + 32.
  ViInt32 count[4] = {};
  ViReal64 real[16] = {};
  ViUInt32 offset = 0;
  ViReal64 host[64] = {};
};

// Calls the member on vi; out null: every output pointer null (host values stay given).
using Caller = std::function<ViStatus(ViSession vi, Outputs* out, ViReal64* host)>;

// With o null, both macros give null pointers, so one caller serves both the run with every output
// and the run with none.
#define OUT_I(o) ((o) ? (o)->count : nullptr)
#define OUT_R(o, k) ((o) ? (o)->real + (k) : nullptr)
// A count pointer followed by seven real pointers, giving eight output arguments in that order.
#define EIGHT_OUTPUTS(o)                                                                  \
  OUT_I(o), OUT_R(o, 0), OUT_R(o, 1), OUT_R(o, 2), OUT_R(o, 3), OUT_R(o, 4), OUT_R(o, 5), \
      OUT_R(o, 6)

#define WAVEFORM(fn) \
  [](ViSession vi, Outputs* o, ViReal64* h) { return fn(vi, "0", 1.0, 10, 0, EIGHT_OUTPUTS(o), h); }
#define TIMESTAMPED(fn)                                     \
  [](ViSession vi, Outputs* o, ViReal64* h) {               \
    return fn(vi, "0", 1.0, 10, 0, 1, EIGHT_OUTPUTS(o), h); \
  }
// INFO, CLUSTER and SELF_ALLOC ignore Outputs and pass no output pointer, so their members record
// 3 returns either way, the same value the null-output run expects.
#define INFO(fn) \
  [](ViSession vi, Outputs*, ViReal64* h) { return fn(vi, "0", 1.0, 10, 0, 1, h, h + 32); }
#define CLUSTER(fn) \
  [](ViSession vi, Outputs*, ViReal64* h) { return fn(vi, "0", 1.0, 10, 0, -1, h, h + 32); }
#define SELF_ALLOC(fn) \
  [](ViSession vi, Outputs*, ViReal64* h) { return fn(vi, "0", 1.0, 10, 0, h, h + 32); }
// With one real output, the 3 returns left without outputs plus 1 give the table's 4.
#define SCALAR(fn) \
  [](ViSession vi, Outputs* o, ViReal64*) { return fn(vi, "0", 1.0, 4, OUT_R(o, 0)); }
#define ARRAY_MEASUREMENT(fn) \
  [](ViSession vi, Outputs* o, ViReal64* h) { return fn(vi, "0", 1.0, 1, 10, EIGHT_OUTPUTS(o), h); }

struct Member {
  const char* name;
  // The member's trace record number is 242 + index, so vexa_QVGenericFetchSelfAlloc at 8 is
  // record 250 and the last member, at 35, is record 277.
  int index;
  int entries;      // with a session; one fewer for handle 0
  // Returns grow with the pointers given: 3 with none plus one per pointer, so the eight waveform
  // outputs give 11 and the stats member's five reals and one count give 9.
  int mostReturns;  // with a session and every output pointer; one fewer for handle 0
  Caller call;
};

const std::vector<Member>& members() {
  static const std::vector<Member> table = {
      {"vexa_QVGenericFetchSelfAlloc", 8, 8, 3, SELF_ALLOC(vexa_QVGenericFetchSelfAlloc)},
      {"vexa_QVGenericFetchWDT", 9, 16, 11, WAVEFORM(vexa_QVGenericFetchWDT)},
      {"vexa_QVGenericFetchWDT_TS", 10, 17, 11, TIMESTAMPED(vexa_QVGenericFetchWDT_TS)},
      {"vexa_QVGenericReadWDT", 11, 16, 11, WAVEFORM(vexa_QVGenericReadWDT)},
      {"vexa_QVGenericReadWDT_TS", 12, 17, 11, TIMESTAMPED(vexa_QVGenericReadWDT_TS)},
      {"vexa_QVGenericMultiFetchWDT", 13, 16, 11, WAVEFORM(vexa_QVGenericMultiFetchWDT)},
      {"vexa_QVGenericMultiFetchWDT_TS", 14, 17, 11, TIMESTAMPED(vexa_QVGenericMultiFetchWDT_TS)},
      {"vexa_QVGenericMultiReadWDT", 15, 16, 11, WAVEFORM(vexa_QVGenericMultiReadWDT)},
      {"vexa_QVGenericMultiReadWDT_TS", 16, 17, 11, TIMESTAMPED(vexa_QVGenericMultiReadWDT_TS)},
      {"vexa_QVGenericFetch", 17, 16, 11, WAVEFORM(vexa_QVGenericFetch)},
      {"vexa_QVGenericFetchCluster", 18, 9, 3, CLUSTER(vexa_QVGenericFetchCluster)},
      {"vexa_QVGenericMultiFetch", 19, 16, 11, WAVEFORM(vexa_QVGenericMultiFetch)},
      {"vexa_QVGenericMultiFetchSelfAlloc", 20, 8, 3,
       SELF_ALLOC(vexa_QVGenericMultiFetchSelfAlloc)},
      {"vexa_QVGenericMultiFetchCluster", 21, 9, 3, CLUSTER(vexa_QVGenericMultiFetchCluster)},
      {"vexa_QVGenericRead", 22, 16, 11, WAVEFORM(vexa_QVGenericRead)},
      {"vexa_QVGenericReadCluster", 23, 9, 3, CLUSTER(vexa_QVGenericReadCluster)},
      {"vexa_QVGenericMultiRead", 24, 16, 11, WAVEFORM(vexa_QVGenericMultiRead)},
      {"vexa_QVGenericMultiReadCluster", 25, 9, 3, CLUSTER(vexa_QVGenericMultiReadCluster)},
      {"vexa_QVSingleReadMeasurement", 26, 8, 4, SCALAR(vexa_QVSingleReadMeasurement)},
      {"vexa_QVSingleFetchMeasurement", 27, 8, 4, SCALAR(vexa_QVSingleFetchMeasurement)},
      {"vexa_QVSingleFetchMeasurementStats", 28, 13, 9,
       [](ViSession vi, Outputs* o, ViReal64*) {
         return vexa_QVSingleFetchMeasurementStats(vi, "0", 1.0, 4, OUT_R(o, 0), OUT_R(o, 1),
                                                   OUT_R(o, 2), OUT_R(o, 3), OUT_R(o, 4), OUT_I(o));
       }},
      {"vexa_QVGenericMultiFetchArrayMeasurement", 29, 16, 11,
       ARRAY_MEASUREMENT(vexa_QVGenericMultiFetchArrayMeasurement)},
      {"vexa_QVGenericFetchArrayMeasurement", 30, 16, 11,
       ARRAY_MEASUREMENT(vexa_QVGenericFetchArrayMeasurement)},
      {"vexa_QVDirectDMAFetchBinary", 31, 9, 4,
       [](ViSession vi, Outputs* o, ViReal64*) {
         return vexa_QVDirectDMAFetchBinary(vi, "0", 1.0, 10, 80, 1, 2, o ? &o->offset : nullptr);
       }},
      {"vexa_QVDirectDMAMultiFetchBinary", 32, 8, 3,
       [](ViSession vi, Outputs*, ViReal64*) {
         return vexa_QVDirectDMAMultiFetchBinary(vi, "0", 1.0, 10, 80, 1, 2, 3);
       }},
      {"vexa_QVGenericFetchWDT_Info", 33, 9, 3, INFO(vexa_QVGenericFetchWDT_Info)},
      {"vexa_QVGenericMultiFetchWDT_Info", 34, 9, 3, INFO(vexa_QVGenericMultiFetchWDT_Info)},
      {"vexa_QVGenericMultiFetchSelfAlloc3D", 35, 8, 3,
       SELF_ALLOC(vexa_QVGenericMultiFetchSelfAlloc3D)},
  };
  return table;
}

class GeneratedMembers : public ::testing::Test {
 protected:
  void SetUp() override {
    char err[256];
    ASSERT_EQ(vexa_QVInitWithOptions("Scope1", VI_FALSE, VI_FALSE,
                                     "Simulate=1,DriverSetup=Model:3470", &vi, sizeof err, err),
              0)
        << err;
    // Resetting the plug-in's records and clearing the log after the open keeps the open's own
    // records out of each test.
    dmf.reset();
    vigiltest::clearLog();
  }
  void TearDown() override {
    char err[256];
    EXPECT_EQ(vexa_QVClose(vi, sizeof err, err), 0);
  }

  ViSession vi = 0;
  // dmf is built with the fixture, before SetUp runs, so the reset in SetUp acts on the controls
  // that the tests read.
  DeviceControls dmf{"libvexadmf2u.so", "vexaDMF_"};
};

TEST_F(GeneratedMembers, RecordCountsOfEveryMember) {
  ASSERT_EQ(members().size(), 28u);
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    Outputs out;
    // Each member runs with the session and with handle 0. Handle 0 must fail with kInvalidSession
    // yet still leave a trace record with one entry fewer and one return fewer.
    for (ViSession handle : {vi, static_cast<ViSession>(0)}) {
      const bool session = handle != 0;
      const ViStatus st = m.call(handle, &out, out.host);
      if (!session) {
        EXPECT_EQ(st, kInvalidSession);
      }
      const vigiltest::TracedCallRecord c = vigiltest::lastCallOf(m.name);
      EXPECT_EQ(c.number, 242 + m.index);
      EXPECT_EQ(c.endParams, session ? m.entries : m.entries - 1);
      // Every entry counted in endParams must also be present in params.
      EXPECT_EQ(static_cast<int>(c.params.size()), c.endParams);
      EXPECT_EQ(c.endReturns, session ? m.mostReturns : m.mostReturns - 1);
      ASSERT_FALSE(c.params.empty());
      // "vi" follows the reserved records: index 3 with a session, 2 without.
      ASSERT_NE(c.param("vi"), nullptr);
      EXPECT_EQ(c.param("vi")->index, session ? 3 : 2);
      // Only the run with a session records a dummyintch entry.
      EXPECT_EQ(c.param("dummyintch") != nullptr, session);
    }
    // Without output pointers only the reserved records and the result remain.
    (void)m.call(vi, nullptr, out.host);
    // Every member must come down to 3 returns here, whichever output arguments it has.
    EXPECT_EQ(vigiltest::lastCallOf(m.name).endReturns, 3);
  }
}

TEST_F(GeneratedMembers, OnlyTheGivenOutputsAreRecorded) {
  ViInt32 actualSamples = 77;
  ViReal64 gain = 2.5;
  ViReal64 host[16];
  (void)vexa_QVGenericFetchWDT(vi, "0", 1.0, 10, 0, &actualSamples, nullptr, nullptr, nullptr,
                               nullptr, &gain, nullptr, nullptr, host);
  const vigiltest::TracedCallRecord c = vigiltest::lastCallOf("vexa_QVGenericFetchWDT");
  // Five returns: the 3 left without outputs plus the two given pointers, which sit at positions 2
  // and 3 in parameter order, ahead of the last record.
  ASSERT_EQ(c.returns.size(), 5u);
  EXPECT_EQ(c.returns[2].name, "*actualSamples");
  EXPECT_EQ(c.returns[2].index, 2);
  EXPECT_EQ(c.returns[2].type, 3);
  EXPECT_EQ(c.returns[3].name, "*gain");
  EXPECT_EQ(c.returns[3].index, 3);
  EXPECT_EQ(c.returns[3].type, 19);
  EXPECT_EQ(c.returns[4].index, 4);
  EXPECT_EQ(c.returns[4].type, 23);
}

TEST_F(GeneratedMembers, InterleavedTravelsAsOneByteAndIsRecordedInTwo) {
  ViReal64 host[16];
  (void)vexa_QVGenericFetchCluster(vi, "0", 1.0, 10, 0, -1, host, host + 8);
  std::string args;
  // Keeps the arguments of the last recorded call of this name, which is the call this test made
  // after the fixture's reset.
  for (const RecordedCall& call : dmf.calls())
    if (call.name == "QVGenericFetchCluster") args = call.args;
  EXPECT_NE(args.find("interleaved=-1;"), std::string::npos) << args;
  const vigiltest::TracedCallRecord c = vigiltest::lastCallOf("vexa_QVGenericFetchCluster");
  const vigiltest::TraceItem* item = c.param("interleaved");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->type, 11);
  EXPECT_EQ(item->element, 2);
  EXPECT_EQ(item->total, 2);
  // The plug-in's arguments show -1, while the trace record holds two elements whose data reads
  // "255".
  EXPECT_EQ(item->data, "255");  // bytes FF 00
}

}  // namespace

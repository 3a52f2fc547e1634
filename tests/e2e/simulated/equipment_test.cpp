// The simulated digitizer's test equipment through libvexa's public C interface, as the
// channel-expansion tests use it: channel names, the attributes a child must answer, the trigger
// attributes and their set-by-user mark, records and the fill pattern, coefficients, and the
// switches and call log per resource.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "DigitizerLog.h"
#include "SimulatedDevice.h"
#include "simulated_digitizer.h"
#include "vexa.h"

using namespace simulated;

namespace {

// Every Children session opens with these options, and Resolution shows they resolve to the kDmf2u
// library. kWarning has its top bit clear, so a call answers it as a non-negative status.
constexpr const char* kOptions = "Simulate=1,DriverSetup=Model:3470";
constexpr ViStatus kNoSuchDevice = static_cast<ViStatus>(0xBFFA4100u);
constexpr ViStatus kWarning = static_cast<ViStatus>(0x3FFA4004u);

// The controls of the library that serves kOptions.
void* library() {
  // The library is opened once per process through a function-local static. If dlopen fails the
  // exception escapes the initializer, so the next call tries again.
  static void* handle = [] {
    void* h = dlopen(kDmf2u.file, RTLD_NOW | RTLD_GLOBAL);
    if (h == nullptr) throw std::runtime_error(dlerror());
    return h;
  }();
  return handle;
}
template <class F>
F control(const char* name) {
  // Builds the symbol name from the prefix, "standin_" and the name, for example
  // "vexaDMF_standin_reset". It throws rather than returning null.
  void* p = dlsym(library(), (std::string(kDmf2u.prefix) + "standin_" + name).c_str());
  if (p == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return reinterpret_cast<F>(p);
}
// The function-type name and the symbol suffix come from the same token, so they cannot disagree.
#define CONTROL(name) control<vexa_device_##name##_fn>(#name)

class Children : public ::testing::Test {
 protected:
  // Resetting before and after each test keeps one test's resource switches from reaching another.
  // In TearDown the reset runs before the closes, so no switch is in force while the sessions
  // close.
  void SetUp() override { CONTROL(reset)(); }
  void TearDown() override {
    CONTROL(reset)();
    for (ViSession vi : opened_) EXPECT_EQ(vexa_close(vi), 0);
  }
  // Only nonzero handles are recorded, so TearDown closes each opened session once. A failed open
  // is reported through EXPECT and returns 0.
  ViSession open(const char* resource) {
    ViSession vi = 0;
    EXPECT_EQ(vexa_InitWithOptions(resource, VI_FALSE, VI_FALSE, kOptions, &vi), 0) << resource;
    if (vi != 0) opened_.push_back(vi);
    return vi;
  }
  DigitizerLog log{library(), kDmf2u.prefix};

 private:
  std::vector<ViSession> opened_;
};

// Indices are one-based and names zero-based. DevA has 4 channels, so index 5 is refused, and DevB
// set to 2 refuses index 3. For index 2 the name "1" needs 2 bytes. Size 0 returns that 2 and
// writes nothing, while size 1 returns 2 and writes only the terminator. Refused indices leave
// "#".
TEST_F(Children, ChannelNamesAreOneBasedUnderTheIviBufferRule) {
  ASSERT_EQ(CONTROL(setResourceChannelCount)("DevB", 2), 0);
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  struct Case {
    ViSession vi;
    ViInt32 index;
    ViInt32 size;
    ViStatus status;
    const char* name;
  } cases[] = {
      {a, 1, 16, 0, "0"},
      {a, 4, 16, 0, "3"},
      {a, 5, 16, kInvalidValue, "#"},
      {b, 2, 16, 0, "1"},
      {b, 3, 16, kInvalidValue, "#"},
      {a, 0, 16, kInvalidValue, "#"},
      {a, 2, 0, 2, "#"},
      {a, 2, 1, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.size));
    char name[16] = "#";
    EXPECT_EQ(vexa_GetChannelName(c.vi, c.index, c.size, name), c.status);
    EXPECT_STREQ(name, c.name);
  }
}

TEST_F(Children, AChildAnswersItsCountProductCodeAndResourceName) {
  ASSERT_EQ(CONTROL(setResourceChannelCount)("DevB", 2), 0);
  ASSERT_EQ(CONTROL(setResourceProductCode)("DevB", 0x7A03), 0);
  struct Case {
    const char* resource;
    ViInt32 channels;
    ViInt32 productCode;
  } cases[] = {{"DevA", 4, VEXA_SIM_PRODUCT_CODE}, {"DevB", 2, 0x7A03}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    const ViSession vi = open(c.resource);
    ViInt32 n = 0;
    EXPECT_EQ(vexa_GetAttributeViInt32(vi, "", VEXA_ATTR_CHANNEL_COUNT, &n), 0);
    EXPECT_EQ(n, c.channels);
    EXPECT_EQ(vexa_GetAttributeViInt32(vi, "", VEXA_ATTR_PRODUCT_CODE, &n), 0);
    EXPECT_EQ(n, c.productCode);
    char text[256] = "";
    EXPECT_EQ(vexa_GetAttributeViString(vi, "", VEXA_ATTR_RESOURCE_DESCRIPTOR, 256, text), 0);
    EXPECT_STREQ(text, c.resource);
    EXPECT_EQ(vexa_DisableParentSessionAutoClose(vi), 0);
  }
  // One open, three attribute reads and one DisableParentSessionAutoClose make the 5 logged
  // functions for DevB.
  EXPECT_EQ(log.functionsOf("DevB").size(), 5u);
}

// Each of the 34 trigger attributes the trigger master migrates: read with options, set, marked
// as set by the user, reset to its default.
TEST_F(Children, TriggerAttributesAreKeptMarkedAndReset) {
  const ViSession vi = open("DevA");
  const ViAttr ints[] = {1250012, 1250014, 1250018, 1150012, 1250205, 1250206, 1250201,
                         1250204, 1250403, 1250402, 1250504, 1250503, 1250303, 1250102};
  const ViAttr reals[] = {1250017, 1250016, 1150006, 1150013, 1150014,
                          1250401, 1250501, 1250502, 1250302, 1250301};
  const ViAttr texts[] = {1250013, 1150109, 1150110, 1150111, 1150112,
                          1150098, 1150099, 1150101, 1150095};
  // 14 integers, 10 reals and 9 texts, plus the TDC boolean checked at the end, make 34.
  EXPECT_EQ(std::size(ints) + std::size(reals) + std::size(texts) + 1, 34u);
  ViBoolean mark = VI_TRUE;
  // Integer attributes: after a set the mark is true. After ResetAttribute the mark is false and
  // the value read with option 1 equals the value read before the set.
  for (ViAttr id : ints) {
    SCOPED_TRACE(id);
    ViInt32 before = -1, value = -1;
    EXPECT_EQ(vexa_GetAttributeWithOptionsViInt32(vi, "", id, 1, &before), 0);
    EXPECT_EQ(vexa_SetAttributeViInt32(vi, "", id, id == 1250012 ? 1 : 0), 0);
    EXPECT_EQ(vexa_AttributeWasSetByUser(vi, "", id, &mark), 0);
    EXPECT_EQ(mark, VI_TRUE);
    EXPECT_EQ(vexa_ResetAttribute(vi, "", id), 0);
    EXPECT_EQ(vexa_AttributeWasSetByUser(vi, "", id, &mark), 0);
    EXPECT_EQ(mark, VI_FALSE);
    EXPECT_EQ(vexa_GetAttributeWithOptionsViInt32(vi, "", id, 1, &value), 0);
    EXPECT_EQ(value, before);
  }
  for (ViAttr id : reals) {
    SCOPED_TRACE(id);
    ViReal64 value = -1;
    EXPECT_EQ(vexa_SetAttributeViReal64(vi, "", id, 0.5), 0);
    EXPECT_EQ(vexa_GetAttributeWithOptionsViReal64(vi, "", id, 1, &value), 0);
    EXPECT_EQ(value, 0.5);
    EXPECT_EQ(vexa_AttributeWasSetByUser(vi, "", id, &mark), 0);
    EXPECT_EQ(mark, VI_TRUE);
    EXPECT_EQ(vexa_ResetAttribute(vi, "", id), 0);
    EXPECT_EQ(vexa_GetAttributeWithOptionsViReal64(vi, "", id, 1, &value), 0);
    EXPECT_EQ(value, 0.0);
  }
  // Text attributes are set and checked but not reset. A size query answers 2, that is "1" plus
  // its terminator.
  for (ViAttr id : texts) {
    SCOPED_TRACE(id);
    char value[16] = "";
    EXPECT_EQ(vexa_SetAttributeViString(vi, "", id, "1"), 0);
    EXPECT_EQ(vexa_GetAttributeWithOptionsViString(vi, "", id, 1, 0, nullptr), 2);
    EXPECT_EQ(vexa_GetAttributeWithOptionsViString(vi, "", id, 1, 16, value), 0);
    EXPECT_STREQ(value, "1");
    EXPECT_EQ(vexa_AttributeWasSetByUser(vi, "", id, &mark), 0);
    EXPECT_EQ(mark, VI_TRUE);
  }
  ViBoolean tdc = VI_TRUE;
  EXPECT_EQ(vexa_SetAttributeViBoolean(vi, "", VEXA_ATTR_REF_TRIG_TDC_ENABLE, VI_TRUE), 0);
  EXPECT_EQ(vexa_ResetAttribute(vi, "", VEXA_ATTR_REF_TRIG_TDC_ENABLE), 0);
  EXPECT_EQ(vexa_GetAttributeWithOptionsViBoolean(vi, "", VEXA_ATTR_REF_TRIG_TDC_ENABLE, 1, &tdc),
            0);
  EXPECT_EQ(tdc, VI_FALSE);
}

// DevB is configured to leave out the trigger level. The same read succeeds on DevA and answers a
// negative status on DevB.
TEST_F(Children, AResourceLeftOutAttributeIsNotAvailable) {
  ASSERT_EQ(CONTROL(setResourceLeftOut)("DevB", VEXA_ATTR_TRIGGER_LEVEL), 0);
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  ViReal64 level = 0;
  EXPECT_EQ(vexa_GetAttributeViReal64(a, "", VEXA_ATTR_TRIGGER_LEVEL, &level), 0);
  EXPECT_LT(vexa_GetAttributeViReal64(b, "", VEXA_ATTR_TRIGGER_LEVEL, &level), 0);
}

// Three records of channels "0" and "2" under the fill pattern with m = 2: the records of each
// channel one after the other.
TEST_F(Children, FetchesWriteTheRecordsOfEachChannelOneAfterTheOther) {
  ASSERT_EQ(CONTROL(setResourceFillPattern)("DevA", VI_TRUE, 2.0), 0);
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  for (ViSession vi : {a, b}) {
    // Three records per channel on two channels gives ActualNumWfms 6, and the buffer holds 6
    // waveforms of 10 samples each.
    ASSERT_EQ(vexa_ConfigureHorizontalTiming(vi, 1e6, 100, 50.0, 3, VI_TRUE), 0);
    ASSERT_EQ(vexa_InitiateAcquisition(vi), 0);
  }
  ViInt32 count = 0;
  EXPECT_EQ(vexa_ActualNumWfms(a, "0,2", &count), 0);
  EXPECT_EQ(count, 6);
  std::vector<ViReal64> w(6 * 10, -1.0);
  std::vector<vexa_wfmInfo> info(6);
  ASSERT_EQ(vexa_Fetch(a, "0,2", 1.0, 10, w.data(), info.data()), 0);
  const int channels[] = {0, 2};
  for (int i = 0; i < 2; ++i) {
    for (int r = 0; r < 3; ++r) {
      // Waveforms are laid out channel by channel, then record. For channel "2" (i = 1), record 2,
      // the offset is (3 + 2) * 10 = 50, and its first sample is 2e6 + 2e4 + 2e3 = 2022000,
      // growing by 1 per sample.
      const int at = (i * 3 + r) * 10;
      EXPECT_EQ(info[i * 3 + r].actualSamples, 10);
      EXPECT_EQ(w[at], 2e6 + channels[i] * 1e4 + r * 1e3) << i << "/" << r;
      EXPECT_EQ(w[at + 9], 2e6 + channels[i] * 1e4 + r * 1e3 + 9) << i << "/" << r;
    }
  }
  // Another resource keeps the sine; each record advances its phase by pi/8.
  ASSERT_EQ(vexa_Fetch(b, "1", 1.0, 10, w.data(), info.data()), 0);
  EXPECT_NEAR(w[0], sample(1, 0, 1.0, 0.0, true), 1e-12);
  // w[10] is record 1's first sample on DevB, which uses sample() with r = 1, that is a phase
  // advanced by pi/8.
  EXPECT_NEAR(w[10], sample(1, 0, 1.0, 0.0, true, 1), 1e-12);
  // A record count of 101 is refused.
  EXPECT_EQ(vexa_ConfigureHorizontalTiming(a, 1e6, 100, 50.0, 101, VI_TRUE), kInvalidValue);
}

TEST_F(Children, CoefficientsSessionStateAndAcquisitionStatusComeFromTheChannels) {
  const ViSession vi = open("DevA");
  ASSERT_EQ(vexa_ConfigureVertical(vi, "1", 2.0, 0.5, VEXA_SIM_COUPLING_DC, 1.0, VI_TRUE), 0);
  ASSERT_EQ(vexa_ConfigureVertical(vi, "3", 4.0, 0.5, VEXA_SIM_COUPLING_AC, 1.0, VI_TRUE), 0);
  vexa_coefficientInfo info[3] = {};
  ViInt32 sets = 0;
  // Sets come back in the order of the list "3,1". Channel 3 is AC, so its offset is 0 and its
  // gain is 4.0/65536. Channel 1 keeps offset 0.5 and gain 2.0/65536. info[2] is never written and
  // stays zero.
  ASSERT_EQ(vexa_GetScalingCoefficients(vi, "3,1", 3, info, &sets), 0);
  EXPECT_EQ(sets, 2);
  EXPECT_EQ(info[0].offset, 0.0);
  EXPECT_EQ(info[0].gain, 4.0 / 65536);
  EXPECT_EQ(info[1].offset, 0.5);
  EXPECT_EQ(info[1].gain, 2.0 / 65536);
  EXPECT_EQ(info[2].gain, 0.0);
  // An empty list means all channels. sets reports 4 even though the buffer holds only 1.
  ASSERT_EQ(vexa_GetScalingCoefficients(vi, "", 1, info, &sets), 0);
  EXPECT_EQ(sets, 4);
  EXPECT_EQ(vexa_GetScalingCoefficients(vi, "9", 3, info, &sets), kUnknownChannel);

  ViInt32 state = 0;
  EXPECT_EQ(vexa_GetSessionState(vi, "", &state), 0);
  EXPECT_EQ(state, VEXA_SIM_SESSION_STATE);
  ViInt32 status = 0;
  EXPECT_EQ(vexa_AcquisitionStatus(vi, &status), 0);
  EXPECT_EQ(status, 1);
}

// A resource's switch answers for that child only; the call log tells the children apart and
// names the thread of each call.
TEST_F(Children, AResourcesSwitchAnswersForItsChildAndTheLogTellsTheChildrenApart) {
  // Each switch applies to one resource and one function only. DevA's ConfigureVertical and DevB's
  // InitiateAcquisition answer 0, and the switch's text appears in the pending error.
  ASSERT_EQ(
      CONTROL(setResourceStatus)("DevB", "ConfigureVertical", kNoSuchDevice, "no such device"), 0);
  ASSERT_EQ(CONTROL(setResourceStatus)("DevA", "InitiateAcquisition", kWarning, "late"), 0);
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  EXPECT_EQ(vexa_ConfigureVertical(a, "0", 2.0, 0.0, 1, 1.0, VI_TRUE), 0);
  EXPECT_EQ(vexa_ConfigureVertical(b, "1", 2.0, 0.0, 1, 1.0, VI_TRUE), kNoSuchDevice);
  ViStatus code = 0;
  char text[1024] = "";
  EXPECT_EQ(vexa_GetError(b, &code, sizeof text, text), 0);
  EXPECT_EQ(code, kNoSuchDevice);
  EXPECT_NE(std::string(text).find("no such device"), std::string::npos) << text;
  EXPECT_EQ(vexa_InitiateAcquisition(a), kWarning);
  EXPECT_EQ(vexa_InitiateAcquisition(b), 0);

  // DevB's log starts with its opening and the options it received, then the ConfigureVertical
  // made on this test's thread.
  const std::vector<DigitizerCall> calls = log.ofResource("DevB");
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].function, "InitWithOptions");
  EXPECT_EQ(calls[0].options, kOptions);
  EXPECT_EQ(calls[1].function, "ConfigureVertical");
  EXPECT_EQ(calls[1].channel, "1");
  EXPECT_EQ(calls[1].thread, static_cast<unsigned long long>(pthread_self()));
  EXPECT_EQ(
      log.functionsOf("DevA"),
      (std::vector<std::string>{"InitWithOptions", "ConfigureVertical", "InitiateAcquisition"}));
}

// Two children configured at once from two threads, each sleeping in its child: each call is
// logged with its own resource and thread.
TEST_F(Children, CallsOfTwoThreadsAreLoggedWithTheirOwnThreads) {
  const ViSession sessions[] = {open("DevA"), open("DevB")};
  for (const char* resource : {"DevA", "DevB"}) {
    // Both children sleep inside ConfigureVertical, so the two worker calls overlap.
    ASSERT_EQ(CONTROL(setResourceSleep)(resource, "ConfigureVertical", 20), 0);
  }
  unsigned long long threads[2] = {};
  std::vector<std::thread> workers;
  for (int i = 0; i < 2; ++i) {
    workers.emplace_back([&, i] {
      threads[i] = static_cast<unsigned long long>(pthread_self());
      EXPECT_EQ(vexa_ConfigureVertical(sessions[i], "0", 2.0, 0.0, 1, 1.0, VI_TRUE), 0);
    });
  }
  for (std::thread& t : workers) t.join();
  // threads[i] is written before join and read after it, so the reads see the workers' values.
  // Each resource's second logged call must carry the thread that made it.
  EXPECT_NE(threads[0], threads[1]);
  const char* resources[] = {"DevA", "DevB"};
  for (int i = 0; i < 2; ++i) {
    const std::vector<DigitizerCall> calls = log.ofResource(resources[i]);
    ASSERT_EQ(calls.size(), 2u) << resources[i];
    EXPECT_EQ(calls[1].function, "ConfigureVertical");
    EXPECT_EQ(calls[1].thread, threads[i]) << resources[i];
  }
}

}  // namespace

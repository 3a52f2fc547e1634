// The graphical host's self-allocating and cluster fetches on a two-instrument session, through
// vexa_QV*, with the host's run-time stand-in holding the arrays.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SimSessions.h"
#include "qvhost_standin.h"
#include "vexa.h"

namespace {

constexpr ViStatus kMultipleWaveforms = static_cast<ViStatus>(0xBFFA402B);
constexpr ViStatus kInvalidParameter = static_cast<ViStatus>(0xBFFA000F);
constexpr ViStatus kUnknownDataType = static_cast<ViStatus>(0xBFFA4001);
constexpr ViStatus kNotInMulti = static_cast<ViStatus>(0xBFFA8BF3);

void* digitizerControl(const char* name) {
  void* library = dlopen("libvexadmf2u.so", RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr) throw std::runtime_error(dlerror());
  void* p = dlsym(library, (std::string("vexaDMF_standin_") + name).c_str());
  if (p == nullptr) throw std::runtime_error(name);
  return p;
}

std::vector<std::string> hostCalls(const char* prefix) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < QVHostLogCount(); ++i) {
    const std::string line = QVHostLogEntry(i);
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
}

// The switches of the digitizer are read when a session opens: each test sets them, then opens.
class QVFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    digitizer.reset();
    QVHostReset();
  }
  void open(const char* resources = sim::kSim2) {
    ASSERT_EQ(VI_SUCCESS, vexa_InitWithOptions(resources, VI_FALSE, VI_FALSE, sim::kOptions, &vi));
    ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_MIN_NUM_PTS, 1000));
    ASSERT_EQ(VI_SUCCESS, vexa_InitiateAcquisition(vi));
    QVHostReset();
  }
  void TearDown() override {
    if (vi != VI_NULL) {
      EXPECT_EQ(VI_SUCCESS, vexa_close(vi));
    }
    digitizer.reset();
    QVHostReset();
  }
  void actualSamples(const char* resource, const char* channel, ViInt32 samples) {
    reinterpret_cast<vexa_device_setResourceActualSamples_fn>(
        digitizerControl("setResourceActualSamples"))(resource, channel, -1, samples);
  }
  std::string errorText() {
    ViStatus code = 0;
    std::vector<ViChar> text(4096);
    vexa_GetError(vi, &code, static_cast<ViInt32>(text.size()), text.data());
    return text.data();
  }

  sim::Digitizer digitizer;
  ViSession vi = VI_NULL;
};

TEST_F(QVFetch, OneWaveformGrowsTheHostArrayOnceAndFillsTheCluster) {
  open();
  for (ViInt32 requested : {-1, 1000000000}) {
    QVHostReset();
    void** h = DSNewHClr(8);
    unsigned char info[64] = {};
    ASSERT_EQ(VI_SUCCESS, vexa_QVGenericFetchSelfAlloc(vi, "DevA/0", 5.0, requested, 8, info, h))
        << errorText();
    EXPECT_EQ(hostCalls("DSSetHandleSize"),
              std::vector<std::string>{"DSSetHandleSize(#1, 8008) = 0"});
    EXPECT_EQ(static_cast<int32_t*>(*h)[0], 1000);
    int32_t count = 0;
    std::memcpy(&count, info, 4);
    double dx = 0;
    std::memcpy(&dx, info + 24, 8);
    EXPECT_EQ(count, 1000);
    EXPECT_GT(dx, 0.0);
  }
}

TEST_F(QVFetch, RefusalsOfTheSelfAllocatingAndClusterFetches) {
  open();
  struct Case {
    const char* name;
    const char* channel;
    ViInt32 numSamples, dataType;
    bool cluster;
    ViStatus code;
  };
  const Case cases[] = {
      {"negative count", "DevA/0", -2, 8, false, kInvalidParameter},
      {"1002 self-allocating", "DevA/0", 1000, 1002, false, kNotInMulti},
      {"1002 cluster", "DevA/0", 1000, 1002, true, kUnknownDataType},
      {"flagged", "DevA/0", 1000, 0x10008, false, kUnknownDataType},
  };
  for (const Case& c : cases) {
    QVHostReset();
    const std::size_t calls = digitizer.callCount();
    void** h = DSNewHClr(8);
    unsigned char info[64] = {};
    ViStatus status = 0;
    if (c.cluster) {
      struct {
        double x0, dx;
        void** y;
      } cluster{0, 0, h};
      status = vexa_QVGenericFetchCluster(vi, c.channel, 5.0, c.numSamples, c.dataType, 0, info,
                                          &cluster);
    } else {
      status = vexa_QVGenericFetchSelfAlloc(vi, c.channel, 5.0, c.numSamples, c.dataType, info, h);
    }
    EXPECT_EQ(status, c.code) << c.name;
    // Nothing reached the instruments' fetches.
    const std::vector<DigitizerCall> all = digitizer.calls();
    for (std::size_t i = calls; i < all.size(); ++i) {
      EXPECT_EQ(all[i].function.find("Fetch"), std::string::npos) << c.name;
    }
  }
}

TEST_F(QVFetch, SeveralWaveformsArePackedAndTheirInformationResized) {
  actualSamples("DevA", "0", 800);
  actualSamples("DevB", "0", 600);
  actualSamples("DevA", "1", 0);
  open();
  void** h = DSNewHClr(8);
  void** infos = DSNewHClr(8);
  ASSERT_EQ(VI_SUCCESS,
            vexa_QVGenericMultiFetchSelfAlloc(vi, "DevA/0,DevB/0,DevA/1", 5.0, 1000, 8, infos, h))
      << errorText();
  const int32_t* dims = static_cast<int32_t*>(*h);
  EXPECT_EQ(dims[0], 2);
  EXPECT_EQ(dims[1], 800);
  EXPECT_EQ(DSGetHandleSize(infos), 200U);
  EXPECT_EQ(static_cast<int32_t*>(*infos)[0], 3);
}

TEST_F(QVFetch, AFailingChildLeavesTheSizesOfWhatArrivedAndNoInformation) {
  digitizer.setStatus("DevB", "Fetch", static_cast<ViStatus>(0xBFFA4100));
  open();
  void** h = DSNewHClr(8);
  void** infos = DSNewHClr(8);
  EXPECT_EQ(static_cast<ViStatus>(0xBFFA4100),
            vexa_QVGenericMultiFetchSelfAlloc(vi, "DevA/0,DevB/0,DevA/1", 5.0, 1000, 8, infos, h));
  EXPECT_EQ(DSGetHandleSize(infos), 8U);
  EXPECT_EQ(static_cast<int32_t*>(*infos)[0], 0);
}

TEST_F(QVFetch, TwoWaveformsOnOneChannelAreRefusedWithDimensionZero) {
  open();
  ASSERT_EQ(VI_SUCCESS, vexa_SetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_NUM_RECORDS, 2));
  ASSERT_EQ(VI_SUCCESS, vexa_InitiateAcquisition(vi));
  void** h = DSNewHClr(16);
  static_cast<int32_t*>(*h)[0] = 9;
  unsigned char info[64] = {};
  EXPECT_EQ(kMultipleWaveforms, vexa_QVGenericFetchSelfAlloc(vi, "DevA/0", 5.0, 1000, 8, info, h));
  EXPECT_EQ(static_cast<int32_t*>(*h)[0], 0);
}

}  // namespace

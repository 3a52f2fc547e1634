// A program that polls one attribute, as the installed simulated digitizer serves it: no call log
// was asked for (this executable's own CTest entry sets VEXA_DEVICE_STANDIN_RECORD=0), so the
// heap in use stays where it was over many reads, on one instrument and through a session over
// two.
#include <gtest/gtest.h>

#include <cstddef>

#include "HeapInUse.h"
#include "vexa.h"

namespace unrecorded {

constexpr int kWarmUpReads = 1000;
// A sanitizer's build runs the multi-instrument frame over a hundred times slower; a tenth of the
// reads there still shows a log of some hundred bytes an entry.
constexpr int kReads = 100000;
constexpr int kSanitizedMultiReads = 10000;
// At most a few bytes per read, far below one log entry.
constexpr std::size_t kAllowedGrowth = 64 * 1024;

TEST(UnrecordedReads, PollingAnAttributeKeepsNothingPerCall) {
  const struct {
    const char* resource;
    const char* options;
    const char* channel;
    int reads;
  } cases[] = {
      {"Scope1", "", "0", kReads},
      {"DevA,DevB", "Simulate=1,DriverSetup=Model:3470", "DevA/0,DevB/0",
       testsupport::kSanitizedHeap ? kSanitizedMultiReads : kReads},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resource);
    ViSession vi = VI_NULL;
    ASSERT_EQ(VI_SUCCESS, vexa_InitWithOptions(c.resource, VI_FALSE, VI_FALSE, c.options, &vi));
    auto poll = [&](int reads) {
      int failures = 0;
      for (int i = 0; i < reads; ++i) {
        ViReal64 range = 0.0;
        failures += vexa_GetAttributeViReal64(vi, c.channel, VEXA_ATTR_VERTICAL_RANGE, &range) != 0;
      }
      return failures;
    };
    // Whatever the first reads set up once (caches, thread-local records) is not per call.
    EXPECT_EQ(0, poll(kWarmUpReads));
    const std::size_t before = testsupport::heapInUse();
    EXPECT_EQ(0, poll(c.reads));
    const std::size_t after = testsupport::heapInUse();
    EXPECT_LE(after, before + kAllowedGrowth)
        << (after - before) / c.reads << " bytes per read kept over " << c.reads << " reads";
    EXPECT_EQ(VI_SUCCESS, vexa_close(vi));
  }
}

}  // namespace unrecorded

// With the call-logging stand-in on, a configuration call on the simulated digitizer writes exactly
// the export frame's record of that call, under the session's resource name.
#include <gtest/gtest.h>

#include <cstdio>

#include "ConfigureVerticalRecord.h"
#include "SimulatedDevice.h"
#include "VigilLogFile.h"
#include "vexa.h"

namespace {

using vigiltest::logPath;

TEST(Trace, ConfigureVerticalOnScope1WritesTheFramesRecord) {
  ASSERT_FALSE(logPath().empty());
  ViSession vi = 0;
  ASSERT_EQ(vexa_InitWithOptions("Scope1", VI_FALSE, VI_FALSE, "", &vi), 0);
  std::remove(logPath().c_str());

  ASSERT_EQ(vexa_ConfigureVertical(vi, "0", 1.0, 0.0, 1, 1.0, VI_TRUE), 0);
  vigiltest::expectEntries(configureVerticalRecord("Scope1", vi));
  EXPECT_EQ(vexa_close(vi), 0);
}

}  // namespace

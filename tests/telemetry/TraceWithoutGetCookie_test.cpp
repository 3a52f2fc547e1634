// The call-logging library without VigilGetCookie: the mode is on, yet no call is traced.
#include <gtest/gtest.h>

#include "VigilLogFile.h"
#include "telemetry/IOTraceLinker.h"
#include "telemetry/TraceRecord.h"

TEST(TraceWithoutGetCookie, NoCallIsTraced) {
  vigiltest::clearLog();
  EXPECT_TRUE(iotracetools::traceGate().isEnabled());
  {
    iotracetools::TraceRecord trace(4, "vexa_ConfigureVertical");
    EXPECT_FALSE(trace.active());
    trace.beginParams(3, "dev");
    trace.endParams();
    EXPECT_FALSE(trace.beginReturns());
    trace.finish(0);
  }
  EXPECT_TRUE(vigiltest::logLines().empty());
}

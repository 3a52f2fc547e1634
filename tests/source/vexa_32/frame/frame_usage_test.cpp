// Usage events queued before the frame, through an injected usage-data client: once per export
// name or attribute value in the process, on the first session's logger, never for a handle that
// is not registered; and two threads queueing on one session.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "FrameFixture.h"
#include "telemetry/DelayLogger.h"
#include "vexa.h"

// Test double of the usage-data client (tests/telemetry).
#include "RecordingClient.h"

using namespace frametest;

namespace {

std::vector<std::string> logged(ceiptest::RecordingClient& client) {
  std::vector<std::string> out;
  for (const std::string& c : client.calls())
    if (c.rfind("log|", 0) == 0) out.push_back(c);
  return out;
}

// The cases use distinct export names and attribute identifiers: the loggers are process-wide.
TEST(UsageEvents, FunctionInvokedOnceOnTheFirstSession) {
  ceiptest::RecordingClient client;
  EXPECT_EQ(vexa_VedodUvuroSignalStart(77), kInvalidSession);  // no session: no event
  const ViSession first =
      registerSession(kLacking, "PXI1Slot21", new ceipdrivertools::DelayLogger(client));
  const ViSession second =
      registerSession(kRecording, "PXI1Slot22", new ceipdrivertools::DelayLogger(client));
  EXPECT_EQ(vexa_VedodUvuroSignalStart(first), kNotSupported);  // logged all the same
  EXPECT_EQ(vexa_VedodUvuroSignalStart(second), 0);
  EXPECT_EQ(vexa_VedodUvuroSignalStart(second), 0);
  EXPECT_EQ(vexa_VedodUvuroSignalStop(second), 0);  // logs nothing
  unregisterSession(second);
  unregisterSession(first);
  const std::vector<std::string> events = logged(client);
  ASSERT_EQ(events.size(), 1u) << ::testing::PrintToString(client.calls());
  EXPECT_NE(
      events[0].find(
          "DRIVER_FUNCTION_INVOKED|JSON.V1::{\"function_name\":\"vexa_VedodUvuroSignalStart\","
          "\"driver_api\":\"VEXA\"}"),
      std::string::npos)
      << events[0];
}

TEST(UsageEvents, AttributeSetOncePerValue) {
  ceiptest::RecordingClient client;
  const ViSession a =
      registerSession(kRecording, "PXI1Slot23", new ceipdrivertools::DelayLogger(client));
  const ViSession b =
      registerSession(kRecording, "PXI1Slot24", new ceipdrivertools::DelayLogger(client));
  EXPECT_EQ(vexa_SetAttributeViBoolean(a, "", 1150300, VI_TRUE), 0);
  EXPECT_EQ(vexa_SetAttributeViBoolean(a, "", 1150300, VI_TRUE), 0);
  EXPECT_EQ(vexa_SetAttributeViBoolean(b, "", 1150300, VI_TRUE), 0);
  EXPECT_EQ(vexa_SetAttributeViInt32(b, "", 1150001, 1), 0);  // not tracked
  unregisterSession(a);
  unregisterSession(b);
  std::vector<std::string> events = logged(client);
  ASSERT_EQ(events.size(), 1u) << ::testing::PrintToString(client.calls());
  EXPECT_NE(events[0].find(
                "DRIVER_ATTRIBUTE_SET|JSON.V1::{\"attribute_id\":1150300,\"attribute_value\":1,"
                "\"driver_api\":\"VEXA\"}"),
            std::string::npos)
      << events[0];

  ceiptest::RecordingClient second;
  const ViSession c =
      registerSession(kRecording, "PXI1Slot25", new ceipdrivertools::DelayLogger(second));
  EXPECT_EQ(vexa_SetAttributeViBoolean(c, "", 1150300, VI_FALSE), 0);
  EXPECT_EQ(vexa_SetAttributeViBoolean(c, "", 1150300, VI_TRUE), 0);
  unregisterSession(c);
  events = logged(second);
  ASSERT_EQ(events.size(), 1u) << ::testing::PrintToString(second.calls());
  EXPECT_NE(events[0].find("\"attribute_value\":0"), std::string::npos) << events[0];
}

TEST(UsageEventsConcurrency, TwoThreadsQueueOnOneSession) {
  ceiptest::RecordingClient client;
  const ViSession vi =
      registerSession(kRecording, "PXI1Slot26", new ceipdrivertools::DelayLogger(client));
  auto work = [vi](ViInt32 base) {
    for (int i = 0; i < 200; ++i) {
      vexa_SetAttributeViInt32(vi, "", 1150338, base + (i % 4));
      vexa_ImportAttributeConfigurationFile(vi, "file");
      vexa_Abort(vi);
    }
  };
  std::thread a(work, 0), b(work, 4);
  a.join();
  b.join();
  unregisterSession(vi);
  // Eight distinct values of the tracked identifier and one function name.
  EXPECT_EQ(logged(client).size(), 9u) << ::testing::PrintToString(logged(client));
}

}  // namespace

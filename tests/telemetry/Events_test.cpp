/*
 * Tests the usage-event pipeline: loggers build JSON.V1 documents and hand them to a
 * DelayLoggerInterface queue. DelayLogger holds the events until it is destroyed, then drives the
 * client through its checks, start, one call per event and stop. CollectingQueue shows what each
 * logger emits, and RecordingClient records each client call as a string. Most loggers remember
 * what they reported; the vexa:: getters return process-wide ones whose memory lasts for the whole
 * executable. HackyCEIPForDrivers wraps a client and, when destroyed, sleeps out the rest of a
 * delay after the last stop, with the clock and sleeper injectable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AllocationHook.h"
#include "RecordingClient.h"
#include "telemetry/DelayLogger.h"
#include "telemetry/HackyCEIPForDrivers.h"
#include "telemetry/Loggers.h"
#include "telemetry/UsageEventDocument.h"

namespace {

using ceipdrivertools::DelayLogger;
using ceiptest::RecordingClient;
using Calls = std::vector<std::string>;

// A queue that keeps what it is given, for the loggers' tests.
class CollectingQueue : public ceipdrivertools::DelayLoggerInterface {
 public:
  // Records each event as its name, a space and the JSON text.
  void log(const ceipdrivertools::UsageEventRecord& event, const char* json) noexcept override {
    events.push_back(std::string(event.name) + " " + json);
  }
  std::vector<std::string> events;
};

TEST(UsageEventDocument, PrefixThenOneObjectGrowingPastTheInlineBuffer) {
  {
    ceipdrivertools::UsageEventDocument d;
    // An empty document is the prefix followed by an empty object.
    EXPECT_STREQ(d.text(), "JSON.V1::{}");
    d.addString("a", "x\"y");
    // A null value leaves the member out entirely.
    d.addString("skipped", nullptr);
    d.addInt("n", -5);
    // Quotes inside values are escaped with a backslash, and integers are written without quotes.
    EXPECT_STREQ(d.text(), "JSON.V1::{\"a\":\"x\\\"y\",\"n\":-5}");
  }
  ceipdrivertools::UsageEventDocument big;
  std::string expected = "JSON.V1::{";
  // Forty members of about 22 characters each come to roughly 900 bytes, which forces the document
  // past its inline storage.
  for (int i = 0; i < 40; ++i) {
    std::string name = "member" + std::to_string(i);
    big.addString(name.c_str(), "0123456789");
    expected += (i ? "," : "") + ("\"" + name + "\":\"0123456789\"");
  }
  EXPECT_EQ(std::string(big.text()), expected + "}");
}

TEST(UsageEventDocument, MembersThatCannotGrowAreLeftOut) {
  // Every allocation fails while failing is alive, so the document has only its inline storage.
  auto failing = testsupport::AllocationHook::failingAfter(0);
  ceipdrivertools::UsageEventDocument d;
  d.addString("short", "fits");
  d.addString("long", std::string(200, 'x').c_str());
  // Once a member could not be added, later members are left out as well, even short ones.
  d.addString("after", "left out too");
  EXPECT_STREQ(d.text(), "JSON.V1::{\"short\":\"fits\"}");
}

TEST(VersionLogger, FirstEventIsTheDriverVersionOnce) {
  ceipdrivertools::VersionLogger logger;
  CollectingQueue first, second;
  logger.log(first);
  // The same logger sends nothing to a second queue: the version goes out once per logger.
  logger.log(second);
  ASSERT_EQ(first.events.size(), 1u);
  EXPECT_EQ(first.events[0],
            "DRIVER_PRODUCT_VERSION "
            "JSON.V1::{\"name\":\"libvexa.so.23.8.0\",\"version\":\"23.8.0f145\"}");
  EXPECT_TRUE(second.events.empty());
}

TEST(RuntimeEnvironmentLogger, OnceAndAgainAfterEachChange) {
  ceipdrivertools::VersionLogger version;
  ceipdrivertools::RuntimeEnvironmentLogger environment("VEXA");
  CollectingQueue first, second, third, fourth;
  // The first call sends the version and then the environment, so the environment is the second
  // event.
  ceipdrivertools::logDriverEnvironment(version, environment, first);
  ASSERT_EQ(first.events.size(), 2u);
  EXPECT_EQ(first.events[1],
            "RUNTIME_ENVIRONMENT JSON.V1::{\"runtime_environment\":\"unknown\","
            "\"runtime_environment_version\":\"unknown\",\"driver_api\":\"VEXA\"}");
  ceipdrivertools::logDriverEnvironment(version, environment, second);
  EXPECT_TRUE(second.events.empty());
  // Setting the values already reported is not a change and queues nothing.
  environment.setRuntimeEnvironment("unknown", "unknown");  // no change
  ceipdrivertools::logDriverEnvironment(version, environment, third);
  EXPECT_TRUE(third.events.empty());
  environment.setRuntimeEnvironment("Python", "3.11");
  // After a change only the environment event is sent again; the version stays reported.
  ceipdrivertools::logDriverEnvironment(version, environment, fourth);
  ASSERT_EQ(fourth.events.size(), 1u);
  EXPECT_NE(fourth.events[0].find("\"runtime_environment\":\"Python\","
                                  "\"runtime_environment_version\":\"3.11\""),
            std::string::npos);
}

TEST(InstrumentLogger, OncePerDistinctRecord) {
  ceipdrivertools::InstrumentLogger logger("VEXA");
  CollectingQueue q;
  // Each record combines model, serial and the two flags. (false, true) gives persistent
  // simulation, (false, false) not simulated and (true, true) volatile simulation.
  logger.log("5164", "0", false, true, q);
  logger.log("5164", "0", false, false, q);
  // A repeat of an earlier record is dropped, even after a different record came in between.
  logger.log("5164", "0", false, true, q);
  logger.log("5164", "0", false, false, q);
  logger.log("5164", "0", true, true, q);
  // A null model and serial leave those members out, and the call still counts as a new record.
  logger.log(nullptr, nullptr, false, false, q);
  ASSERT_EQ(q.events.size(), 4u);
  EXPECT_EQ(q.events[0],
            "INSTRUMENT_USED JSON.V1::{\"instrument_model_name\":\"5164\","
            "\"instrument_serial_number\":\"0\",\"instrument_simulation_type\":"
            "\"persistent_simulation\",\"driver_api\":\"VEXA\"}");
  EXPECT_NE(q.events[1].find("\"not_simulated\""), std::string::npos);
  EXPECT_NE(q.events[2].find("\"volatile_simulation\""), std::string::npos);
  EXPECT_EQ(q.events[3],
            "INSTRUMENT_USED JSON.V1::{\"instrument_simulation_type\":\"not_simulated\","
            "\"driver_api\":\"VEXA\"}");
}

TEST(FunctionLogger, OncePerNameTextByItsAddress) {
  // These are two separate arrays with equal text. Distinct objects have distinct addresses, so a
  // logger keyed on the address sees two names.
  static const char kName[] = "vexa_ExportAttributeConfigurationFile";
  static const char kSameText[] = "vexa_ExportAttributeConfigurationFile";
  ceipdrivertools::FunctionLogger logger("VEXA");
  CollectingQueue q;
  ceipdrivertools::logFunctionInvoked(kName, logger, q);
  ceipdrivertools::logFunctionInvoked(kName, logger, q);
  // The same text at a different address produces a second event.
  ceipdrivertools::logFunctionInvoked(kSameText, logger, q);
  ASSERT_EQ(q.events.size(), 2u);
  EXPECT_EQ(q.events[0],
            "DRIVER_FUNCTION_INVOKED JSON.V1::{\"function_name\":"
            "\"vexa_ExportAttributeConfigurationFile\",\"driver_api\":\"VEXA\"}");
}

TEST(DVLPluginLogger, EveryCall) {
  ceipdrivertools::DVLPluginLogger logger("VEXA");
  CollectingQueue q;
  // The plugin logger remembers nothing, so both identical calls produce events.
  logger.log("libvexa5164.so", q);
  logger.log("libvexa5164.so", q);
  ASSERT_EQ(q.events.size(), 2u);
  EXPECT_EQ(q.events[1],
            "DVL_PLUGIN JSON.V1::{\"dvl_plugin\":\"libvexa5164.so\",\"driver_api\":\"VEXA\"}");
}

TEST(AttributeLogger, TrackedIdentifiersAtMostEightValuesEach) {
  // This is the process-wide logger, so values reported here stay reported for the rest of the
  // executable.
  auto& logger = vexa::getAttributeLogger();
  CollectingQueue q;
  // Values 0 through 8 of one tracked identifier: the ninth value is past the limit of eight, so
  // only 8 events are sent.
  for (int v = 0; v < 9; ++v) ceipdrivertools::logAttributeSet(1150300, v, logger, q);
  EXPECT_EQ(q.events.size(), 8u);
  ceipdrivertools::logAttributeSet(1150300, 3, logger, q);  // already reported
  ceipdrivertools::logAttributeSet(1150300, 8, logger, q);  // over the limit
  ceipdrivertools::logAttributeSet(1250001, 1, logger, q);  // not tracked
  EXPECT_EQ(q.events.size(), 8u);
  // This identifier keeps its own count of values, so it still gets an event.
  ceipdrivertools::logAttributeSet(1150338, 1, logger, q);  // counted apart
  ASSERT_EQ(q.events.size(), 9u);
  EXPECT_EQ(q.events[0],
            "DRIVER_ATTRIBUTE_SET JSON.V1::{\"attribute_id\":1150300,\"attribute_value\":0,"
            "\"driver_api\":\"VEXA\"}");
}

TEST(QuiveraEnvironment, KindAndVersionDecoding) {
  struct Kind {
    bool runTime, full, bound, top;
    const char* text;
  } kinds[] = {
      {true, false, true, false, "Quivera Built Application w/ Run Time Engine"},
      {true, false, true, true, "Quivera Built Application w/ Run Time Engine"},
      {true, false, false, false, "Quivera Run Time Engine"},
      {true, false, false, true, "Quivera (unknown)"},
      {false, true, true, true, "Quivera Built Application w/ Full Featured Run Time Engine"},
      {false, true, false, false, "Quivera Full Featured Run Time Engine"},
      {false, false, false, true, "Quivera Editor"},
      {false, false, false, false, "Quivera (unknown)"},
      {true, true, false, false, "Quivera (unknown)"},
  };
  // The kind depends on all four flags together. Combinations outside the known ones, such as
  // run-time and full-featured both set, give the unknown text.
  for (const Kind& k : kinds)
    EXPECT_STREQ(
        ceipdrivertools::QuiveraEnvironmentGetter::kindText(k.runTime, k.full, k.bound, k.top),
        k.text);
  struct Version {
    uint32_t word;
    const char* text;
  } versions[] = {
      {0x23018005, "23.0.1f5"},  {0x23012123, "23.0.1d123"}, {0x19504000, "19.5.0a0"},
      {0x01016999, "1.0.1b999"}, {0x23011105, "unknown"},    {0x23010005, "unknown"},
  };
  // Words whose form is not accepted give "unknown" instead of a partly decoded version.
  for (const Version& v : versions)
    EXPECT_EQ(ceipdrivertools::QuiveraEnvironmentGetter::versionText(v.word), v.text)
        << std::hex << v.word;
}

// This executable defines no host functions: the texts stay at their starting values.
TEST(QuiveraEnvironment, WithoutTheHostFunctionsNothingIsKnown) {
  auto& getter = vexa::getQuiveraEnvironmentGetter();
  // Without the host functions, every answer stays at its starting text.
  EXPECT_EQ(getter.getEnvironmentKind(), "Quivera (unknown)");
  EXPECT_EQ(getter.getEnvironmentVersion(), "unknown");
}

// The exit wait, with an injected clock: the sleeper records what it is asked to wait.
int64_t fakeNow = 0;
std::vector<int64_t> waits;
int64_t fakeClock() { return fakeNow; }
void fakeSleep(int64_t ns) { waits.push_back(ns); }

TEST(HackyCEIPForDrivers, WaitsOutTheRestOfTheDelayAfterTheLastStop) {
  constexpr int64_t ms = 1000000;
  struct Case {
    const char* what;
    bool stopped;
    int64_t stopAt, exitAt, expectedWait;
  } cases[] = {
      {"never stopped", false, 0, 5 * ms, 0},
      {"exit 10 ms after", true, 1000 * ms, 1010 * ms, 15 * ms},
      {"exit 10.9 ms after", true, 1000 * ms, 1010 * ms + 900000, 15 * ms},
      {"exit 25 ms after", true, 1000 * ms, 1025 * ms, 0},
      {"exit 30 ms after", true, 1000 * ms, 1030 * ms, 0},
      {"clock went back", true, 1000 * ms, 900 * ms, 25 * ms},
  };
  for (const Case& c : cases) {
    waits.clear();
    RecordingClient inner;
    {
      // The delay is 25 ms with the fake clock and sleeper; any wait happens in the destructor at
      // the end of this block.
      ceipdrivertools::HackyCEIPForDrivers client(inner, 25, &fakeClock, &fakeSleep);
      fakeNow = c.stopAt;
      if (c.stopped) client.stop();
      fakeNow = c.exitAt;
    }
    // Traced: a stop at 1000 ms and exit at 1010 ms leave 25 − 10 = 15 ms to sleep. An exit at
    // 1010.9 ms also expects 15 ms, so elapsed time counts in whole milliseconds. At or past 25 ms
    // no sleep is called. A clock earlier than the stop gives the full 25 ms.
    if (c.expectedWait == 0) {
      EXPECT_TRUE(waits.empty()) << c.what;
    } else {
      ASSERT_EQ(waits.size(), 1u) << c.what;
      EXPECT_EQ(waits[0], c.expectedWait) << c.what;
    }
    if (c.stopped) {
      // The wrapper passes stop on to the inner client exactly once.
      EXPECT_EQ(inner.calls(), Calls{"stop"});
    }
  }
}

TEST(HackyCEIPForDrivers, RealClockWaitsUntil25MillisecondsAfterTheLastStop) {
  RecordingClient inner;
  // Measured from before the stop, so a late wake-up from the sleep cannot shorten the span.
  const int64_t beforeStop = ceipdrivertools::HackyCEIPForDrivers::monotonicNanoseconds();
  {
    ceipdrivertools::HackyCEIPForDrivers client(inner, 25);
    client.stop();
    // 10 ms pass here, so the destructor should sleep roughly the remaining 15 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const int64_t elapsed = ceipdrivertools::HackyCEIPForDrivers::monotonicNanoseconds() - beforeStop;
  EXPECT_GE(elapsed, 25 * 1000000);    // the destructor waited out the rest of the 25 ms
  EXPECT_LE(elapsed, 1000 * 1000000);  // and never unbounded
  // Forwarding is unchanged.
  RecordingClient other;
  // A client that was never stopped has nothing to wait out when it is destroyed.
  ceipdrivertools::HackyCEIPForDrivers client(other, 25);
  client.start();
  client.logUsageData("N", "J", "I");
  EXPECT_TRUE(client.isAvailable());
  EXPECT_EQ(other.calls(), (Calls{"start", "log|N|J|I", "isAvailable"}));
}

TEST(DelayLogger, FlushStartsLogsAndStopsInOneBurst) {
  RecordingClient client;
  {
    DelayLogger queue(client);
    queue.log(ceipdrivertools::events::kDvlPlugin, "JSON.V1::{\"a\":1}");
    queue.log(ceipdrivertools::events::kInstrumentUsed, nullptr);
    // Nothing reaches the client while events sit in the queue.
    EXPECT_TRUE(client.calls().empty());
  }
  // On destruction the queue checks availability, enabled state and initialization, starts the
  // client, logs each event with its identifier, and stops it. A null JSON is sent as empty text.
  EXPECT_EQ(client.calls(), (Calls{"isAvailable", "isEnabled", "isInitialized", "start",
                                   "log|DVL_PLUGIN|JSON.V1::{\"a\":1}|vexa.ev.5.plugin",
                                   "log|INSTRUMENT_USED||vexa.ev.3.instrument", "stop"}));
}

TEST(DelayLogger, ClientThatCannotStartStillGetsTheEvents) {
  struct Case {
    bool available, enabled, initialized;
  } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    RecordingClient client;
    client.available = c.available;
    client.enabled = c.enabled;
    client.initialized = c.initialized;
    {
      DelayLogger queue(client);
      queue.log(ceipdrivertools::events::kDvlPlugin, "x");
    }
    Calls calls = client.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "start"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "stop"), 0);
    // The events are still logged after the checks.
    EXPECT_EQ(calls.back(), "log|DVL_PLUGIN|x|vexa.ev.5.plugin");
  }
  RecordingClient client;
  { DelayLogger empty(client); }
  EXPECT_TRUE(client.calls().empty());
}

TEST(DelayLogger, OutOfMemoryDropsTheEventSilently) {
  RecordingClient client;
  {
    DelayLogger queue(client);
    {
      // The very first allocation fails, so the event is dropped without an exception.
      auto failing = testsupport::AllocationHook::failingAfter(0);
      queue.log(ceipdrivertools::events::kDvlPlugin, "dropped");
    }
    {
      auto failing = testsupport::AllocationHook::failingAfter(1);  // the copy, not the queue
      queue.log(ceipdrivertools::events::kDvlPlugin, "dropped too");
    }
    queue.log(ceipdrivertools::events::kDvlPlugin, "kept");
    // Only the last event, logged with normal allocation, is queued.
    EXPECT_EQ(queue.pendingCount(), 1u);
  }
  Calls calls = client.calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "log|DVL_PLUGIN|kept|vexa.ev.5.plugin"), 1);
  // Three checks, start, the one log and stop make six calls.
  EXPECT_EQ(calls.size(), 6u);
}

// Exports log to one session's queue from several threads at once.
TEST(DelayLogger, ConcurrentLogsAreAllKeptInOrderPerThread) {
  RecordingClient client;
  const int kThreads = 8, kEach = 500;
  {
    DelayLogger queue(client);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&queue, t] {
        for (int i = 0; i < kEach; ++i)
          queue.log(ceipdrivertools::events::kDvlPlugin,
                    (std::to_string(t) + ":" + std::to_string(i)).c_str());
      });
    for (auto& t : threads) t.join();
    // No event is lost when several threads log at once.
    EXPECT_EQ(queue.pendingCount(), static_cast<size_t>(kThreads * kEach));
  }
  std::vector<int> next(kThreads, 0);
  int logged = 0;
  for (const std::string& call : client.calls()) {
    if (call.rfind("log|", 0) != 0) continue;
    ++logged;
    std::string body = call.substr(std::string("log|DVL_PLUGIN|").size());
    int t = std::stoi(body.substr(0, body.find(':')));
    int i = std::stoi(body.substr(body.find(':') + 1));
    // Within each thread, indexes must arrive in the order that thread logged them, with none
    // skipped.
    EXPECT_EQ(i, next[t]++);
  }
  EXPECT_EQ(logged, kThreads * kEach);
}

}  // namespace

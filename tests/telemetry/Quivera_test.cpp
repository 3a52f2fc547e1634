// The graphical host's functions come from the host stand-in, linked so that they are among the
// process's global symbols, as they are inside the host. Its answers come from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "telemetry/Loggers.h"

namespace {

// Records each event as its name, a space and the JSON text.
class CollectingQueue : public ceipdrivertools::DelayLoggerInterface {
 public:
  void log(const ceipdrivertools::UsageEventRecord& event, const char* json) noexcept override {
    events.push_back(std::string(event.name) + " " + json);
  }
  std::vector<std::string> events;
};

void hostFlags(const char* runTime, const char* full, const char* bound, const char* top) {
  setenv("VEXA_QVHOST_RUN_TIME", runTime, 1);
  setenv("VEXA_QVHOST_FULL_FEATURE_RUN_TIME", full, 1);
  setenv("VEXA_QVHOST_BOUND_APP", bound, 1);
  setenv("VEXA_QVHOST_TOP_LEVEL", top, 1);
}

TEST(QuiveraHost, EnvironmentKindAndVersionComeFromTheHost) {
  auto& getter = vexa::getQuiveraEnvironmentGetter();
  hostFlags("0", "0", "0", "1");
  setenv("VEXA_QVHOST_EDITOR_VERSION", "0x23018005", 1);
  EXPECT_EQ(getter.getEnvironmentKind(), "Quivera Editor");
  EXPECT_EQ(getter.getEnvironmentVersion(), "23.0.1f5");
  hostFlags("1", "0", "1", "0");
  EXPECT_EQ(getter.getEnvironmentKind(), "Quivera Built Application w/ Run Time Engine");
  hostFlags("0", "1", "0", "0");
  EXPECT_EQ(getter.getEnvironmentKind(), "Quivera Full Featured Run Time Engine");
  hostFlags("1", "1", "1", "1");
  // All four flags set together is not a known combination.
  EXPECT_EQ(getter.getEnvironmentKind(), "Quivera (unknown)");
  setenv("VEXA_QVHOST_EDITOR_VERSION", "0x23011005", 1);
  // A word of this form gives "unknown" as the version.
  EXPECT_EQ(getter.getEnvironmentVersion(), "unknown");

  // A host without an application handle answers 0 to every query.
  ceipdrivertools::QuiveraEnvironmentGetter detached(nullptr);
  EXPECT_EQ(detached.getEnvironmentKind(), "Quivera (unknown)");
  EXPECT_EQ(detached.getEnvironmentVersion(), "unknown");
}

TEST(QuiveraHost, GraphicalHostOpeningReportsTheHostEnvironment) {
  hostFlags("1", "0", "1", "0");
  setenv("VEXA_QVHOST_EDITOR_VERSION", "0x23018005", 1);
  ceipdrivertools::VersionLogger version;
  ceipdrivertools::RuntimeEnvironmentLogger environment("VEXA");
  CollectingQueue q;
  // With flags describing a built application, the environment event carries the host's kind and
  // version after the version event.
  ceipdrivertools::logDriverEnvironmentFromQuivera(vexa::getQuiveraEnvironmentGetter(), version,
                                                   environment, q);
  ASSERT_EQ(q.events.size(), 2u);
  EXPECT_EQ(q.events[1],
            "RUNTIME_ENVIRONMENT JSON.V1::{\"runtime_environment\":\"Quivera Built Application "
            "w/ Run Time Engine\",\"runtime_environment_version\":\"23.0.1f5\","
            "\"driver_api\":\"VEXA\"}");
  // The same environment again is not news.
  CollectingQueue again;
  ceipdrivertools::logDriverEnvironmentFromQuivera(vexa::getQuiveraEnvironmentGetter(), version,
                                                   environment, again);
  // The logger remembers the values it reported and sends nothing when they are the same.
  EXPECT_TRUE(again.events.empty());
}

}  // namespace

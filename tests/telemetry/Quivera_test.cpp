// The graphical host's functions defined on the main program (this executable exports its
// symbols, as the host does), answering what the test sets.
#include <gtest/gtest.h>

#include <cstdint>

#include "RecordingClient.h"
#include "telemetry/Loggers.h"

namespace {
int32_t topLevel = 0, boundApp = 0, runTime = 0, fullRunTime = 0;
uint32_t editorVersion = 0;
int appToken = 0;
void* seenApp = nullptr;
}  // namespace

extern "C" {
__attribute__((visibility("default"))) void* MGApp(void) { return &appToken; }
__attribute__((visibility("default"))) int32_t MGGetIsTopLevel(void* app) {
  seenApp = app;
  return topLevel;
}
__attribute__((visibility("default"))) int32_t MGGetIsBoundApp(void*) { return boundApp; }
__attribute__((visibility("default"))) int32_t MGGetIsRunTime(void*) { return runTime; }
__attribute__((visibility("default"))) int32_t MGGetIsFullFeatureRunTime(void*) {
  return fullRunTime;
}
__attribute__((visibility("default"))) uint32_t MGGetAppEditorVersion(void*) {
  return editorVersion;
}
}

namespace {

class CollectingQueue : public ceipdrivertools::DelayLoggerInterface {
 public:
  void log(const ceipdrivertools::UsageEventRecord& event, const char* json) noexcept override {
    events.push_back(std::string(event.name) + " " + json);
  }
  std::vector<std::string> events;
};

TEST(QuiveraHost, EditorEnvironmentIsReportedFromTheHost) {
  topLevel = 1;
  editorVersion = 0x23018005;
  auto& getter = vexa::getQuiveraEnvironmentGetter();
  EXPECT_EQ(getter.getEnvironmentKind(), "Quivera Editor");
  EXPECT_EQ(seenApp, &appToken);
  EXPECT_EQ(getter.getEnvironmentVersion(), "23.0.1f5");
  runTime = 1;
  boundApp = 1;
  EXPECT_EQ(getter.getEnvironmentKind(), "Quivera Built Application w/ Run Time Engine");

  ceipdrivertools::VersionLogger version;
  ceipdrivertools::RuntimeEnvironmentLogger environment("VEXA");
  CollectingQueue q;
  ceipdrivertools::logDriverEnvironmentFromQuivera(getter, version, environment, q);
  ASSERT_EQ(q.events.size(), 2u);
  EXPECT_EQ(q.events[1],
            "RUNTIME_ENVIRONMENT JSON.V1::{\"runtime_environment\":\"Quivera Built Application "
            "w/ Run Time Engine\",\"runtime_environment_version\":\"23.0.1f5\","
            "\"driver_api\":\"VEXA\"}");
}

}  // namespace

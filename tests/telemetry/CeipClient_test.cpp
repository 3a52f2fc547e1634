// The process-wide usage-data client over one core stand-in variant (CEIP_CASE), in a private
// mount namespace with empty /opt and /var/local: one configuration per process.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "telemetry/CeipImpl.h"
#include "telemetry/HackyCEIPForDrivers.h"
#include "telemetry/Loggers.h"

namespace {

using Lines = std::vector<std::string>;

struct Case {
  const char* name;
  const char* variant;  // null: no core file
  bool toggleOff;
  bool bound;
  bool engagements;
};

// CEIP_CASE selects one entry. Each process runs exactly one, because the client is built once per
// process from what is on disk at that moment.
const Case kCases[] = {
    {"off", "v3api1", true, false, false},
    {"absent", nullptr, false, false, false},
    {"v3api1", "v3api1", false, true, true},
    {"v2api1", "v2api1", false, false, false},
    {"v2api2", "v2api2", false, true, true},
    {"localizedboth", "localizedboth", false, true, true},
    {"localizedone", "localizedone", false, false, false},
    {"noengagement", "noengagement", false, true, false},
};

const char* const kCore = "/opt/zu-ceip/zuceipcore.so";

Lines coreLog() {
  Lines lines;
  // If the log file does not exist, the stream fails and the result is empty, which the off and
  // absent cases rely on.
  std::ifstream in(std::getenv("ZUCEIP_STANDIN_LOG"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the burst: start, events, stop.
Lines burst(const Lines& all) {
  Lines lines;
  for (const std::string& l : all)
    if (l.rfind("Start|", 0) == 0 || l.rfind("LogUsageData|", 0) == 0 || l == "Stop")
      lines.push_back(l);
  return lines;
}

bool coreLoaded() {
  // RTLD_NOLOAD only finds a library that is already loaded and never loads one; the dlclose
  // balances the reference this lookup took.
  void* handle = dlopen(kCore, RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

const Case& currentCase() {
  const char* which = std::getenv("CEIP_CASE");
  for (const Case& c : kCases)
    if (which && std::strcmp(c.name, which) == 0) return c;
  ADD_FAILURE() << "unknown CEIP_CASE";
  // There is no Case to return, so the process stops here instead of running with a wrong
  // configuration.
  std::abort();
}

TEST(CeipClient, SessionBurstThroughTheProcessWideClient) {
  const Case& c = currentCase();
  std::remove(std::getenv("ZUCEIP_STANDIN_LOG"));
  // The core file and the settings must be in place before the first getCeipClient call, which
  // fixes the configuration for the process.
  if (c.variant) {
    mkdir("/opt/zu-ceip", 0755);
    std::filesystem::copy_file(
        std::string(std::getenv("CEIP_STANDIN_DIR")) + "/" + c.variant + "/zuceipcore.so", kCore);
  }
  if (c.toggleOff) {
    std::filesystem::create_directories("/var/local/ambrel/systemsettings");
    std::ofstream("/var/local/ambrel/systemsettings/vexa_features.ini")
        << "[vexaCEIP]\nValue=False\n";
  }

  zuceip_client_interface::CeipInterface& client = vexa::getCeipClient();
  // Two calls return the same object, showing the client is process-wide.
  EXPECT_EQ(&client, &vexa::getCeipClient());
  if (c.toggleOff) {
    EXPECT_NE(dynamic_cast<zuceip_client_interface::NoopCeip*>(&client), nullptr);
  } else {
    EXPECT_NE(dynamic_cast<ceipdrivertools::HackyCEIPForDrivers*>(&client), nullptr);
  }

  {
    // DelayLogger sends its events when it goes out of scope, so the burst appears in the log only
    // after this block.
    ceipdrivertools::DelayLogger queue(client);
    ceipdrivertools::logDriverEnvironment(vexa::getVersionLogger(),
                                          vexa::getRuntimeEnvironmentLogger(), queue);
    // Both the version and the environment events are queued whatever kind of client is
    // underneath.
    EXPECT_EQ(queue.pendingCount(), 2u);
  }
  Lines all = coreLog();
  if (c.bound) {
    EXPECT_EQ(burst(all),
              (Lines{"Start|VEXA||0|0",
                     "LogUsageData|DRIVER_PRODUCT_VERSION|JSON.V1::{\"name\":\"libvexa.so.23.8.0\","
                     "\"version\":\"23.8.0f145\"}|vexa.ev.1.version|0|0",
                     "LogUsageData|RUNTIME_ENVIRONMENT|JSON.V1::{\"runtime_environment\":"
                     "\"unknown\",\"runtime_environment_version\":\"unknown\",\"driver_api\":"
                     "\"VEXA\"}|vexa.ev.2.runtime|0|0",
                     "Stop"}));
  } else {
    EXPECT_TRUE(burst(all).empty());
  }
  // The core is opened only by a client that may use it, and only when its file exists.
  EXPECT_EQ(coreLoaded(), c.variant != nullptr && !c.toggleOff);
  if (c.toggleOff || !c.variant) {
    EXPECT_TRUE(all.empty());
  }

  // A second queue in the same process: neither event is due again, so nothing is called.
  {
    ceipdrivertools::DelayLogger second(client);
    ceipdrivertools::logDriverEnvironment(vexa::getVersionLogger(),
                                          vexa::getRuntimeEnvironmentLogger(), second);
    // The process-wide version and environment loggers have already reported, so nothing is
    // queued.
    EXPECT_EQ(second.pendingCount(), 0u);
  }
  // An empty queue makes no call on the client, so the log is unchanged.
  EXPECT_EQ(coreLog(), all);

  EXPECT_EQ(client.isAvailable(), c.variant != nullptr && !c.toggleOff);
  EXPECT_EQ(client.areEngagementsEnabled(), c.engagements);
  client.setCount("runs", 3);
  Lines after = coreLog();
  // setCount reaches the core only in the bound cases.
  EXPECT_EQ(std::count(after.begin(), after.end(), "SetCount|runs|3"), c.bound ? 1 : 0);
}

}  // namespace

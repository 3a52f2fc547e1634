// The plug-in resolver over the system-configuration stand-in and a device file: lists, debug
// sessions, simulated models, real devices, the remote test and the usage events it queues.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/StatusCodes.h"
#include "source/vexa_32/plugins/PluginResolver.h"
#include "source/vexa_32/startup/LibraryStartup.h"
#include "sysapicpp/framework/HResultException.h"
#include "zusysapi_standin.h"

namespace {

// Turns a status written in hex into the int32_t that exceptions carry. For example, 0xBFFF0011
// becomes a negative value.
constexpr int32_t code(uint32_t value) { return static_cast<int32_t>(value); }

// Supplies only a resource name and a simulation flag. The option string and driver setup are
// always empty and the name is never logical, so driver-setup tags come only from the parser
// passed alongside.
class FakeInfo : public miivi::OptionStringInformationInterface {
 public:
  FakeInfo(std::string name, bool simulated) : name_(std::move(name)), simulated_(simulated) {}
  const std::string& getResourceName() const override { return name_; }
  const std::string& getOptionString() const override { return options_; }
  bool isLogicalName() const override { return false; }
  bool isSimulated() const override { return simulated_; }
  std::string getDriverSetup() const override { return ""; }

 private:
  std::string name_;
  std::string options_;
  bool simulated_;
};

// Keeps every queued event.
class RecordingQueue : public ceipdrivertools::DelayLoggerInterface {
 public:
  // Keeps the event name and JSON in arrival order. A null JSON is kept as an empty string.
  void log(const ceipdrivertools::UsageEventRecord& event, const char* json) noexcept override {
    events.emplace_back(event.name, json ? json : "");
  }
  std::vector<std::pair<std::string, std::string>> events;
};

// The JSON of an INSTRUMENT_USED event. For example, instrumentUsed("PXI-3470", "0",
// "volatile_simulation") names that model with serial "0" and that simulation type.
std::string instrumentUsed(const char* model, const char* serial, const char* type) {
  return std::string("JSON.V1::{\"instrument_model_name\":\"") + model +
         "\",\"instrument_serial_number\":\"" + serial + "\",\"instrument_simulation_type\":\"" +
         type + "\",\"driver_api\":\"VEXA\"}";
}

// One ordered_data entry as it appears inside an error JSON, matched by find in the failure
// checks.
std::string usage(const char* key, const std::string& value) {
  return std::string("{\"type\":\"usage\",\"usage\":\"") + key + "\",\"value\":\"" + value +
         "\",\"value_type\":\"string\"}";
}

struct Failure {
  int32_t code = 0;
  std::string json;
};

// One framework for the whole process, as in the product: the loader never frees it.
misysapiaccessor::SysAPIFrameworkLoader& loader() {
  // Built on the first call and shared by every fixture, so each SetUp gets its framework from the
  // same loader.
  static misysapiaccessor::SysAPIFrameworkLoader instance(vexa::getExpertNames());
  return instance;
}

class ResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the configuration library's counters and settings before each test.
    zusysStandin_reset();
    const char* dir = std::getenv("TMPDIR");
    // Uses TMPDIR when it is set and non-empty, otherwise /tmp. mkstemp replaces the XXXXXX in
    // place, which path_.data() allows.
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/vexa_resolver_XXXXXX";
    const int fd = mkstemp(path_.data());
    ASSERT_GE(fd, 0);
    // Only the path is needed; the device file is rewritten through a stream below.
    close(fd);
    zusysStandin_setDeviceFile(path_.c_str());
    // DevA to DevD share an identifier family and differ in debugSession settings. DevU's
    // identifier is not in the model table, DevN has a null serial, Twin1 and Twin2 answer to one
    // alias, and lookups of Broken fail with an HRESULT.
    devices(R"({"devices": [
      {"name": "DevA", "present": 1, "productId": "0x7A3B", "serial": "SA", "debugSession": [true, 1, true]},
      {"name": "DevB", "present": 1, "productId": "0x7A3E", "serial": "SB", "debugSession": [true, 1, true]},
      {"name": "DevC", "present": 1, "productId": "0x7A3B", "serial": "SC", "debugSession": [true, 0, true]},
      {"name": "DevD", "present": 1, "productId": "0x7A3B", "serial": "SD", "debugSession": [false, 0, false]},
      {"name": "DevU", "present": 1, "productId": "0x1234", "serial": "SU"},
      {"name": "DevN", "present": 1, "productId": "0x7A00", "serial": null},
      {"name": "Twin1", "aliases": ["twins"], "present": 1, "productId": "0x7A00", "serial": "T1"},
      {"name": "Twin2", "aliases": ["twins"], "present": 1, "productId": "0x7A00", "serial": "T2"},
      {"name": "Broken", "present": 1, "failures": [{"tag": "0x1005000", "hresult": "0x80004005"}]}]})");
    framework_ = loader().getFramework();
    resolver_ = std::make_unique<vexa::PluginResolver>(logger_, framework_);
  }
  // The resolver is released before its device file is removed.
  void TearDown() override {
    resolver_.reset();
    std::remove(path_.c_str());
    zusysStandin_reset();
  }

  void devices(const char* json) {
    // Truncates and rewrites the whole file. The stream closes at scope end, so the text is on
    // disk before any lookup.
    std::ofstream out(path_, std::ios::trunc);
    out << json;
  }

  // Builds a fresh info and parser for each call. By default it has no server flag and allows
  // remote, and usage events go to queue_.
  vexaPlugins::PluginKey resolve(const std::string& name, bool simulated, const char* driverSetup,
                                 bool slaveServer = false, bool allowRemote = true) {
    FakeInfo info(name, simulated);
    vexa::DuvidDriverSetupParser setup;
    setup.setDriverSetup(driverSetup);
    return resolver_->resolve(info, setup, slaveServer, allowRemote, &queue_);
  }

  // Returns the code and JSON of a thrown zuerr::Exception, with a null JSON read as empty.
  // Records a failure when nothing is thrown. Other exception types such as HResultException
  // propagate.
  Failure failure(const std::string& name, bool simulated, const char* driverSetup,
                  bool slaveServer = false, bool allowRemote = true) {
    try {
      resolve(name, simulated, driverSetup, slaveServer, allowRemote);
    } catch (const zuerr::Exception& e) {
      return {e.status.code, e.status.json ? e.status.json : ""};
    }
    ADD_FAILURE() << "no status raised for " << name;
    return {};
  }

  // Keeps only INSTRUMENT_USED events, in queue order.
  std::vector<std::string> instrumentEvents() const {
    std::vector<std::string> out;
    for (const auto& event : queue_.events)
      if (event.first == "INSTRUMENT_USED") out.push_back(event.second);
    return out;
  }

  std::string path_;
  misysapiaccessor::FrameworkHandle* framework_ = nullptr;
  ceipdrivertools::InstrumentLogger logger_;
  RecordingQueue queue_;
  std::unique_ptr<vexa::PluginResolver> resolver_;
};

TEST_F(ResolverTest, SearchTargetIsTheLocalSystemAndTheExpertList) {
  // Key 7 is the gRPC row of the plug-in table.
  EXPECT_EQ(resolver_->getSearchTarget(), std::string("//localhost/") + vexa::getExpertNames());
  EXPECT_EQ(resolver_->getGrpcPluginKey(), 7);
  EXPECT_EQ(vexa::remoteCapableDebugSessionSettings, 0x010101u);
}

TEST_F(ResolverTest, ListsSettleByFlagsBeforeAnyLookup) {
  // Each list below is settled by its flags alone: the search count does not move, even for the
  // unconfigured DevX and DevY. Non-simulated with DebugSession:1 gives 1, and simulated gives 2
  // whatever the tags.
  struct Case {
    const char* name;
    bool simulated;
    const char* driverSetup;
    bool allowRemote;
    vexaPlugins::PluginKey key;
  } cases[] = {
      {"DevA,DevB", false, "DebugSession:1", true, 1},
      {"DevX,DevY", false, "DebugSession:1", true, 1},
      {"DevX,DevY", true, "", true, 2},
      {"DevX, DevY", true, "DebugSession:1", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t searches = zusysStandin_searchCount();
    EXPECT_EQ(resolve(c.name, c.simulated, c.driverSetup, false, c.allowRemote), c.key);
    EXPECT_EQ(zusysStandin_searchCount(), searches);
  }
  EXPECT_TRUE(queue_.events.empty());
}

TEST_F(ResolverTest, ListItemsAreCheckedBeforeAnyLookup) {
  // An empty item anywhere fails before any search.
  for (const char* name : {"DevA,,DevB", "DevA,DevB,", ",DevA"}) {
    SCOPED_TRACE(name);
    const uint32_t searches = zusysStandin_searchCount();
    EXPECT_EQ(failure(name, true, "DebugSession:1").code, code(0xBFFA9085));
    EXPECT_EQ(zusysStandin_searchCount(), searches);
  }
  // Outer spaces are trimmed, but a space inside a name is an invalid character.
  EXPECT_EQ(failure("DevA,Dev B", false, "").code, zumxl::kErrorInvalidCharInString);
}

TEST_F(ResolverTest, ListOfConfiguredDevicesGoesRemoteOnlyWhenAllowedAndNoServer) {
  EXPECT_EQ(resolve("DevA,DevB", false, ""), 1);
  EXPECT_EQ(resolve(" DevA , DevB ", false, ""), 1);  // items are trimmed
  // A server flag, or remote not allowed, turns the same list to key 2.
  EXPECT_EQ(resolve("DevA,DevB", false, "", true, true), 2);
  EXPECT_EQ(resolve("DevA,DevB", false, "", false, false), 2);
  // Under the default flags DevD,DevD gives 2 where DevA,DevB gives 1, so the listed devices' own
  // settings also count.
  EXPECT_EQ(resolve("DevD,DevD", false, ""), 2);
  EXPECT_TRUE(queue_.events.empty());  // a list reports no instrument
}

TEST_F(ResolverTest, ListFailures) {
  const Failure missing = failure("DevA,DevX", false, "");
  EXPECT_EQ(missing.code, code(0xBFFF0011));
  EXPECT_NE(missing.json.find("\"error_constant\":\"((-2147483647L-1)+0x3FFF0011L)\""),
            std::string::npos);
  EXPECT_NE(missing.json.find("\"line\":134"), std::string::npos);
  EXPECT_NE(missing.json.find(usage("kUsageTypeInvalidIdentifier", "DevA,DevX")),
            std::string::npos);
  EXPECT_NE(missing.json.find("\"translator\":\"mxlator_vexa\""), std::string::npos);

  // Several devices under one name count as not configured inside a list.
  EXPECT_EQ(failure("DevA,twins", false, "").code, code(0xBFFF0011));

  const Failure differ = failure("DevA,DevC", false, "");
  // Both devices of the list come back as kUsageTypeDevice entries, one for each.
  EXPECT_EQ(differ.code, code(0xBFFA8BF0));
  EXPECT_NE(differ.json.find(usage("kUsageTypeDevice", "DevA")), std::string::npos);
  EXPECT_NE(differ.json.find(usage("kUsageTypeDevice", "DevC")), std::string::npos);
  // The remote test runs whatever the flags say, so it fails with a server flag too.
  EXPECT_EQ(failure("DevA,DevC", false, "", true, false).code, code(0xBFFA8BF0));
}

TEST_F(ResolverTest, SimulatedModels) {
  struct Case {
    const char* name;
    const char* driverSetup;
    vexaPlugins::PluginKey key;
    const char* event;  // INSTRUMENT_USED expected, or null
  } cases[] = {
      {"DevX", "Model:3470", 3, nullptr},
      {"DevX", "Model:3470;BoardType:PXIe", 3, nullptr},
      {"DevX", "Model:3620R (4CH);BoardType:PXIe", 4, nullptr},
      {"", "", 3, nullptr},
      {"DevZ", "", 3, nullptr},
      {"DevA", "", 4, nullptr},
  };
  // Events are cleared before each case, and expected[i] is matched to cases[i]. An empty entry
  // means no INSTRUMENT_USED event, because the process has already reported that model row.
  const std::string expected[] = {
      instrumentUsed("PXI-3470", "0", "volatile_simulation"),
      instrumentUsed("PXIe-3470", "0", "volatile_simulation"),
      instrumentUsed("PXIe-3620R (4CH)", "0", "volatile_simulation"),
      "",  // row 0 again: reported once per process
      instrumentUsed("PXIe-3470", "0", "persistent_simulation"),
      instrumentUsed("PXIe-3620R (4CH)", "0", "persistent_simulation"),
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE(cases[i].name + std::string(" ") + cases[i].driverSetup);
    queue_.events.clear();
    EXPECT_EQ(resolve(cases[i].name, true, cases[i].driverSetup), cases[i].key);
    if (expected[i].empty())
      EXPECT_TRUE(instrumentEvents().empty());
    else
      EXPECT_EQ(instrumentEvents(), std::vector<std::string>{expected[i]});
  }
}

TEST_F(ResolverTest, SimulatedSessionIgnoresDebugAndServerTags) {
  const uint32_t searches = zusysStandin_searchCount();
  // With a Model tag, even an existing name triggers no search, and the DebugSession and server
  // flags change nothing.
  EXPECT_EQ(resolve("DevA", true, "Model:3470;DebugSession:1", true), 3);
  EXPECT_EQ(zusysStandin_searchCount(), searches);
  // Looked up in configuration: the simulation flag wins over a device set up for remote use.
  EXPECT_EQ(resolve("DevA", true, ""), 4);
  EXPECT_EQ(resolve("DevA", true, "DebugSession:1"), 1);
}

TEST_F(ResolverTest, SimulatedFailures) {
  for (const char* setup : {"Model:3410", "BoardType:PXIe", "Model:9999;BoardType:PXI"}) {
    SCOPED_TRACE(setup);
    const Failure f = failure("DevX", true, setup);
    EXPECT_EQ(f.code, code(0xBFFA402F));
    EXPECT_NE(f.json.find("\"line\":162"), std::string::npos);
    EXPECT_NE(f.json.find("\"error_constant\":\"((((-2147483647L-1) + 0x3FFA0000L) + 0x4000) + "
                          "47L)\""),
              std::string::npos);
  }
  // The device was reported before its key was known: identifier 0 has no name, and is reported
  // once.
  EXPECT_EQ(instrumentEvents(),
            std::vector<std::string>{instrumentUsed("", "0", "volatile_simulation")});
  const Failure names = failure("", true, "ResourceName:a&ResourceName:b");
  EXPECT_EQ(names.code, code(0xBFFF0011));
  EXPECT_NE(names.json.find("\"line\":352"), std::string::npos);
  EXPECT_EQ(names.json.find("\"usage\""), std::string::npos);
  EXPECT_EQ(resolve("", true, "ResourceName:a;Model:3470"), 3);
}

TEST_F(ResolverTest, RealDevices) {
  struct Case {
    const char* name;
    const char* driverSetup;
    bool slaveServer;
    bool allowRemote;
    vexaPlugins::PluginKey key;
  } cases[] = {
      {"DevA", "", false, true, 1},               // remote-capable
      {"DevA", "", true, true, 4},                // a server serves it itself
      {"DevA", "DebugSession:1", true, true, 4},  // the server flag is tested first
      {"DevD", "DebugSession:1", false, true, 1},
      {"DevD", "DebugSession:1", false, false, 4},
      {"DevC", "", false, true, 4},
      {"DevB", "", false, true, 1},
      {"DevU", "", false, true, 0},  // identifier unknown to the model table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.driverSetup + " " + std::to_string(c.slaveServer) +
                 std::to_string(c.allowRemote));
    // Eight resolutions give four events. The later DevA and DevD cases add none, and DevB adds
    // none.
    EXPECT_EQ(resolve(c.name, false, c.driverSetup, c.slaveServer, c.allowRemote), c.key);
  }
  EXPECT_EQ(instrumentEvents(),
            (std::vector<std::string>{instrumentUsed("PXIe-3620R (4CH)", "SA", "not_simulated"),
                                      instrumentUsed("PXIe-3620R (4CH)", "SD", "not_simulated"),
                                      instrumentUsed("PXIe-3620R (4CH)", "SC", "not_simulated"),
                                      instrumentUsed("", "SU", "not_simulated")}));
  queue_.events.clear();
  // A null serial is reported as an empty string.
  EXPECT_EQ(resolve("DevN", false, ""), 3);
  EXPECT_EQ(instrumentEvents(),
            std::vector<std::string>{instrumentUsed("PXI-3470", "", "not_simulated")});
}

TEST_F(ResolverTest, RemoteTestRunsEvenWhenRemoteIsNotAllowed) {
  uint32_t searches = zusysStandin_searchCount();
  // With remote not allowed, DevA still costs more than one search, because the remote test still
  // runs.
  EXPECT_EQ(resolve("DevA", false, "", false, false), 4);
  EXPECT_GT(zusysStandin_searchCount(), searches + 1);
  searches = zusysStandin_searchCount();
  // The server flag settles the key after a single search.
  EXPECT_EQ(resolve("DevA", false, "", true, true), 4);
  EXPECT_EQ(zusysStandin_searchCount(), searches + 1);  // the server flag settles it first
}

TEST_F(ResolverTest, RealDeviceFailures) {
  const Failure empty = failure("", false, "");
  EXPECT_EQ(empty.code, code(0xBFFF0011));
  EXPECT_NE(empty.json.find("\"line\":293"), std::string::npos);
  EXPECT_NE(empty.json.find(usage("kUsageTypeInvalidIdentifier", "")), std::string::npos);

  const Failure unknown = failure("DevX", false, "DebugSession:1");
  EXPECT_EQ(unknown.code, code(0xBFFF0011));
  EXPECT_NE(unknown.json.find(usage("kUsageTypeInvalidIdentifier", "DevX")), std::string::npos);

  // An alias naming two devices fails with its own code, simulated or not.
  EXPECT_EQ(failure("twins", false, "").code, code(0xBFFA9175));
  EXPECT_EQ(failure("twins", true, "").code, code(0xBFFA9175));

  FakeInfo info("Broken", false);
  vexa::DuvidDriverSetupParser setup;
  // The HRESULT from the lookup passes through unwrapped, and no event is queued for Broken.
  EXPECT_THROW(resolver_->resolve(info, setup, false, true, &queue_), sysapicpp::HResultException);
  EXPECT_TRUE(queue_.events.empty());
}

TEST_F(ResolverTest, BadDriverSetupTagsAreTheParsersFailures) {
  FakeInfo info("DevA", false);
  vexa::DuvidDriverSetupParser setup;
  // A DebugSession value that is not a number makes resolve throw.
  setup.setDriverSetup("DebugSession:maybe");
  EXPECT_THROW(resolver_->resolve(info, setup, false, true, &queue_), zuerr::Exception);
  setup.setDriverSetup("SlaveServer:2");
  // A SlaveServer value outside 0 and 1 makes resolveForResource throw.
  EXPECT_THROW(resolver_->resolveForResource(info, setup, true, &queue_), zuerr::Exception);
}

TEST_F(ResolverTest, ResolveForResourceReadsTheServerTag) {
  FakeInfo info("DevA", false);
  vexa::DuvidDriverSetupParser setup;
  // resolveForResource takes the server flag from the SlaveServer tag. With no tag DevA gives 1,
  // and SlaveServer:1 gives 4.
  EXPECT_EQ(resolver_->resolveForResource(info, setup, true, &queue_), 1);
  setup.setDriverSetup("SlaveServer:1");
  EXPECT_EQ(resolver_->resolveForResource(info, setup, true, &queue_), 4);
  setup.setDriverSetup("DebugSession:1");
  EXPECT_EQ(resolver_->resolveForResource(info, setup, false, &queue_), 4);
}

TEST_F(ResolverTest, NoUsageQueueQueuesNothing) {
  FakeInfo info("DevA", false);
  vexa::DuvidDriverSetupParser setup;
  // A null queue is accepted and the key is still returned.
  EXPECT_EQ(resolver_->resolve(info, setup, true, true, nullptr), 4);
}

TEST_F(ResolverTest, BagsAndRetrieversDoNotOutliveTheCall) {
  // Objects the lookups create are counted as live, so an equal count after these successes and
  // failures shows each was released.
  const int64_t live = zusysStandin_liveObjects();
  resolve("DevA", false, "");
  resolve("DevA,DevB", false, "");
  failure("DevA,DevX", false, "");
  failure("DevX", false, "");
  EXPECT_EQ(zusysStandin_liveObjects(), live);
}

// The process-wide resolver: a failed framework instantiation is thrown, and the next call builds
// it. The only test of this executable that touches the process-wide resolver.
TEST(ProcessResolver, FailedInstantiationIsTriedAgain) {
  zusysStandin_reset();
  // Makes exactly one framework instantiation fail with this HRESULT.
  zusysStandin_failInstantiations(code(0x80004005), 1);
  // The failure is thrown to the caller and no resolver is kept, so the next call tries again.
  EXPECT_THROW(vexa::getPluginResolver(), sysapicpp::HResultException);
  vexa::PluginResolverInterface& resolver = vexa::getPluginResolver();
  // Once built, the same resolver is returned on every call.
  EXPECT_EQ(&resolver, &vexa::getPluginResolver());
  EXPECT_EQ(zusysStandin_instantiationCount(), 1u);
  EXPECT_EQ(resolver.getGrpcPluginKey(), 7);
}

}  // namespace

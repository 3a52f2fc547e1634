// Device lookup through the real stand-in library: the framework loader, the retriever's rules
// for no, one and several matches, the typed reads of a found device and the debug-session check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/lexical_cast.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "miSysAPIAccessor/getDebugSessionSettings/getDebugSessionSettings.h"
#include "miSysAPIAccessor/sysAPIFrameworkLoader/SysAPIFrameworkLoader.h"
#include "miSysAPIAccessor/sysAPIPropertyBagRetriever/SysAPIPropertyBagRetriever.h"
#include "miSysAPIAccessor/systemAPIHelper/SystemAPIHelper.h"
#include "zusysapi_standin.h"

namespace {

using misysapiaccessor::SysAPIPropertyBagRetriever;
using misysapiaccessor::SystemAPIHelper;

// The same comma-separated list serves the shared loader and, after "//localhost/", the
// retriever's location.
constexpr const char* kExperts = "vexaplex,korvel,vexa3620,vexa3610,vexa3430";
// The code the retriever is given for names it cannot find. getPropertyBag raises it, and so does
// getDebugSessionSettings for an unknown device.
constexpr std::int32_t kNotFound = static_cast<std::int32_t>(0xBFFA0060u);
// The code getDebugSessionSettings is told to raise when the devices' settings disagree.
constexpr std::int32_t kSettingsDiffer = static_cast<std::int32_t>(0xBFFA8BF0u);

// Builds one usage record exactly as it appears in a status payload, so tests can find it by plain
// substring search. Key order and value_type must match the payload.
std::string usage(const char* key, const std::string& value) {
  return std::string("{\"type\":\"usage\",\"usage\":\"") + key + "\",\"value\":\"" + value +
         "\",\"value_type\":\"string\"}";
}

// Runs f, which must raise a status exception; returns its code and payload.
template <class F>
std::pair<std::int32_t, std::string> statusOf(F&& f) {
  // Only zuerr::ExceptionBase is caught here. Any other exception leaves statusOf and is reported
  // as a test failure by gtest.
  try {
    f();
  } catch (const zuerr::ExceptionBase& e) {
    // A null payload becomes an empty string, so the callers' find calls stay valid.
    return {e.status.code, e.status.json ? e.status.json : ""};
  }
  // Reached only when f returned normally. The zero code then fails the caller's comparison with a
  // real code.
  ADD_FAILURE() << "no status raised";
  return {0, ""};
}

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zusysStandin_reset();
    // The framework is obtained before the baseline is taken, so objects it keeps alive are not
    // counted as leaks.
    framework_ = loader_.getFramework();
    baseline_ = zusysStandin_liveObjects();
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/vexa_lookup_XXXXXX";
    // mkstemp writes the chosen name into path_'s own buffer, which data() exposes as writable.
    const int fd = mkstemp(path_.data());
    ASSERT_GE(fd, 0);
    close(fd);
    zusysStandin_setDeviceFile(path_.c_str());
    // "pair" matches Dev2 (present) and Dev3 (not present). "twins" matches two present devices.
    // "ghosts" matches Dev3 (not present) and Dev6 (no presence property). "bad" pairs Dev5 with
    // Dev7, whose listed failure makes a read fail. Two devices share chassis PXI1, and the
    // chassis texts cover the number parsing.
    devices(R"({"devices": [
      {"name": "Dev1", "aliases": ["solo"], "serial": "S1", "productId": "0x7A33", "chassis": "PXI1",
       "debugSession": [true, 1, true], "properties": [{"tag": "0x100B000", "type": "int32", "value": -3},
       {"tag": "0x1000A000", "type": "string", "value": "A text"}, {"tag": "0x101E000", "type": "string", "value": "E text"}],
       "simulated": true},
      {"name": "Dev2", "aliases": ["pair"], "present": 1, "serial": "S2", "chassis": "PXI12", "debugSession": [true, 0, true]},
      {"name": "Dev3", "aliases": ["pair", "twins", "ghosts"], "present": 0, "serial": "S3", "chassis": "", "debugSession": [true, 1, true]},
      {"name": "Dev4", "aliases": ["twins"], "present": 1, "serial": "S4", "chassis": "PX", "debugSession": [false, 1, true]},
      {"name": "Dev5", "aliases": ["twins", "bad"], "present": 1, "serial": "S5", "chassis": "PXI-7",
       "debugSession": [false, 0, false]},
      {"name": "Dev6", "aliases": ["ghosts"], "serial": "S6", "chassis": "PXIx"},
      {"name": "Dev7", "aliases": ["bad"], "present": 1, "failures": [{"tag": "0x1024000", "hresult": "0x80004005"}]},
      {"name": "Dev8", "chassis": "PXI"},
      {"name": "Dev9", "chassis": "PXI1", "serial": "S9"}]})");
    // The retriever gets the loader's framework, a location under //localhost/ and kNotFound as
    // the code for unknown names.
    retriever_ = std::make_unique<SysAPIPropertyBagRetriever>(
        framework_, std::string("//localhost/") + kExperts, kNotFound);
  }
  void TearDown() override {
    retriever_.reset();
    std::remove(path_.c_str());
    zusysStandin_reset();
    EXPECT_EQ(zusysStandin_liveObjects(), baseline_) << "an object of the library was leaked";
  }
  // The temporary stream writes the whole text and is flushed and closed at the end of the
  // statement.
  void devices(const std::string& json) { std::ofstream(path_) << json; }
  // Reads property 0x1007000, which holds the serial in these devices, from the bag the name
  // resolves to. Returns "(none)" when findPropertyBag reports no match.
  std::string serialOf(const std::string& name) {
    sysapicpp::BagHandle bag = misysapiaccessor::newEmptyBag();
    if (!retriever_->findPropertyBag(name, bag)) return "(none)";
    return bag.getString(0x1007000);
  }

  // Loaders keep their handle for the life of the process.
  static misysapiaccessor::SysAPIFrameworkLoader loader_;
  misysapiaccessor::FrameworkHandle* framework_ = nullptr;
  std::unique_ptr<SysAPIPropertyBagRetriever> retriever_;
  // TearDown expects the live-object count to be this number again.
  std::int64_t baseline_ = 0;
  std::string path_;
};

misysapiaccessor::SysAPIFrameworkLoader LookupTest::loader_{kExperts};

// A single match is taken whether or not it has a presence property. Among several matches exactly
// one must be present, and no match at all gives false.
TEST_F(LookupTest, MatchRulesOfFindPropertyBag) {
  struct Case {
    const char* name;
    const char* serial;
  } cases[] = {
      {"Dev1", "S1"},  // one match, without a presence property
      {"solo", "S1"},  // by alias
      {"DEV4", "S4"},  // the stand-in ignores case
      {"pair", "S2"},  // two matches, only one present
      {"nowhere", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(serialOf(c.name), c.serial) << c.name;

  // Several matches with more or fewer than one present device are ambiguous.
  for (const char* name : {"twins", "ghosts"}) {
    sysapicpp::BagHandle bag = misysapiaccessor::newEmptyBag();
    // The payload must name the error constant, the source file, the translator and the requested
    // name as a usage record.
    auto [code, json] = statusOf([&] { retriever_->findPropertyBag(name, bag); });
    EXPECT_EQ(code, static_cast<std::int32_t>(0xBFFA9175u)) << name;
    EXPECT_NE(
        json.find(
            "\"error_constant\":\"zumxl::kErrorAmbiguousResourceName\",\"file\":\"miSysAPIAccessor/"
            "sysAPIPropertyBagRetriever/SysAPIPropertyBagRetriever\",\"line\":73"),
        std::string::npos)
        << json;
    EXPECT_NE(json.find("\"translator\":\"mxlator_vexa\""), std::string::npos) << json;
    EXPECT_NE(json.find(usage("kUsageTypeRequestedDeviceName", name)), std::string::npos) << json;
    EXPECT_FALSE(bag.hasProperty(0x1007000)) << "the handle is assigned only on success";
  }

  // A presence read that fails among several matches raises the library's result.
  sysapicpp::BagHandle bag = misysapiaccessor::newEmptyBag();
  // This failure is not turned into a status code: it arrives as an HResultException carrying
  // E_FAIL.
  try {
    retriever_->findPropertyBag("bad", bag);
    ADD_FAILURE() << "nothing raised";
  } catch (const sysapicpp::HResultException& e) {
    EXPECT_EQ(e.hresult(), E_FAIL);
    EXPECT_NE(std::string(e.json()).find("\"line\":298"), std::string::npos);
  }

  // A failing search passes through as the library's result.
  zusysStandin_failSearches(static_cast<HRESULT>(0x80040999u), 1);
  try {
    retriever_->findPropertyBag("Dev1", bag);
    ADD_FAILURE() << "nothing raised";
  } catch (const sysapicpp::HResultException& e) {
    EXPECT_EQ(e.hresult(), static_cast<HRESULT>(0x80040999u));
    EXPECT_NE(
        std::string(e.json()).find("\"file\":\"sysapicpp/framework/FrameworkHandle\",\"line\":245"),
        std::string::npos);
  }
}

// getPropertyBag returns the bag or raises kNotFound with an invalid-identifier usage.
// getAccessoryPropertyBag finds a device by its chassis text and gives an empty bag when none
// matches. It raises its own code when several devices match, as PXI1 does for Dev1 and Dev9.
TEST_F(LookupTest, GetPropertyBagAndAccessoryBag) {
  EXPECT_EQ(retriever_->getPropertyBag("solo").getString(0x1007000), "S1");
  auto [code, json] = statusOf([&] { retriever_->getPropertyBag("nope"); });
  EXPECT_EQ(code, kNotFound);
  EXPECT_NE(
      json.find("\"error_constant\":\"resourceNotFoundErrorCode\",\"file\":\"miSysAPIAccessor/"
                "sysAPIPropertyBagRetriever/SysAPIPropertyBagRetriever\",\"line\":83"),
      std::string::npos)
      << json;
  EXPECT_NE(json.find(usage("kUsageTypeInvalidIdentifier", "nope")), std::string::npos) << json;

  EXPECT_EQ(retriever_->getAccessoryPropertyBag("PXI12").getString(0x1007000), "S2");
  // No accessory: an empty dynamic bag whose reads answer "not found".
  sysapicpp::BagHandle none = retriever_->getAccessoryPropertyBag("PXI99");
  try {
    none.getUInt32(0x1005000);
    ADD_FAILURE() << "nothing raised";
  } catch (const sysapicpp::HResultException& e) {
    EXPECT_EQ(e.hresult(), kPropertyNotFound);
  }
  auto [code2, json2] = statusOf([&] { retriever_->getAccessoryPropertyBag("PXI1"); });
  EXPECT_EQ(code2, static_cast<std::int32_t>(0xBFFA91A0u));
  EXPECT_NE(json2.find("\"line\":114"), std::string::npos) << json2;
  EXPECT_NE(json2.find(usage("kUsageTypeAccessory", "PXI1")), std::string::npos) << json2;
}

// SystemAPIHelper resolves its name on construction, raising zuerr::Exception for an unknown one,
// and then gives typed reads of that device's properties.
TEST_F(LookupTest, TypedReadsOfAFoundDevice) {
  SystemAPIHelper dev1("Dev1", *retriever_);
  EXPECT_EQ(dev1.getProductId(), 0x7A33u);
  EXPECT_EQ(dev1.getInt100B000(), -3);
  EXPECT_EQ(dev1.getText1000A000(), "A text");
  EXPECT_EQ(dev1.getText101E000(), "E text");
  EXPECT_TRUE(dev1.getFlag1009000());
  EXPECT_TRUE(dev1.getDebugSessionSetting0Strict());

  SystemAPIHelper dev7("Dev7", *retriever_);
  // Dev7 has no debug-session property, so the plain read answers false while the Strict read
  // raises the library's not-found result.
  EXPECT_FALSE(dev7.getDebugSessionSetting0());
  try {
    dev7.getDebugSessionSetting0Strict();
    ADD_FAILURE() << "nothing raised";
  } catch (const sysapicpp::HResultException& e) {
    EXPECT_EQ(e.hresult(), kPropertyNotFound);
  }
  EXPECT_THROW(SystemAPIHelper("nope", *retriever_), zuerr::Exception);

  // The chassis number is the text from its fourth character on.
  struct Case {
    const char* device;
    std::int32_t number;  // meaningful when no error is expected
    int error;            // 0 none, 1 out of range, 2 bad lexical cast
  } cases[] = {
      {"Dev3", -1, 0}, {"Dev1", 1, 0}, {"Dev2", 12, 0}, {"Dev5", -7, 0},
      {"Dev4", 0, 1},  {"Dev6", 0, 2}, {"Dev8", 0, 2},
  };
  // Worked cases: PXI1 gives 1, PXI12 gives 12, PXI-7 gives -7, and an empty chassis gives -1.
  // "PX" is too short to start at the fourth character, so std::out_of_range is raised. "PXIx" and
  // "PXI" leave "x" and "", which lexical_cast rejects.
  for (const Case& c : cases) {
    SystemAPIHelper helper(c.device, *retriever_);
    switch (c.error) {
      case 0: EXPECT_EQ(helper.getChassisNumber(), c.number) << c.device; break;
      case 1: EXPECT_THROW(helper.getChassisNumber(), std::out_of_range) << c.device; break;
      default: EXPECT_THROW(helper.getChassisNumber(), boost::bad_lexical_cast) << c.device;
    }
  }
}

// Each device's three flags are packed one byte each, and all named devices must give the same
// packed value. For example, Dev1's [true, 1, true] gives 0x010101 and Dev2's [true, 0, true]
// gives 0x010001.
TEST_F(LookupTest, DebugSessionSettingsMustAgree) {
  using misysapiaccessor::getDebugSessionSettings;
  EXPECT_EQ(getDebugSessionSettings({"Dev1"}, *retriever_, kSettingsDiffer), 0x010101u);
  EXPECT_EQ(getDebugSessionSettings({"Dev1", "Dev3"}, *retriever_, kSettingsDiffer), 0x010101u);
  EXPECT_EQ(getDebugSessionSettings({"Dev2"}, *retriever_, kSettingsDiffer), 0x010001u);
  // Setting 0 false: 0, and the other two are not looked at.
  EXPECT_EQ(getDebugSessionSettings({"Dev4", "Dev5"}, *retriever_, kSettingsDiffer), 0u);

  // Dev1 and Dev3 agree but Dev2 differs. The payload lists Dev1 and then Dev2 as adjacent usage
  // records.
  auto [code, json] = statusOf([&] {
    getDebugSessionSettings({"Dev1", "Dev3", "Dev2"}, *retriever_, kSettingsDiffer);
  });
  EXPECT_EQ(code, kSettingsDiffer);
  EXPECT_NE(json.find("\"error_constant\":\"errorForDebugSessionSettingsAreNotIdentical\",\"file\":"
                      "\"miSysAPIAccessor/"
                      "getDebugSessionSettings/getDebugSessionSettings\",\"line\":58"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(usage("kUsageTypeDevice", "Dev1") + "," + usage("kUsageTypeDevice", "Dev2")),
            std::string::npos)
      << json;

  auto [code2, json2] = statusOf([&] {
    getDebugSessionSettings({"Dev1", "nope"}, *retriever_, kSettingsDiffer);
  });
  // An unknown name raises the retriever's kNotFound rather than kSettingsDiffer.
  EXPECT_EQ(code2, kNotFound);

  // No names: nothing to compare and nothing to look up.
  const std::uint32_t searches = zusysStandin_searchCount();
  EXPECT_EQ(getDebugSessionSettings({}, *retriever_, kSettingsDiffer), 0u);
  EXPECT_EQ(zusysStandin_searchCount(), searches);
}

// A failed instantiation raises the library's HRESULT with an empty what() and counts no instance.
// A success that supplies no framework raises E_UNEXPECTED. The third call then succeeds, and
// later calls return the same handle.
TEST(FrameworkLoaderTest, AFailedInstantiationLeavesNothingAndTheNextCallSucceeds) {
  zusysStandin_reset();
  static misysapiaccessor::SysAPIFrameworkLoader loader(kExperts);  // its handle lives on
  zusysStandin_failInstantiations(static_cast<HRESULT>(0x80040123u), 1);
  try {
    loader.getFramework();
    ADD_FAILURE() << "nothing raised";
  } catch (const sysapicpp::HResultException& e) {
    EXPECT_EQ(e.hresult(), static_cast<HRESULT>(0x80040123u));
    EXPECT_NE(
        std::string(e.json()).find("\"file\":\"sysapicpp/framework/FrameworkHandle\",\"line\":59"),
        std::string::npos);
    EXPECT_STREQ(e.what(), "");
  }
  EXPECT_EQ(zusysStandin_instantiationCount(), 0u);
  // A success that hands out no framework is refused rather than kept as a handle that would
  // crash on first use.
  zusysStandin_failInstantiations(S_OK, 1);
  try {
    loader.getFramework();
    ADD_FAILURE() << "nothing raised";
  } catch (const sysapicpp::HResultException& e) {
    EXPECT_EQ(e.hresult(), E_UNEXPECTED);
    EXPECT_NE(std::string(e.json()).find("\"line\":59"), std::string::npos);
  }
  misysapiaccessor::FrameworkHandle* first = loader.getFramework();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(loader.getFramework(), first);
  EXPECT_EQ(zusysStandin_instantiationCount(), 1u);
  // The three attempts are the failure, the empty success and the one that worked; the repeated
  // getFramework added no further attempt.
  EXPECT_EQ(zusysStandin_instantiationAttempts(), 3u);
  first->createPropertyBag();  // the handle works
}

}  // namespace

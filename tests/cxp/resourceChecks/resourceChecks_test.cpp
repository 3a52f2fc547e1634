// Checks of a multi-instrument resource list against the system configuration stand-in, the
// child option string and the terminal-value check.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cxp/utilities/resourceValidations.h"
#include "foundation/Exception.h"
#include "source/vexaCXP/startup/StartupObjects.h"
#include "zuslid/deviceFinder/SystemAPIDeviceInformationRetriever.h"
#include "zuslid/deviceFinder/deviceFile.h"
#include "zuslid/deviceFinder/expertNames.h"

namespace {

// The retriever is built with this code and raises it for a name it cannot find.
constexpr std::int32_t kNotFound = static_cast<std::int32_t>(0xBFFA0060u);

struct Raised {
  std::int32_t code = 0;
  std::string json;
};

// Records the code and JSON of a thrown zuerr::ExceptionBase; a null json leaves the text empty.
// Code stays 0 when f returns.
template <class F>
Raised raisedBy(F&& f) {
  Raised r;
  try {
    f();
  } catch (const zuerr::ExceptionBase& e) {
    r.code = e.status.code;
    r.json = e.status.json ? e.status.json : "";
  }
  return r;
}

// A usage item as the status JSON serialises it, always with a string value type.
std::string usage(const char* key, const std::string& value) {
  return std::string("{\"type\":\"usage\",\"usage\":\"") + key + "\",\"value\":\"" + value +
         "\",\"value_type\":\"string\"}";
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The file, line and component fragment as serialised, with the file under cxp/utilities/.
std::string source(const char* file, int line) {
  return std::string("\"file\":\"cxp/utilities/") + file + "\",\"line\":" + std::to_string(line) +
         ",\"component\":\"vexacxp\"";
}

// SetUp resets the system configuration and writes five devices. RealA and RealB share chassis
// PXI1 and code 0x1234, and RealC sits in PXI2 with 0x1235. SimA and SimB are simulated 0x1234
// devices in PXI1. TearDown resets again so no test sees another's devices.
class ResourceChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zusysStandin_reset();
    file_.use();
    file_.write(R"({"devices": [
      {"name": "RealA", "serial": "A1", "present": 1, "productCode": "0x1234", "simulated": false,
       "chassis": "PXI1", "bus": 1, "locationNumbers": [1, 2, 3]},
      {"name": "RealB", "serial": "B1", "present": 1, "productCode": "0x1234", "simulated": false,
       "chassis": "PXI1", "bus": 1, "locationNumbers": [1, 3, 3]},
      {"name": "RealC", "serial": "C1", "present": 1, "productCode": "0x1235", "simulated": false,
       "chassis": "PXI2", "bus": 1, "locationNumbers": [1, 4, 3]},
      {"name": "SimA", "serial": "A2", "present": 1, "productCode": "0x1234", "simulated": true,
       "chassis": "PXI1", "bus": 1, "locationNumbers": [1, 5, 3]},
      {"name": "SimB", "serial": "B2", "present": 1, "productCode": "0x1234", "simulated": true,
       "chassis": "PXI1", "bus": 1, "locationNumbers": [1, 6, 3]}
    ]})");
  }
  void TearDown() override { zusysStandin_reset(); }

  DeviceFile file_;
  // Looks devices up by name under the expert names.
  zuslid::SystemAPIDeviceInformationRetriever devices_{vexacxp::getExpertNames(), kNotFound};
};

// The character check runs first and raises, so the mix check never searches and the count is
// unchanged. Bytes up to 0x7F pass; any byte from 0x80 up raises.
TEST_F(ResourceChecksTest, NonAsciiTextFailsBeforeAnyLookup) {
  const std::uint32_t searches = zusysStandin_searchCount();
  const std::string resource = "RealA,Real\xC3\xA9";
  const Raised r = raisedBy([&] {
    cxp::throwIfStringContainsInvalidCharacters(resource.c_str());
    cxp::throwIfMixedSimulatedAndRealDevices(resource, {"RealA", "Real\xC3\xA9"}, devices_);
  });
  EXPECT_EQ(r.code, static_cast<std::int32_t>(0xBFFA9061u));
  EXPECT_TRUE(contains(r.json, source("throwIfStringContainsInvalidCharacters", 19))) << r.json;
  EXPECT_TRUE(contains(r.json, "\"ordered_data\":[]")) << r.json;
  EXPECT_EQ(zusysStandin_searchCount(), searches);

  for (const char* fine : {"", "RealA,RealB", "\x7F"})
    EXPECT_NO_THROW(cxp::throwIfStringContainsInvalidCharacters(fine)) << fine;
  EXPECT_EQ(raisedBy([] { cxp::throwIfStringContainsInvalidCharacters("ok\x80"); }).code,
            static_cast<std::int32_t>(0xBFFA9061u));
}

// The check stops at the first device whose simulated flag differs from the earlier ones. In
// "RealA, SimA,RealB" only RealA and SimA are searched. The payload quotes the resource text as
// given, blanks included.
TEST_F(ResourceChecksTest, SimulatedAndRealInstrumentsDoNotMix) {
  EXPECT_NO_THROW(
      cxp::throwIfMixedSimulatedAndRealDevices("SimA,SimB", {"SimA", "SimB"}, devices_));
  EXPECT_NO_THROW(
      cxp::throwIfMixedSimulatedAndRealDevices("RealA,RealB", {"RealA", "RealB"}, devices_));

  const std::uint32_t before = zusysStandin_searchCount();
  const Raised mixed = raisedBy([&] {
    cxp::throwIfMixedSimulatedAndRealDevices("RealA, SimA,RealB", {"RealA", "SimA", "RealB"},
                                             devices_);
  });
  EXPECT_EQ(mixed.code, static_cast<std::int32_t>(0xBFFA9192u));
  EXPECT_TRUE(contains(mixed.json, source("throwIfMixedSimulatedAndRealDevices", 33)))
      << mixed.json;
  EXPECT_TRUE(contains(mixed.json, usage("kUsageTypeInvalidIdentifier", "RealA, SimA,RealB")))
      << mixed.json;
  EXPECT_EQ(zusysStandin_searchCount(), before + 2)
      << "instruments after the mix are not looked up";

  // A failed lookup is raised as it is: the empty item of 'RealA,,RealB'.
  const Raised empty = raisedBy([&] {
    cxp::throwIfMixedSimulatedAndRealDevices("RealA,,RealB", {"RealA", "", "RealB"}, devices_);
  });
  EXPECT_EQ(empty.code, kNotFound);
  EXPECT_TRUE(contains(empty.json, "Original error: 0")) << empty.json;
}

// Zero or one instrument passes, and RealA, RealB and SimA share PXI1. Adding RealC in PXI2 raises
// with the first instrument and the first one found in another chassis. An unknown name passes the
// lookup code through.
TEST_F(ResourceChecksTest, InstrumentsShareOneChassis) {
  // The plug-in's process-wide loader, as the open exports use it.
  misysapiaccessor::SysAPIPropertyBagRetriever bags(
      vexacxp::startup::requireFrameworkLoader().getFramework(),
      std::string("//localhost/") + vexacxp::getExpertNames(), kNotFound);
  for (const std::vector<std::string>& same :
       {std::vector<std::string>{}, {"RealC"}, {"RealA", "RealB", "SimA"}})
    EXPECT_NO_THROW(cxp::throwIfInstrumentsAreNotInTheSameChassis(same, bags));

  const Raised r = raisedBy([&] {
    cxp::throwIfInstrumentsAreNotInTheSameChassis({"RealA", "RealB", "RealC"}, bags);
  });
  EXPECT_EQ(r.code, static_cast<std::int32_t>(0xBFFA8BFBu));
  EXPECT_TRUE(contains(r.json, source("throwIfInstrumentsAreNotInTheSameChassis", 29))) << r.json;
  EXPECT_TRUE(contains(r.json, "[" + usage("kUsageTypeDevice", "RealA") + "," +
                                   usage("kUsageTypeDevice", "RealC") + "]"))
      << r.json;

  const Raised unknown = raisedBy([&] {
    cxp::throwIfInstrumentsAreNotInTheSameChassis({"RealA", "Nobody"}, bags);
  });
  EXPECT_EQ(unknown.code, kNotFound);
}

// getProductCodes keeps input order. throwIfDevicesAreHeterogeneous raises with empty ordered data
// when any code differs, and lookup failures keep kNotFound.
TEST_F(ResourceChecksTest, ProductCodesMustAgree) {
  EXPECT_EQ(cxp::getProductCodes({"RealA", "SimA", "RealC"}, devices_),
            (std::vector<std::uint32_t>{0x1234, 0x1234, 0x1235}));
  EXPECT_NO_THROW(cxp::throwIfDevicesAreHeterogeneous({"RealC"}, devices_));
  EXPECT_NO_THROW(cxp::throwIfDevicesAreHeterogeneous({"RealA", "RealB"}, devices_));
  const Raised r = raisedBy([&] {
    cxp::throwIfDevicesAreHeterogeneous({"RealA", "RealB", "RealC"}, devices_);
  });
  EXPECT_EQ(r.code, static_cast<std::int32_t>(0xBFFA8BF1u));
  EXPECT_TRUE(contains(r.json, source("productCodeUtilities", 25))) << r.json;
  EXPECT_TRUE(contains(r.json, "\"ordered_data\":[]")) << r.json;
  EXPECT_EQ(raisedBy([&] { cxp::getProductCodes({"RealA", "Nobody"}, devices_); }).code, kNotFound);
}

// Names are compared ignoring case but as whole names, so DevA2 and Dev differ from DevA. The
// reported name is the later occurrence as written: in DevA, DevB, DEVB, deva the first repeat
// found is DEVB.
TEST(RepeatedInstrumentTest, AnInstrumentNamedTwiceIgnoringCaseIsRefused) {
  for (const std::vector<std::string>& fine :
       {std::vector<std::string>{}, {"DevA"}, {"DevA", "DevB"}, {"DevA", "DevA2", "Dev"}})
    EXPECT_NO_THROW(cxp::throwIfInstrumentIsRepeated(fine));
  struct Case {
    std::vector<std::string> instruments;
    const char* repeated;  // the later naming, as written
  } cases[] = {
      {{"DevA", "DevA"}, "DevA"},
      {{"DevA", "DevB", "DevA"}, "DevA"},
      {{"scope1", "Scope1"}, "Scope1"},
      {{"DevA", "DevB", "DEVB", "deva"}, "DEVB"},
  };
  for (const Case& c : cases) {
    const Raised r = raisedBy([&] { cxp::throwIfInstrumentIsRepeated(c.instruments); });
    EXPECT_EQ(r.code, static_cast<std::int32_t>(0xBFFF0011u)) << c.repeated;
    EXPECT_TRUE(contains(r.json, source("throwIfInstrumentIsRepeated", 28))) << r.json;
    EXPECT_TRUE(contains(
        r.json, "\"ordered_data\":[" + usage("kUsageTypeInvalidIdentifier", c.repeated) + "]"))
        << r.json;
  }
}

// The options get ",DriverSetup=ParentSession:<handle>;ParentResource:<resource>" appended, with
// no leading comma when the options are empty. The handle prints unsigned, so 4294967295 stays
// positive.
TEST(ChildOptionStringTest, ParentSessionAndResourceGoIntoDriverSetup) {
  struct Case {
    const char* options;
    const char* resource;
    std::uint32_t handle;
    const char* expected;
  } cases[] = {
      {"Simulate=0", "DuvidA,DuvidB", 1024,
       "Simulate=0,DriverSetup=ParentSession:1024;ParentResource:DuvidA|DuvidB"},
      {"", "A", 4294967295u, "DriverSetup=ParentSession:4294967295;ParentResource:A"},
      // Only ',' is replaced; the rest of the resource text goes in as it is (the driver
      // library refuses DriverSetup punctuation in resource names before this point).
      {"Simulate=1", "A:1,B", 7, "Simulate=1,DriverSetup=ParentSession:7;ParentResource:A:1|B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cxp::buildChildSessionOptionString(c.options, c.resource, c.handle), c.expected)
        << c.resource;
  }
}

// Accepted: empty text, a whole value equal to a special name ignoring case, or items that are
// each "/instrument/terminal" after trimming. A special name inside a list, an empty item, a
// missing leading '/' or a missing terminal part raises, quoting the whole value.
TEST(AmbiguousTerminalsTest, TerminalValuesMustNameTheirInstrument) {
  const char* const special[] = {"VAL_NO_SOURCE", "VAL_IMMEDIATE", "VAL_SW_TRIG_FUNC"};
  for (const char* fine :
       {"", "val_immediate", "VAL_NO_SOURCE", "/DuvidA/T0, /DuvidB/T1", "/a/b", " /DuvidA/PFI0 "})
    EXPECT_NO_THROW(cxp::throwIfAmbiguousTerminals(fine, special, special + 3)) << fine;
  for (const char* bad : {"T0", "/DuvidA", "/a/", "/DuvidA/T0,", "VAL_IMMEDIATE,/DuvidA/T0",
                          "DuvidA/T0", ",/DuvidA/T0"}) {
    const Raised r = raisedBy([&] { cxp::throwIfAmbiguousTerminals(bad, special, special + 3); });
    EXPECT_EQ(r.code, static_cast<std::int32_t>(0xBFFA8BF6u)) << bad;
    EXPECT_TRUE(contains(r.json, source("throwIfAmbiguousTerminals", 54))) << r.json;
    EXPECT_TRUE(contains(r.json, usage("kUsageTypeString", bad))) << r.json;
  }
}

}  // namespace

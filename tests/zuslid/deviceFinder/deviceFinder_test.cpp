// Device information through the real system configuration stand-in: the search with its
// tie-break, the four property readers, the mapping of every search failure to the not-found
// code, and the release of every bag.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "deviceFile.h"
#include "zuslid/deviceFinder/SysAPIFrameworkMgr.h"
#include "zuslid/deviceFinder/SystemAPIDeviceInformationRetriever.h"
#include "zuslid/deviceFinder/expertNames.h"
#include "zuslid/deviceFinder/utf16Units.h"

namespace {

// The code this retriever is built with for a failed search; the tests expect every kind of search
// failure to come back as this value, with the earlier code kept only as a comment item in the
// payload.
constexpr std::int32_t kNotFound = static_cast<std::int32_t>(0xBFFA0060u);
constexpr const char* kRetrieverFile = "zuslid/deviceFinder/SystemAPIDeviceInformationRetriever";

// A status with nothing recorded may hold a null json pointer, so it is turned into an empty
// string instead of being passed to the std::string constructor.
std::string payload(const zuerr::Status& status) { return status.json ? status.json : ""; }

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Builds the file, line and component members in the order and spelling the payload uses, so one
// contains() check pins the raising unit and its line together; the default unit is the
// retriever's own.
std::string location(std::int32_t line, const char* file = kRetrieverFile) {
  return std::string("\"file\":\"") + file + "\",\"line\":" + std::to_string(line) +
         ",\"component\":\"vexacxp\"";
}

// Each test starts from a reset zusysStandin layer and a freshly written device list; TearDown
// compares the live-object count with the one taken after warm-up, so a bag or enumerator that a
// lookup leaves unreleased shows up as a difference.
class DeviceFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zusysStandin_reset();
    // use() must come after the reset so the device file is handed over again before any search of
    // this test.
    file_.use();
    // Aliases shared by several present entries drive the tie-break cases; the entries named
    // Bad..., BusTwo, NoBus and NoProduct feed the failing-read test.
    file_.write(R"({"devices": [
      {"name": "Real1", "aliases": ["first"], "present": 1, "productCode": "0x7A33",
       "productId": "0x1111", "simulated": false, "serial": "01A2B3C4",
       "location": "0102030405060708090a0b0c0d0e0f10"},
      {"name": "Sim1", "present": 1, "productId": "0x7A34", "simulated": true, "serial": null,
       "bus": 1, "locationNumbers": [1, 2, 3]},
      {"name": "NotPresent", "present": 0, "productCode": 1, "simulated": false},
      {"name": "Twin1", "aliases": ["twins", "bothFlagged"], "present": 1,
       "productCode": 1, "simulated": false, "serial": "A1", "tieBreak": true, "bus": 1,
       "locationNumbers": [1, 1, 1]},
      {"name": "Twin2", "aliases": ["twins", "secondFlagged", "neither"], "present": 1,
       "productCode": 2, "simulated": false, "serial": "A2", "bus": 1, "locationNumbers": [2, 2, 2]},
      {"name": "Twin3", "aliases": ["bothFlagged", "triple", "secondFlagged"], "present": 1, "productCode": 3,
       "simulated": false, "serial": "A3", "tieBreak": true, "bus": 1, "locationNumbers": [3, 3, 3]},
      {"name": "Twin4", "aliases": ["triple", "neither"], "present": 1, "productCode": 3,
       "simulated": false, "bus": 1, "locationNumbers": [4, 4, 4]},
      {"name": "Twin5", "aliases": ["triple"], "present": 1, "productCode": 3, "simulated": false},
      {"name": "BadSerial", "present": 1, "productCode": 1, "simulated": false,
       "serial": "XYZ", "location": "0102030405060708090a0b0c0d0e0f10"},
      {"name": "BusTwo", "present": 1, "productCode": 1, "bus": 2},
      {"name": "NoBus", "present": 1, "productCode": 1},
      {"name": "NoProduct", "present": 1, "simulated": false, "bus": 1,
       "locationNumbers": [0, 0, 0]},
      {"name": "BadSimulated", "present": 1, "productCode": 1, "bus": 1,
       "locationNumbers": [0, 0, 0], "failures": [{"tag": "0x1009000", "hresult": "0x80004005"}]},
      {"name": "BadThird", "present": 1, "productCode": 1, "bus": 1, "locationNumbers": [1, 2, 3],
       "failures": [{"tag": "0x101A000", "hresult": "0x80004005"}]},
      {"name": "BadPresence", "present": 1,
       "failures": [{"tag": "0x1024000", "hresult": "0x80004005"}]}
    ]})");
    // The framework lives for the process; the first lookup creates it.
    zuerr::Status warmUp;
    // The warm-up lookup creates the process-wide framework, so the framework object is already in
    // the baseline and TearDown counts only what the test itself leaves behind.
    retriever_.getDeviceInformation("Real1", warmUp);
    baseline_ = zusysStandin_liveObjects();
  }
  void TearDown() override {
    EXPECT_EQ(zusysStandin_liveObjects(), baseline_) << "a bag or enumerator was not released";
  }

  DeviceFile file_;
  zuslid::SystemAPIDeviceInformationRetriever retriever_{vexacxp::getExpertNames(), kNotFound};
  std::int64_t baseline_ = 0;
};

// Each case looks up a name or an alias and checks all four properties; "first" gives the same
// record as "Real1", and "secondFlagged" matches Twin2 and Twin3 but resolves to Twin2, the entry
// without tieBreak.
TEST_F(DeviceFinderTest, RecordsOfFoundDevices) {
  struct Case {
    const char* name;
    std::uint32_t productCode;
    bool simulated;
    // The serial text is read as hexadecimal: "A2" gives 0xA2 and "01A2B3C4" gives 0x01A2B3C4.
    std::uint32_t serialNumber;
    // Compared byte for byte with memcmp; for Twin2 the numbers [2, 2, 2] land at bytes 0, 4 and
    // 10 and every other byte stays 0.
    std::uint8_t location[16];
  } cases[] = {
      // 0x103E000 first; the 16-byte location as it is.
      {"Real1", 0x7A33, false, 0x01A2B3C4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"first", 0x7A33, false, 0x01A2B3C4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      // 0x103E000 absent: 0x1005000; a serial without text is 0; the fallback location packs
      // the three numbers at bytes 0, 4 and 10.
      {"Sim1", 0x7A34, true, 0, {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0}},
      // Of two present matches, the one with 0x12000000 set gives way.
      {"twins", 2, false, 0xA2, {2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}},
      {"secondFlagged", 2, false, 0xA2, {2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    zuerr::Status status;
    const zuslid::DeviceInformation info = retriever_.getDeviceInformation(c.name, status);
    // The payload is printed with the name so a failing case shows what was recorded.
    EXPECT_EQ(status.code, 0) << c.name << " " << payload(status);
    EXPECT_EQ(info.productCode, c.productCode) << c.name;
    EXPECT_EQ(info.simulated, c.simulated) << c.name;
    EXPECT_EQ(info.serialNumber, c.serialNumber) << c.name;
    EXPECT_EQ(std::memcmp(info.location, c.location, 16), 0) << c.name;
  }
}

// bothFlagged matches Twin1 and Twin3, which both carry tieBreak; neither matches Twin2 and Twin4,
// which carry none; triple matches three present entries; BadPresence fails while its presence is
// read.
TEST_F(DeviceFinderTest, SearchFailuresBecomeTheNotFoundCodeWithTheEarlierCode) {
  struct Case {
    const char* name;
    const char* comment;
  } cases[] = {
      {"Nobody", "Original error: 0"},
      {"NotPresent", "Original error: 0"},  // only present devices count
      {"", "Original error: 0"},            // the empty item of 'A,,B'
      // Two present matches that the tie-break cannot separate: 0x80040375.
      {"bothFlagged", "Original error: -2147220619"},
      {"neither", "Original error: -2147220619"},
      {"triple", "Original error: -2147220619"},
      {"BadPresence", "Original error: -2147467259"},
  };
  for (const Case& c : cases) {
    zuerr::Status status;
    const zuslid::DeviceInformation info = retriever_.getDeviceInformation(c.name, status);
    EXPECT_EQ(status.code, kNotFound) << c.name;
    const std::string json = payload(status);
    // Every one of these failures is recorded at the same place in the retriever under
    // errorCodeIfAliasNotFound, so one location fits all cases.
    EXPECT_TRUE(contains(json, "\"error_constant\":\"errorCodeIfAliasNotFound\"," + location(92)))
        << json;
    EXPECT_TRUE(contains(json, "\"translator\":\"mxlator_vexa\"")) << json;
    // The earlier code appears as a comment item: 0 when nothing matched, otherwise its signed
    // 32-bit value, e.g. 0x80004005 reads as -2147467259.
    EXPECT_TRUE(
        contains(json, std::string("{\"type\":\"comment\",\"comment\":\"") + c.comment + "\"}"))
        << c.name << " " << json;
    // On failure the returned record is all zero bytes, checked against a value-initialized
    // record.
    const zuslid::DeviceInformation zero{};
    EXPECT_EQ(std::memcmp(&info, &zero, sizeof info), 0) << c.name;
  }

  // The search itself failing, and a null name.
  zusysStandin_failSearches(static_cast<HRESULT>(0x80040999u), 1);
  // One search fails with 0x80040999, shown as -2147219047, which is 0x80040999 minus 2^32.
  zuerr::Status searchFailed;
  retriever_.getDeviceInformation("Real1", searchFailed);
  EXPECT_EQ(searchFailed.code, kNotFound);
  EXPECT_TRUE(contains(payload(searchFailed), "Original error: -2147219047"))
      << payload(searchFailed);
  // A null name ends in the same not-found code; the earlier code it carries is -52003.
  zuerr::Status nullName;
  retriever_.getDeviceInformation(nullptr, nullName);
  EXPECT_EQ(nullName.code, kNotFound);
  EXPECT_TRUE(contains(payload(nullName), "Original error: -52003")) << payload(nullName);
}

// With 0 as the not-found code, a failed lookup returns a null bag and leaves status.code at 0; a
// found bag comes with a reference that must be released, or TearDown would see one more live
// object.
TEST_F(DeviceFinderTest, ZeroNotFoundCodeLeavesTheStatusClean) {
  zuslid::SystemAPIDeviceInformationRetriever quiet(vexacxp::getExpertNames(), 0);
  zuerr::Status status;
  EXPECT_EQ(quiet.getPropertyBag("Nobody", status), nullptr);
  EXPECT_EQ(status.code, 0);
  ImxSysPropertyBag* bag = quiet.getPropertyBag("Real1", status);
  ASSERT_NE(bag, nullptr);
  bag->Release();
}

// Failures after a successful search keep their own code and the unit and line that raised them
// instead of becoming the not-found code; the serial stays 0 in each case.
TEST_F(DeviceFinderTest, FailingReadsKeepTheirOwnCodeAndLocation) {
  // 0x80004005 as a signed 32-bit value, the hresult named in the device list's failures entries.
  constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);
  struct Case {
    const char* name;
    std::int32_t code;
    std::string where;
  } cases[] = {
      {"BadSerial", -52003, location(135, "zuslid/COMString")},  // not hexadecimal
      {"BusTwo", -52003, location(231)},  // all-zero location, 0x1002000 not 1
      {"NoBus", static_cast<std::int32_t>(0x80040371u), location(225)},
      {"NoProduct", static_cast<std::int32_t>(0x80040371u), location(154)},
      {"BadSimulated", kFail, location(174)},
      {"BadThird", kFail, location(273)},
  };
  for (const Case& c : cases) {
    zuerr::Status status;
    const zuslid::DeviceInformation info = retriever_.getDeviceInformation(c.name, status);
    EXPECT_EQ(status.code, c.code) << c.name;
    const std::string json = payload(status);
    EXPECT_TRUE(contains(json, c.where)) << c.name << " " << json;
    EXPECT_TRUE(contains(json, "\"translator\":\"mxlator_vexa\"")) << json;
    EXPECT_EQ(info.serialNumber, 0u) << c.name;
  }
}

// A status that already holds an error makes the lookup return an empty record without searching:
// the search count is the same before and after, and the code -1 is kept.
TEST_F(DeviceFinderTest, NothingHappensOnAStatusThatHoldsAnError) {
  const std::uint32_t searches = zusysStandin_searchCount();
  zuerr::Status status;
  status.setCode(-1);
  const zuslid::DeviceInformation info = retriever_.getDeviceInformation("Real1", status);
  EXPECT_EQ(info.productCode, 0u);
  EXPECT_EQ(status.code, -1);
  EXPECT_EQ(zusysStandin_searchCount(), searches);
}

// U+1F600 minus 0x10000 is 0xF600; its top ten bits, 0x3D, give 0xD800 + 0x3D = 0xD83D, and its
// low ten bits, 0x200, give 0xDC00 + 0x200 = 0xDE00.
TEST(Utf16UnitsTest, CodePointsAboveTheBasicPlaneBecomeSurrogatePairs) {
  zuerr::Status status;
  zuslid::WideString wide;
  // A, e-acute, the euro sign and U+1F600.
  zuslid::appendUtf16Units("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", wide, status);
  ASSERT_EQ(status.code, 0);
  const wchar_t expected[] = {0x41, 0xE9, 0x20AC, 0xD83D, 0xDE00};
  // Five units for four code points, because the last one takes two.
  ASSERT_EQ(wide.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(wide.c_str()[i], expected[i]) << i;
}

}  // namespace

// The simulated digitizer's test equipment, called through its own names: the call log, the
// switches per resource and the error record every non-zero status leaves.
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "DigitizerLog.h"
#include "SimulatedPlugin.h"
#include "TestStatus.h"
#include "device_standin.h"
#include "ivi_engine.h"
#include "simulated_digitizer.h"
#include "vexa.h"

namespace {

// Statuses that tests switch onto functions. kNoSuchDevice is used where the work must not happen,
// and kWarning where it still runs. A switch given no text records the status formatted as
// 0xBFFA4100 or 0x3FFA4004.
constexpr ViStatus kNoSuchDevice = static_cast<ViStatus>(0xBFFA4100u);
constexpr ViStatus kWarning = static_cast<ViStatus>(0x3FFA4004u);
// Answered when a resource's left-out attribute is read.
constexpr ViStatus kNotSupportedAttribute = IVI_ERROR_ATTRIBUTE_NOT_SUPPORTED;

// Reads and clears a record of the engine.
struct Record {
  // A code of 0 is what a session with no record reads back, so tests compare against 0 to show
  // that nothing was recorded.
  ViStatus code = 0;
  std::string elaboration;
};
// The text buffer starts empty, so a record without text gives an empty elaboration. The secondary
// code is read and dropped. Passing VI_NULL reads the record that belongs to no session, which is
// where a failed open leaves its error.
Record takeRecord(ViSession vi) {
  Record r;
  ViStatus secondary = 0;
  char text[1024] = "";
  Ivi_GetErrorInfo(vi, &r.code, &secondary, text);
  r.elaboration = text;
  return r;
}

// Resets every simulator switch before each test and again after it, so no status, sleep or preset
// carries from one test to the next.
class Equipment : public ::testing::Test {
 protected:
  void SetUp() override { VEXA_SIM_CONTROL(reset)(); }
  void TearDown() override {
    // Reset runs before the sessions close, so a close switched to fail cannot keep a test's
    // sessions open.
    VEXA_SIM_CONTROL(reset)();
    for (ViSession vi : opened_) VEXA_SIM_FN(close)(vi);
  }
  // Opens a session with Simulate=1 and checks the status it answers. Any non-zero session is kept
  // for TearDown, including one opened with a warning. On failure vi stays 0, so nothing is kept.
  ViSession open(const char* resource, ViStatus expected = 0) {
    ViSession vi = 0;
    EXPECT_EQ(VEXA_SIM_FN(InitWithOptions)(resource, VI_FALSE, VI_FALSE, "Simulate=1", &vi),
              expected)
        << resource;
    if (vi != 0) opened_.push_back(vi);
    return vi;
  }
  // Starts at -1, so a failed read shows as a wrong range next to the failed status check.
  ViReal64 range(ViSession vi, const char* channel) {
    ViReal64 v = -1;
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViReal64)(vi, channel, VEXA_ATTR_VERTICAL_RANGE, &v), 0);
    return v;
  }
  // The plugin's call log, read by the tests after their calls.
  DigitizerLog log{plugin().handle(), "vexaDMF_"};

 private:
  // Sessions from open(), closed in TearDown.
  std::vector<ViSession> opened_;
};

TEST_F(Equipment, TheCallLogKeepsTheFieldsOfEachCallWithItsSessionsResourceAndThread) {
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  ASSERT_EQ(VEXA_SIM_FN(SetAttributeViReal64)(b, "1", VEXA_ATTR_VERTICAL_RANGE, 2.5), 0);
  // Run on another thread and joined at once, so the log gets this call fourth, with a thread that
  // differs from pthread_self.
  std::thread([&] { VEXA_SIM_FN(ConfigureTriggerImmediate)(a); }).join();
  ViInt32 value = 0;
  ASSERT_EQ(VEXA_SIM_FN(GetAttributeWithOptionsViInt32)(a, "", VEXA_ATTR_TRIGGER_TYPE, 1, &value),
            0);

  const std::vector<DigitizerCall> calls = log.calls();
  // Two opens, one set, one trigger and one get make five entries.
  ASSERT_EQ(calls.size(), 5u);
  const auto self = static_cast<unsigned long long>(pthread_self());
  EXPECT_EQ(calls[0].function, "InitWithOptions");
  EXPECT_EQ(calls[0].resource, "DevA");
  EXPECT_EQ(calls[0].options, "Simulate=1");
  EXPECT_EQ(calls[0].thread, self);
  EXPECT_EQ(calls[2].function, "SetAttributeViReal64");
  EXPECT_EQ(calls[2].vi, b);
  EXPECT_EQ(calls[2].resource, "DevB");
  EXPECT_EQ(calls[2].channel, "1");
  EXPECT_EQ(calls[2].attributeId, static_cast<ViAttr>(VEXA_ATTR_VERTICAL_RANGE));
  EXPECT_EQ(calls[2].value, "2.5");
  EXPECT_EQ(calls[3].resource, "DevA");
  EXPECT_NE(calls[3].thread, self);
  // The options argument 1 is logged as text, and the empty channel is logged as "".
  EXPECT_EQ(calls[4].options, "1");
  EXPECT_EQ(calls[4].channel, "");
  // Filters by resource and keeps call order, so DevB's open and set drop out.
  EXPECT_EQ(log.functionsOf("DevA"),
            (std::vector<std::string>{"InitWithOptions", "ConfigureTriggerImmediate",
                                      "GetAttributeWithOptionsViInt32"}));
  ASSERT_EQ(log.ofSession(b).size(), 1u);
  EXPECT_EQ(log.ofSession(b)[0].function, "SetAttributeViReal64");
  // Index 5 is one past the last of the five calls, so callInfo answers -1. It also answers -1 for
  // a null output.
  vexa_device_call none{};
  EXPECT_EQ(VEXA_SIM_CONTROL(callInfo)(5, &none), -1);
  EXPECT_EQ(VEXA_SIM_CONTROL(callInfo)(0, nullptr), -1);
}

// A status switched on a name for one resource: an error instead of the work, a warning after it,
// both on the session's record with the switch's elaboration; the other resource is untouched.
TEST_F(Equipment, AResourcesStatusAnswersForItsSessionsOnlyAndIsRecorded) {
  // rangeAfter is 1.0 when the error replaced the work and the default range stays. It is 5.0 when
  // the warning let ConfigureVertical apply its 5.0 argument.
  struct Case {
    const char* what;
    ViStatus status;
    const char* elaboration;
    ViReal64 rangeAfter;
    const char* recorded;
  } cases[] = {
      {"error", kNoSuchDevice, "no such device", 1.0, "no such device"},
      {"warning", kWarning, "take care", 5.0, "take care"},
      {"error without text", kNoSuchDevice, nullptr, 1.0,
       "A test set the status 0xBFFA4100 for ConfigureVertical."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's switch on DevB. The sessions opened in each case pile up in
    // opened_ until TearDown.
    VEXA_SIM_CONTROL(reset)();
    const ViSession a = open("DevA");
    const ViSession b = open("DevB");
    ASSERT_EQ(
        VEXA_SIM_CONTROL(setResourceStatus)("DevB", "ConfigureVertical", c.status, c.elaboration),
        0);
    EXPECT_EQ(VEXA_SIM_FN(ConfigureVertical)(b, "0", 5.0, 0.0, 1, 1.0, VI_TRUE), c.status);
    EXPECT_EQ(range(b, "0"), c.rangeAfter);
    const Record r = takeRecord(b);
    EXPECT_EQ(r.code, c.status);
    EXPECT_EQ(r.elaboration, c.recorded);
    // The same call on DevA answers 0 and leaves no record, so the switch holds only for DevB.
    EXPECT_EQ(VEXA_SIM_FN(ConfigureVertical)(a, "0", 5.0, 0.0, 1, 1.0, VI_TRUE), 0);
    EXPECT_EQ(takeRecord(a).code, 0);
  }
}

TEST_F(Equipment, OpeningAndClosingFollowTheResourcesSwitches) {
  // Counts are taken before and after, to show that the failed open added no session.
  auto count = VEXA_SIM_CONTROL(openSessionCount);
  const int before = count();
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceStatus)("DevB", "InitWithOptions", kNoSuchDevice,
                                                "no such device"),
            0);
  ViSession none = 0;
  EXPECT_EQ(VEXA_SIM_FN(InitWithOptions)("DevB", VI_FALSE, VI_FALSE, "", &none), kNoSuchDevice);
  EXPECT_EQ(none, 0u);
  EXPECT_EQ(count(), before);
  // A failed open has no session, so its record is read through VI_NULL.
  Record r = takeRecord(VI_NULL);
  EXPECT_EQ(r.code, kNoSuchDevice);
  EXPECT_EQ(r.elaboration, "no such device");

  // A warning opens the session and lands on its record; NULL sets it for every resource.
  ASSERT_EQ(
      VEXA_SIM_CONTROL(setResourceStatus)(nullptr, "InitWithOptions", kWarning, "opened late"), 0);
  // The warning still gives a session, which open() keeps for TearDown.
  const ViSession c = open("DevC", kWarning);
  ASSERT_NE(c, 0u);
  r = takeRecord(c);
  EXPECT_EQ(r.code, kWarning);
  EXPECT_EQ(r.elaboration, "opened late");

  // A close switched to fail leaves the session open.
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceStatus)("DevC", "close", kNoSuchDevice, "stuck"), 0);
  EXPECT_EQ(VEXA_SIM_FN(close)(c), kNoSuchDevice);
  // DevC is still open and DevB never opened, so the count is one above the start.
  EXPECT_EQ(count(), before + 1);
  EXPECT_EQ(takeRecord(c).elaboration, "stuck");
  // Status 0 with no text switches close back to its normal answer.
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceStatus)("DevC", "close", 0, nullptr), 0);
}

TEST_F(Equipment, EveryStatusAnsweredIsRecordedInEnglish) {
  const ViSession a = open("DevA");
  // An unimplemented function answers kNotSupported, and its record names the function in English.
  EXPECT_EQ(VEXA_SIM_FN(ConfigureClock)(a, "a", "b", "c", VI_TRUE), kNotSupported);
  Record r = takeRecord(a);
  EXPECT_EQ(r.code, kNotSupported);
  EXPECT_EQ(r.elaboration, "The simulated digitizer does not implement ConfigureClock.");

  // setStatus takes no resource, and here it reaches session a's Abort.
  VEXA_SIM_CONTROL(setStatus)("Abort", kWarning);
  EXPECT_EQ(VEXA_SIM_FN(Abort)(a), kWarning);
  r = takeRecord(a);
  EXPECT_EQ(r.code, kWarning);
  EXPECT_EQ(r.elaboration, "A test set the status 0x3FFA4004 for Abort.");

  // A size is no warning.
  EXPECT_GT(VEXA_SIM_FN(GetErrorMessage)(a, kInvalidValue, 0, nullptr), 0);
  EXPECT_EQ(takeRecord(a).code, 0);
}

TEST_F(Equipment, AResourceSleepsOnlyForItsOwnSessions) {
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceSleep)("DevB", "Abort", 60), 0);
  auto timed = [](ViSession vi) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(VEXA_SIM_FN(Abort)(vi), 0);
    return std::chrono::steady_clock::now() - start;
  };
  // DevB's Abort waits at least the switched 60 ms, while DevA's returns sooner.
  EXPECT_GE(timed(b), std::chrono::milliseconds(60));
  EXPECT_LT(timed(a), std::chrono::milliseconds(60));
  // A negative sleep is refused with -1.
  EXPECT_EQ(VEXA_SIM_CONTROL(setResourceSleep)("DevB", "Abort", -1), -1);
}

TEST_F(Equipment, AResourceOpensWithItsChannelsProductCodePresetsAndLeftOutAttributes) {
  // Every resource switch is set before the sessions open. A channel count of 0 is refused with
  // -1.
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceChannelCount)("DevB", 2), 0);
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceProductCode)("DevB", 0x7A05), 0);
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceLeftOut)("DevB", VEXA_ATTR_TRIGGER_LEVEL), 0);
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourcePreset)("DevB", "1", VEXA_ATTR_VERTICAL_RANGE, "2.5"), 0);
  // A null channel presets an attribute that has no channel.
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourcePreset)("DevB", nullptr, VEXA_ATTR_TRIGGER_SOURCE, "1"), 0);
  EXPECT_EQ(VEXA_SIM_CONTROL(setResourceChannelCount)("DevB", 0), -1);
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");

  struct Case {
    ViSession vi;
    ViInt32 channels;
    ViInt32 productCode;
    ViBoolean levelAvailable;
    const char* resource;
  } cases[] = {{a, 4, VEXA_SIM_PRODUCT_CODE, VI_TRUE, "DevA"}, {b, 2, 0x7A05, VI_FALSE, "DevB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    ViInt32 n = 0;
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViInt32)(c.vi, "", VEXA_ATTR_CHANNEL_COUNT, &n), 0);
    EXPECT_EQ(n, c.channels);
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViInt32)(c.vi, "", VEXA_ATTR_PRODUCT_CODE, &n), 0);
    EXPECT_EQ(n, c.productCode);
    char text[256] = "";
    EXPECT_EQ(VEXA_SIM_FN(GetAttributeViString)(c.vi, "", VEXA_ATTR_RESOURCE_DESCRIPTOR, 256, text),
              0);
    EXPECT_STREQ(text, c.resource);
    // Only DevB leaves out trigger level, and trigger slope stays available on both resources.
    EXPECT_EQ(Ivi_AttributeIsAvailable(c.vi, VEXA_ATTR_TRIGGER_LEVEL), c.levelAvailable);
    EXPECT_EQ(Ivi_AttributeIsAvailable(c.vi, VEXA_ATTR_TRIGGER_SLOPE), VI_TRUE);
  }
  EXPECT_EQ(range(b, "1"), 2.5);
  // Channel 0 has no preset, so it reads the default 1.0.
  EXPECT_EQ(range(b, "0"), 1.0);
  ViBoolean byUser = VI_TRUE;
  // A preset value reads as not set by the user.
  EXPECT_EQ(VEXA_SIM_FN(AttributeWasSetByUser)(b, "1", VEXA_ATTR_VERTICAL_RANGE, &byUser), 0);
  EXPECT_EQ(byUser, VI_FALSE);
  char source[8] = "";
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeViString)(b, "", VEXA_ATTR_TRIGGER_SOURCE, 8, source), 0);
  EXPECT_STREQ(source, "1");
  // DevB has only channels 0 and 1, so channel "2" answers kUnknownChannel.
  EXPECT_EQ(VEXA_SIM_FN(ConfigureVertical)(b, "2", 1.0, 0.0, 1, 1.0, VI_TRUE), kUnknownChannel);
  ViReal64 level = 0;
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeViReal64)(b, "", VEXA_ATTR_TRIGGER_LEVEL, &level),
            kNotSupportedAttribute);
  ViInt32 code = 0;
  // The product code refuses writes and keeps its preset 0x7A05.
  EXPECT_EQ(VEXA_SIM_FN(SetAttributeViInt32)(b, "", VEXA_ATTR_PRODUCT_CODE, 1), kNotWritable);
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeViInt32)(b, "", VEXA_ATTR_PRODUCT_CODE, &code), 0);
  EXPECT_EQ(code, 0x7A05);
}

// GetErrorMessage and GetError under the "unterminated" switch fill the buffer without a NUL.
TEST_F(Equipment, AnUnterminatedTextFillsTheBufferWithoutANul) {
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceUnterminated)("DevB", "GetErrorMessage", 40), 0);
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceUnterminated)("DevB", "GetError", 12), 0);
  struct Case {
    ViInt32 size;
    ViStatus answer;
    size_t written;
  } cases[] = {{10, 41, 10}, {40, 41, 40}, {64, 0, 40}, {0, 41, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[80];
    // Bytes left as '#' show where writing stopped. buffer[written] staying '#' proves no NUL
    // follows the text.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(VEXA_SIM_FN(GetErrorMessage)(b, kInvalidValue, c.size, buffer), c.answer);
    for (size_t i = 0; i < c.written; ++i) EXPECT_NE(buffer[i], '\0') << i;
    EXPECT_EQ(buffer[c.written], '#');
  }
  char buffer[128];
  std::memset(buffer, '#', sizeof buffer);
  ViStatus code = 0;
  // With the switch at 12 and size 20, twelve characters are written and the answer is 0. The
  // thirteenth byte is still '#'.
  EXPECT_EQ(VEXA_SIM_FN(GetError)(b, &code, 20, buffer), 0);
  EXPECT_EQ(std::string(buffer, 13), "No error....#");
  // DevA has no switch, so its message comes back whole and NUL-terminated.
  EXPECT_EQ(VEXA_SIM_FN(GetErrorMessage)(a, kInvalidValue, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer,
               "The value is not valid for this attribute or parameter: it lies outside the range "
               "the device accepts.");
}

// The ViString attribute reads under the "unterminated" switch, each switched by its own name:
// the attribute's text cut or lengthened to n characters, no NUL; other resources unchanged.
TEST_F(Equipment, AnUnterminatedAttributeTextFillsTheBufferWithoutANul) {
  const ViSession a = open("DevA");
  const ViSession b = open("DevB");
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceUnterminated)("DevB", "GetAttributeViString", 4), 0);
  ASSERT_EQ(
      VEXA_SIM_CONTROL(setResourceUnterminated)("DevB", "GetAttributeWithOptionsViString", 10), 0);
  struct Case {
    bool withOptions;
    ViInt32 size;
    ViStatus answer;
    const char* written;
  } cases[] = {{false, 0, 5, ""},           {false, 2, 5, "SI"},         {false, 4, 5, "SIM0"},
               {false, 64, 0, "SIM0"},      {true, 0, 11, ""},           {true, 8, 11, "SIM0001."},
               {true, 64, 0, "SIM0001..."}, {true, -1, 11, "SIM0001..."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.withOptions) + " " + std::to_string(c.size));
    char buffer[80];
    std::memset(buffer, '#', sizeof buffer);
    const ViStatus answer = c.withOptions ? VEXA_SIM_FN(GetAttributeWithOptionsViString)(
                                                b, "", VEXA_ATTR_SERIAL_NUMBER, 0, c.size, buffer)
                                          : VEXA_SIM_FN(GetAttributeViString)(
                                                b, "", VEXA_ATTR_SERIAL_NUMBER, c.size, buffer);
    EXPECT_EQ(answer, c.answer);
    const size_t n = std::strlen(c.written);
    // Checks the written characters and then the '#' right after them.
    EXPECT_EQ(std::string(buffer, n + 1), std::string(c.written) + "#");
  }
  char buffer[80];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeViString)(a, "", VEXA_ATTR_SERIAL_NUMBER, 80, buffer), 0);
  EXPECT_STREQ(buffer, "SIM0001");
  // -1 turns the switch off for that name only, so DevB again reads "SIM0001" with its NUL.
  ASSERT_EQ(VEXA_SIM_CONTROL(setResourceUnterminated)("DevB", "GetAttributeViString", -1), 0);
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeViString)(b, "", VEXA_ATTR_SERIAL_NUMBER, 80, buffer), 0);
  EXPECT_STREQ(buffer, "SIM0001");
}

}  // namespace

// The multi-instrument session's own operations through libvexa's public interface: the refused
// operations, channel names and the error operations, on sessions over the simulated digitizer.
// The translator's shared directory holds the project's error texts, so labels read in English.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SimSessions.h"
#include "vexa.h"

namespace {

// Each status here is checked both as the return of a call and as the code left pending on the
// session, so the two must agree.
constexpr ViStatus kRefused = static_cast<ViStatus>(0xBFFA8BF3u);
constexpr ViStatus kInvalidParameter = static_cast<ViStatus>(0xBFFA000Fu);
constexpr ViStatus kInvalidValue = static_cast<ViStatus>(0xBFFA0010u);
constexpr ViStatus kIndexIsOneBased = static_cast<ViStatus>(0xBFFA0050u);
constexpr ViStatus kIndexIsTooHigh = static_cast<ViStatus>(0xBFFA0051u);
// Output buffers are filled with this byte first; finding it unchanged after a call shows the call
// wrote nothing there.
constexpr char kCanary = '#';

// Our English words of the message labels.
const std::string kErrorWords = "Error";
const std::string kWarningWords = "Warning";
// These words are joined into the expected heads of vexa_errorHandler's messages, so they must
// match the session's label texts exactly, spaces included.
const std::string kSourceWords = "reported by";
const std::string kDescriptionWords = "Description:";

using sim::Sim2;
using sim::Sim3;

// The code pending on the session, left in place.
ViStatus pending(ViSession vi) {
  // A size of 0 with a null buffer only reports the code and leaves the error pending, so checks
  // can call this between steps without changing what they observe.
  ViStatus code = 0;
  vexa_GetError(vi, &code, 0, VI_NULL);
  return code;
}

// A name for SCOPED_TRACE plus a call, so one loop can run every refused operation under the same
// checks.
struct Refused {
  const char* name;
  std::function<ViStatus(ViSession)> call;
};

// The lambdas keep the caller's pointers, so the returned calls are usable only while driver,
// firmware and writer are alive.
std::vector<Refused> refusedCalls(ViChar* driver, ViChar* firmware, ViUInt32* writer) {
  return {
      {"ConfigureClock",
       [](ViSession vi) {
         return vexa_ConfigureClock(vi, "VAL_NO_SOURCE", "VAL_NO_SOURCE", "VAL_NO_SOURCE",
                                    VI_FALSE);
       }},
      {"AdjustSampleClockRelativeDelay",
       [](ViSession vi) { return vexa_AdjustSampleClockRelativeDelay(vi, 1e-9); }},
      {"GetStreamEndpointHandle",
       [writer](ViSession vi) { return vexa_GetStreamEndpointHandle(vi, "stream", writer); }},
      {"revision_query",
       [driver, firmware](ViSession vi) { return vexa_revision_query(vi, driver, firmware); }},
  };
}

TEST_F(Sim2, RefusedOperationsCallNoChildAndWriteNothing) {
  ViChar driver[256], firmware[256];
  std::memset(driver, kCanary, sizeof driver);
  std::memset(firmware, kCanary, sizeof firmware);
  ViUInt32 writer = 77;
  for (const Refused& r : refusedCalls(driver, firmware, &writer)) {
    SCOPED_TRACE(r.name);
    const std::size_t before = digitizer.callCount();
    EXPECT_EQ(kRefused, r.call(vi));
    // An unchanged call count shows the refusal happens in the session itself, before any child
    // digitizer is asked.
    EXPECT_EQ(before, digitizer.callCount());
    EXPECT_EQ(kRefused, pending(vi));
    ViStatus code = 0;
    char text[1024];
    // Reading into a real buffer takes the pending error, so the next operation in the loop starts
    // with nothing pending.
    EXPECT_EQ(VI_SUCCESS, vexa_GetError(vi, &code, sizeof text, text));
  }
  // Whole buffers are compared, so a write anywhere in them, not only at the start, fails the
  // test.
  EXPECT_EQ(std::string(sizeof driver, kCanary), std::string(driver, sizeof driver));
  EXPECT_EQ(std::string(sizeof firmware, kCanary), std::string(firmware, sizeof firmware));
  EXPECT_EQ(77u, writer);
}

TEST_F(Sim2, ChannelNamesFollowTheBufferRule) {
  struct Case {
    ViInt32 index, bufferSize;
    ViStatus result;
    const char* name;  // nullptr: nothing written
  };
  // Indices are one-based across instruments in resource order: 1 to 4 name DevA/0 to DevA/3 and 5
  // to 8 name DevB/0 to DevB/3. A size of 0 returns 7, the length of "DevB/3" plus its terminator;
  // a size of 4 still returns 7 and leaves the truncated "Dev"; a size of exactly 7 fits and
  // returns 0.
  for (const Case& c :
       {Case{1, 256, 0, "DevA/0"}, Case{4, 256, 0, "DevA/3"}, Case{5, 256, 0, "DevB/0"},
        Case{8, 256, 0, "DevB/3"}, Case{8, 0, 7, nullptr}, Case{8, 4, 7, "Dev"},
        Case{8, 7, 0, "DevB/3"}, Case{0, 256, kIndexIsOneBased, nullptr},
        Case{9, 256, kIndexIsTooHigh, nullptr}}) {
    SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.bufferSize));
    char buffer[256];
    std::memset(buffer, kCanary, sizeof buffer);
    EXPECT_EQ(c.result, vexa_GetChannelName(vi, c.index, c.bufferSize, buffer));
    if (c.name != nullptr) {
      EXPECT_STREQ(c.name, buffer);
    } else {
      EXPECT_EQ(kCanary, buffer[0]);
    }
  }
  char names[256] = {};
  // The string form counts from zero: 0 is DevA/0, 3 and 4 straddle the two instruments, and 7 is
  // DevB/3.
  EXPECT_EQ(0, vexa_GetChannelNameFromString(vi, "0,3-4,7", sizeof names, names));
  EXPECT_STREQ("DevA/0,DevA/3,DevB/0,DevB/3", names);
  EXPECT_EQ(7, vexa_GetChannelName(vi, 8, 0, VI_NULL));
}

TEST_F(Sim3, TheThirdInstrumentsChannelsFollow) {
  char name[64] = {};
  // With a third instrument, one-based 9 to 12 map to DevC/0 to DevC/3 and 13 is past the last of
  // the twelve channels.
  EXPECT_EQ(0, vexa_GetChannelName(vi, 9, sizeof name, name));
  EXPECT_STREQ("DevC/0", name);
  EXPECT_EQ(0, vexa_GetChannelName(vi, 12, sizeof name, name));
  EXPECT_STREQ("DevC/3", name);
  EXPECT_EQ(kIndexIsTooHigh, vexa_GetChannelName(vi, 13, sizeof name, name));
  char names[256] = {};
  EXPECT_EQ(0, vexa_GetChannelNameFromString(vi, "3-4,8", sizeof names, names));
  EXPECT_STREQ("DevA/3,DevB/0,DevC/0", names);
}

TEST_F(Sim2, ErrorHandlerWithCodeZeroLeavesThePendingError) {
  EXPECT_EQ(kRefused, vexa_AdjustSampleClockRelativeDelay(vi, 0.0));
  ViChar message[642];
  std::memset(message, kCanary, sizeof message);
  EXPECT_EQ(VI_SUCCESS, vexa_errorHandler(vi, 0, const_cast<ViChar*>(""), message));
  EXPECT_STREQ("", message);
  // Code 0 yields an empty message and leaves the refusal from the earlier call pending.
  EXPECT_EQ(kRefused, pending(vi));
}

TEST_F(Sim2, ErrorHandlerWithoutAMessageBufferFailsAndRecordsIt) {
  // Without a message buffer, the handler's own failure becomes the pending code.
  EXPECT_EQ(kInvalidParameter, vexa_errorHandler(vi, kRefused, const_cast<ViChar*>(""), VI_NULL));
  EXPECT_EQ(kInvalidParameter, pending(vi));
}

TEST_F(Sim2, ErrorHandlerLabelsTheMessageInTheSessionsLanguage) {
  struct Case {
    ViStatus code;
    const char* source;
    std::string begins;
  };
  // A positive code prints as eight hex digits under the warning label, and a negative one as
  // sixteen digits, FFFFFFFF followed by BFFA0012, under the error label; an empty source leaves
  // out the "reported by" part.
  for (const Case& c :
       {Case{0x3FFA4004, "", kWarningWords + " 3FFA4004.\n\n" + kDescriptionWords + "  \n"},
        Case{static_cast<ViStatus>(0xBFFA0012u), "x",
             kErrorWords + " FFFFFFFFBFFA0012 " + kSourceWords + " x.\n\n" + kDescriptionWords +
                 "  \n"}}) {
    SCOPED_TRACE(c.begins);
    ViChar message[642];
    std::memset(message, kCanary, sizeof message);
    EXPECT_EQ(VI_SUCCESS, vexa_errorHandler(vi, c.code, const_cast<ViChar*>(c.source), message));
    EXPECT_EQ(0u, std::string(message).find(c.begins)) << message;
    // The canary fill would leave '#' here, so a terminator in the last of the 642 bytes shows the
    // message is terminated within the buffer.
    EXPECT_EQ('\0', message[641]);
  }
}

TEST_F(Sim2, ErrorHandlerAppendsThePendingErrorAndClearsIt) {
  EXPECT_EQ(kRefused,
            vexa_ConfigureClock(vi, "VAL_NO_SOURCE", "VAL_NO_SOURCE", "VAL_NO_SOURCE", VI_FALSE));
  ViStatus code = 0;
  const ViInt32 size = vexa_GetError(vi, &code, 0, VI_NULL);
  ASSERT_GT(size, 1);
  ViChar message[642];
  EXPECT_EQ(VI_SUCCESS, vexa_errorHandler(vi, kRefused, const_cast<ViChar*>(""), message));
  const std::string head = kErrorWords + " FFFFFFFFBFFA8BF3.\n\n" + kDescriptionWords + "  \n";
  const std::string text(message);
  ASSERT_EQ(0u, text.find(head)) << text;
  EXPECT_NE(std::string::npos,
            text.find("A multi-instrument session does not support this function.", head.size()))
      << text;
  // Set to 1 first, so reading 0 proves the handler cleared the pending error rather than the read
  // leaving code untouched.
  code = 1;
  vexa_GetError(vi, &code, 0, VI_NULL);
  EXPECT_EQ(0, code);
}

TEST_F(Sim2, GetErrorReportsTheSizeThenTakesTheError) {
  EXPECT_EQ(kRefused, vexa_revision_query(vi, nullptr, nullptr));
  ViStatus code = 0;
  const ViInt32 size = vexa_GetError(vi, &code, 0, VI_NULL);
  ASSERT_GT(size, 1);
  EXPECT_EQ(kRefused, pending(vi));
  // Eight canary bytes past the reported size catch any write beyond the size the caller passes.
  std::vector<ViChar> text(size + 8, kCanary);
  code = 0;
  EXPECT_EQ(VI_SUCCESS, vexa_GetError(vi, &code, size, text.data()));
  EXPECT_EQ(kRefused, code);
  EXPECT_EQ(static_cast<std::size_t>(size - 1), strnlen(text.data(), text.size()));
  EXPECT_EQ(std::string(8, kCanary), std::string(text.end() - 8, text.end()));
  EXPECT_EQ(0, pending(vi));
}

TEST_F(Sim2, GetErrorMessageAsksTheFirstChildWithinTheCallersBuffer) {
  const std::size_t before = digitizer.callCount();
  const ViInt32 needed = vexa_GetErrorMessage(vi, kInvalidValue, 0, VI_NULL);
  EXPECT_GT(needed, 1);
  const std::vector<DigitizerCall> calls = digitizer.calls();
  ASSERT_EQ(before + 1, calls.size());
  EXPECT_EQ("DevA", calls.back().resource);

  // After setUnterminated on DevA's GetErrorMessage with 40, a call with a 10-byte buffer returns
  // 41: the buffer holds 9 characters and a terminator, and bytes 10 to 63, 54 of them, keep the
  // canary.
  digitizer.setUnterminated("DevA", "GetErrorMessage", 40);
  ViChar buffer[64];
  std::memset(buffer, kCanary, sizeof buffer);
  EXPECT_EQ(41, vexa_GetErrorMessage(vi, kInvalidValue, 10, buffer));
  EXPECT_EQ(9u, strnlen(buffer, sizeof buffer));
  EXPECT_EQ(std::string(54, kCanary), std::string(buffer + 10, buffer + 64));
}

}  // namespace

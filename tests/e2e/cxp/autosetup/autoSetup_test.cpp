// Auto-setup of a two-instrument session of 3620R digitizers through libvexa's public interface:
// every step comes back into the plug-in on the session's own handle; the children's call log
// shows what reached the instruments, and the call-logging stand-in's trace of libvexa's exports
// shows whether the session was locked.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "AutoSetupSession.h"
#include "VigilLogFile.h"

namespace {

using autosetup::having;
using autosetup::hex;
using autosetup::id;
using autosetup::SimR2;

constexpr ViStatus kNoRecord = static_cast<ViStatus>(0xBFFA0010u);
constexpr ViStatus kNoTriggerSignal = static_cast<ViStatus>(0x3FFA4004u);
constexpr ViStatus kNotSupported = static_cast<ViStatus>(0xBFFA0012u);
const char* const kChannels[] = {"DevA/0", "DevA/1", "DevA/2", "DevA/3",
                                 "DevB/0", "DevB/1", "DevB/2", "DevB/3"};

std::string vertical(const std::string& channel, double range) {
  const std::size_t slash = channel.find('/');
  return channel.substr(0, slash) + " ConfigureVertical channelList=\"" +
         channel.substr(slash + 1) + "\";range=" + hex(range) +
         ";offset=0x0p+0;coupling=1;probeAttenuation=0x1p+0;enabled=1;";
}

std::string horizontal(const char* resource, double rate, int points, double position) {
  return std::string(resource) + " ConfigureHorizontalTiming minSampleRate=" + hex(rate) +
         ";minNumPts=" + std::to_string(points) + ";refPosition=" + hex(position) +
         ";numRecords=1;enforceRealtime=1;";
}

// How often libvexa's export `name` was called, from the trace.
std::size_t traced(const std::string& name) {
  std::size_t n = 0;
  for (const std::string& l : vigiltest::logLines()) {
    if (l.find(" name=" + name) != std::string::npos && l.rfind("GetCookie", 0) == 0) ++n;
  }
  return n;
}

// The pending error of the session: its code (0 when none).
ViStatus pendingError(ViSession vi) {
  ViStatus code = -1;
  std::vector<char> text(2048);
  EXPECT_GE(vexa_GetError(vi, &code, static_cast<ViInt32>(text.size()), text.data()), 0);
  return code;
}

class AutoSetup : public SimR2 {
 protected:
  void SetUp() override {
    SimR2::SetUp();
    vigiltest::clearLog();
  }
  // Runs auto-setup on the open session; the children's calls it made go to `calls`.
  ViStatus run() {
    const std::size_t mark = digitizer.callCount();
    vigiltest::clearLog();
    const ViStatus status = vexa_AutoSetup(vi);
    calls = digitizer.lines(mark);
    return status;
  }
  void silenceAllBut(const std::vector<std::string>& live) {
    for (const std::string channel : kChannels) {
      if (std::find(live.begin(), live.end(), channel) != live.end()) continue;
      const std::size_t slash = channel.find('/');
      silence(channel.substr(0, slash).c_str(), channel.substr(slash + 1).c_str());
    }
  }

  std::vector<std::string> calls;
};

TEST_F(AutoSetup, ACodeOfNoRecordReadsTwoAttributesAndNeitherLocksNorConfigures) {
  // A 3410, which no model record serves (the instruments of a session are of one model).
  digitizer.setProductCode("DevA", 0x7A35);
  digitizer.setProductCode("DevB", 0x7A35);
  open();
  EXPECT_EQ(kNoRecord, run());
  EXPECT_EQ(kNoRecord, pendingError(vi));
  // The product code and the reference impedance (options 2) are read; the only other call is the
  // read of the resource name that describing the error makes.
  const std::vector<std::vector<std::string>> reads = {
      {"GetAttributeViInt32", id(VEXA_ATTR_PRODUCT_CODE)},
      {"GetAttributeWithOptionsViReal64", id(VEXA_ATTR_INPUT_IMPEDANCE), "optionFlags=2;"},
      {"GetAttributeViString", id(VEXA_ATTR_RESOURCE_DESCRIPTOR)}};
  for (std::size_t i = 0; i < 2; ++i) EXPECT_FALSE(having(calls, reads[i]).empty()) << i;
  for (const std::string& line : calls) {
    EXPECT_TRUE(std::any_of(reads.begin(), reads.end(), [&](const std::vector<std::string>& r) {
      return !having({line}, r).empty();
    })) << line;
  }
  EXPECT_EQ(1u, traced("vexa_AutoSetup"));
  EXPECT_EQ(0u, traced("vexa_LockSession"));
  EXPECT_EQ(0u, traced("vexa_UnlockSession"));
}

TEST_F(AutoSetup, SilentChannelsShrinkTwentyfoldThenSettleAtTheLargestRangeAndFallBack) {
  silenceAllBut({});
  open();
  EXPECT_EQ(kNoTriggerSignal, run());
  // The largest range of the model is 5 V and its smallest 0.2 V: 5, then 5 / 20 = 0.25; 0.0125
  // would be below 0.2, so the channel settles at 5 V.
  for (const std::string channel : kChannels) {
    SCOPED_TRACE(channel);
    const std::string resource = channel.substr(0, 4);
    const std::string list = "channelList=\"" + channel.substr(5) + "\";";
    EXPECT_EQ(having(calls, {resource + " ConfigureVertical ", list}),
              (std::vector<std::string>{vertical(channel, 5), vertical(channel, 5),
                                        vertical(channel, 0.25), vertical(channel, 5)}));
  }
  // The plain configuration: the maximum real-time rate of a 3620R, 1000 points, an immediate
  // trigger, and every channel enabled from the last to the first.
  for (const char* resource : {"DevA", "DevB"}) {
    EXPECT_EQ(horizontal(resource, 2.5e8, 1000, 50.0),
              having(calls, {std::string(resource) + " ConfigureHorizontalTiming"}).back());
  }
  const std::vector<std::string> tail = having(calls, {"DevA "});
  const auto fallback = std::find(tail.begin(), tail.end(), horizontal("DevA", 2.5e8, 1000, 50.0));
  ASSERT_NE(fallback, tail.end());
  EXPECT_NE(std::find(fallback, tail.end(), "DevA ConfigureTriggerImmediate "), tail.end());
  std::vector<std::string> enabled;
  for (int i = 7; i >= 0; --i) {
    const std::string channel = kChannels[i];
    enabled.push_back(channel.substr(0, 4) + " SetAttributeViBoolean channelList=\"" +
                      channel.substr(5) + "\";" + id(VEXA_ATTR_CHANNEL_ENABLED) + "value=1;");
  }
  EXPECT_EQ(enabled, having(calls, {"SetAttributeViBoolean", id(VEXA_ATTR_CHANNEL_ENABLED)}));
  // The warning waits on the session; the clock's refusal did not stay behind.
  EXPECT_EQ(kNoTriggerSignal, pendingError(vi));
  EXPECT_EQ(1u, traced("vexa_LockSession"));
  EXPECT_EQ(1u, traced("vexa_UnlockSession"));
}

TEST_F(AutoSetup, TheLowestChannelWithASignalTriggersAtTheMiddleOfItsSignal) {
  const struct {
    const char* what;
    std::vector<std::string> live;
    const char* trigger;
  } cases[] = {
      {"a signal on DevA/2 only", {"DevA/2"}, "DevA/2"},
      {"signals on DevA/1 and DevB/0", {"DevA/1", "DevB/0"}, "DevA/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    vi = VI_NULL;
    SetUp();
    silenceAllBut(c.live);
    open();
    // The clock is refused by a multi-instrument session: cleared, and the run goes on.
    EXPECT_EQ(VI_SUCCESS, run());
    EXPECT_EQ(VI_SUCCESS, pendingError(vi));
    // The signal's channel settles in the first round; the silent ones take its range (0.55 of
    // 5 V, coerced up to 5 V) after shrinking to 0.25 V on their own.
    for (const std::string channel : kChannels) {
      const bool live = std::find(c.live.begin(), c.live.end(), channel) != c.live.end();
      const std::string list = "channelList=\"" + channel.substr(5) + "\";";
      std::vector<std::string> expected{vertical(channel, 5), vertical(channel, 5)};
      if (!live) expected.push_back(vertical(channel, 0.25));
      expected.push_back(vertical(channel, 5));
      EXPECT_EQ(expected, having(calls, {channel.substr(0, 4) + " ConfigureVertical ", list}))
          << channel;
    }
    // Four periods of the digitizer's sine (a hundredth of the sample rate) at the maximum
    // real-time rate: 400 points, coerced to 500; the trigger is set before and after the final
    // acquisition, at the midpoint of the lowest live channel's signal, 0 V.
    EXPECT_EQ(horizontal("DevA", 2.5e8, 500, 50.0),
              having(calls, {"DevA ConfigureHorizontalTiming"}).back());
    const std::string edge =
        std::string("DevA ConfigureTriggerEdge triggerSource=\"") + c.trigger +
        "\";level=0x0p+0;slope=1;triggerCoupling=1;holdoff=0x0p+0;delay=0x0p+0;";
    EXPECT_EQ(2u, having(calls, {edge}).size()) << edge;
    EXPECT_EQ(2u, having(calls, {"ConfigureTriggerEdge"}).size());
  }
}

TEST_F(AutoSetup, RisIsRefusedByTheSessionAndTheSessionIsUnlockedAfterwards) {
  digitizer.preset("DevA", nullptr, VEXA_ATTR_ENABLE_RIS_IN_AUTO_SETUP, "1");
  silenceAllBut({"DevA/0"});
  open();
  EXPECT_EQ(kNotSupported, run());
  EXPECT_EQ(kNotSupported, pendingError(vi));
  // With RIS the channels are told to take any input frequency.
  EXPECT_EQ(8u, having(calls, {"SetAttributeViReal64", id(VEXA_ATTR_MAX_INPUT_FREQUENCY),
                               "value=" + hex(-1.0)})
                    .size());
  EXPECT_EQ(1u, traced("vexa_LockSession"));
  EXPECT_EQ(1u, traced("vexa_UnlockSession"));
  // Another thread gets the session at once.
  auto other = std::async(std::launch::async, [this] {
    char name[64] = {};
    return vexa_GetChannelName(vi, 1, sizeof name, name);
  });
  ASSERT_EQ(std::future_status::ready, other.wait_for(std::chrono::seconds(10)));
  EXPECT_EQ(VI_SUCCESS, other.get());
}

}  // namespace

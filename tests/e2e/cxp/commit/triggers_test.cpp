// Trigger configuration and the software trigger of a multi-instrument session through libvexa's
// public C interface: the trigger master alone is configured, the trigger delay reaches every
// instrument, and the first software trigger belongs to the first instrument.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "SimSessions.h"

namespace {

constexpr ViStatus kSourceNeedsInstrument = static_cast<ViStatus>(0xBFFA40BBu);
constexpr ViStatus kNotSupportedInMultiInstrumentSession = static_cast<ViStatus>(0xBFFA8BF3u);
// These are the attribute ids that the call log and the master's session are checked against.
constexpr ViAttr kTriggerDelay = 1250015;
constexpr ViAttr kTriggerSource = 1250013;

using sim::Sim2;
using Strings = std::vector<std::string>;

// The resources that got function since call number from, in call order.
Strings resourcesOf(const sim::Digitizer& digitizer, std::size_t from,
                    const std::string& function) {
  // The resources are kept in call order and not sorted, so a second call to the same instrument
  // would show as a duplicate.
  Strings out;
  const std::vector<DigitizerCall> all = digitizer.calls();
  for (std::size_t i = from; i < all.size(); ++i)
    if (all[i].function == function) out.push_back(all[i].resource);
  return out;
}

// The trigger delays written since call number from, as "resource value", sorted.
Strings delaysWritten(const sim::Digitizer& digitizer, std::size_t from) {
  // Only SetAttributeViReal64 calls on kTriggerDelay count, and the value is compared as the text
  // the call log holds.
  Strings out;
  const std::vector<DigitizerCall> all = digitizer.calls();
  for (std::size_t i = from; i < all.size(); ++i)
    if (all[i].function == "SetAttributeViReal64" && all[i].attributeId == kTriggerDelay)
      out.push_back(all[i].resource + " " + all[i].value);
  std::sort(out.begin(), out.end());
  return out;
}

// This builds expected delay strings with 17 significant digits. For example, 0 prints as "0",
// which matches "DevA 0" further down.
std::string g17(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Right after opening, software trigger 1 goes to DevA alone, so the master starts on the first
// instrument.
TEST_F(Sim2, TheFirstInstrumentIsTheTriggerMasterAfterOpening) {
  const std::size_t before = digitizer.callCount();
  ASSERT_EQ(VI_SUCCESS, vexa_SendSoftwareTriggerEdge(vi, 1));
  EXPECT_EQ((Strings{"DevA"}), resourcesOf(digitizer, before, "SendSoftwareTriggerEdge"));
}

// Each migrating configuration is reduced to a source and a delay, and its other arguments stay
// fixed.
struct Migrating {
  const char* function;
  std::function<ViStatus(ViSession, const char*, double)> call;
};

// For every trigger type, a source on DevA configures only DevA. A source on DevB then moves the
// master there, configures only DevB, and writes the delay of 1e-6 to both instruments.
TEST_F(Sim2, MigratingConfigurationsConfigureTheNewMasterAndWriteTheDelayEverywhere) {
  const std::vector<Migrating> cases = {
      {"ConfigureTriggerEdge",
       [](ViSession v, const char* s, double d) {
         return vexa_ConfigureTriggerEdge(v, s, 0.0, 1, 1, 0.0, d);
       }},
      {"ConfigureTriggerGlitch",
       [](ViSession v, const char* s, double d) {
         return vexa_ConfigureTriggerGlitch(v, s, 0.0, 1e-6, 1, 1, 1, 0.0, d);
       }},
      {"ConfigureTriggerHysteresis",
       [](ViSession v, const char* s, double d) {
         return vexa_ConfigureTriggerHysteresis(v, s, 0.0, 0.1, 1, 1, 0.0, d);
       }},
      {"ConfigureTriggerWindow",
       [](ViSession v, const char* s, double d) {
         return vexa_ConfigureTriggerWindow(v, s, -0.1, 0.1, 1, 1, 0.0, d);
       }},
      {"ConfigureTriggerRunt",
       [](ViSession v, const char* s, double d) {
         return vexa_ConfigureTriggerRunt(v, s, -0.1, 0.1, 1, 1, 0.0, d);
       }},
      {"ConfigureTriggerDigital",
       [](ViSession v, const char* s, double d) {
         return vexa_ConfigureTriggerDigital(v, s, 1, 0.0, d);
       }},
      {"ConfigureTriggerVideo",
       [](ViSession v, const char* s, double d) {
         return vexa_ConfigureTriggerVideo(v, s, VI_FALSE, 1, 1, 1, 1, 1, 0.0, d);
       }},
      {"ConfigureTriggerWidth",
       [](ViSession v, const char* s, double d) {
         return vexa_ConfigureTriggerWidth(v, s, 0.0, 1e-6, 2e-6, 1, 1, 1, 0.0, d);
       }},
  };
  for (const Migrating& c : cases) {
    SCOPED_TRACE(c.function);
    // Each case starts with the master back on DevA, then moves it to DevB.
    std::size_t before = digitizer.callCount();
    // This call puts the master back on DevA, so every case starts from the same state.
    ASSERT_EQ(VI_SUCCESS, c.call(vi, "DevA/0", 2e-6));
    EXPECT_EQ((Strings{"DevA"}), resourcesOf(digitizer, before, c.function));

    before = digitizer.callCount();
    ASSERT_EQ(VI_SUCCESS, c.call(vi, "DevB/0", 1e-6));
    EXPECT_EQ((Strings{"DevB"}), resourcesOf(digitizer, before, c.function));
    const std::vector<DigitizerCall> all = digitizer.calls();
    // The master's child session is read directly through its own handle from the log, and it must
    // report the source as the full "DevB/0".
    for (std::size_t i = before; i < all.size(); ++i) {
      // The source reaches the master as the caller wrote it; the master's own session says so.
      if (all[i].function == c.function) {
        ViChar source[256] = {};
        ASSERT_EQ(VI_SUCCESS,
                  vexa_GetAttributeViString(all[i].vi, "", kTriggerSource, sizeof source, source));
        EXPECT_STREQ("DevB/0", source);
      }
    }
    EXPECT_EQ((Strings{"DevA " + g17(1e-6), "DevB " + g17(1e-6)}),
              delaysWritten(digitizer, before));
  }
}

// "PFI1" names no instrument, so the call is refused before any child is configured or any delay
// is written.
TEST_F(Sim2, ASourceWithoutInstrumentConfiguresNothing) {
  const std::size_t before = digitizer.callCount();
  EXPECT_EQ(kSourceNeedsInstrument, vexa_ConfigureTriggerEdge(vi, "PFI1", 0.0, 1, 1, 0.0, 1e-6));
  EXPECT_TRUE(resourcesOf(digitizer, before, "ConfigureTriggerEdge").empty());
  EXPECT_TRUE(delaysWritten(digitizer, before).empty());
}

TEST_F(Sim2, ImmediateWritesAZeroDelayAndSoftwareWritesNone) {
  // This moves the master to DevB, so the checks below can tell the master apart from the first
  // instrument.
  ASSERT_EQ(VI_SUCCESS, vexa_ConfigureTriggerEdge(vi, "DevB/0", 0.0, 1, 1, 0.0, 1e-6));
  std::size_t before = digitizer.callCount();
  ASSERT_EQ(VI_SUCCESS, vexa_ConfigureTriggerImmediate(vi));
  EXPECT_EQ((Strings{"DevB"}), resourcesOf(digitizer, before, "ConfigureTriggerImmediate"));
  // Immediate goes only to the master and writes a delay of 0 to both instruments.
  EXPECT_EQ((Strings{"DevA 0", "DevB 0"}), delaysWritten(digitizer, before));

  before = digitizer.callCount();
  // The software trigger is also configured on the master alone, but the 3e-6 given to it is never
  // written as a trigger delay.
  ASSERT_EQ(VI_SUCCESS, vexa_ConfigureTriggerSoftware(vi, 0.0, 3e-6));
  EXPECT_EQ((Strings{"DevB"}), resourcesOf(digitizer, before, "ConfigureTriggerSoftware"));
  EXPECT_TRUE(delaysWritten(digitizer, before).empty());
}

// With the master on DevB, 0 goes to DevA, 1 and 2 go to the master, and 3 and -1 are refused with
// no instrument called.
TEST_F(Sim2, SoftwareTriggersGoToTheFirstInstrumentOrTheMaster) {
  ASSERT_EQ(VI_SUCCESS, vexa_ConfigureTriggerEdge(vi, "DevB/0", 0.0, 1, 1, 0.0, 1e-6));
  const struct {
    ViInt32 which;
    ViStatus status;
    Strings sentTo;
  } cases[] = {
      {0, VI_SUCCESS, {"DevA"}},
      {1, VI_SUCCESS, {"DevB"}},
      {2, VI_SUCCESS, {"DevB"}},
      {3, kNotSupportedInMultiInstrumentSession, {}},
      {-1, kNotSupportedInMultiInstrumentSession, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.which);
    const std::size_t before = digitizer.callCount();
    EXPECT_EQ(c.status, vexa_SendSoftwareTriggerEdge(vi, c.which));
    EXPECT_EQ(c.sentTo, resourcesOf(digitizer, before, "SendSoftwareTriggerEdge"));
    if (c.status != VI_SUCCESS) {
      ViStatus code = 0;
      // The pending error is read with size 0 and no buffer. Its code and text are not examined.
      vexa_GetError(vi, &code, 0, VI_NULL);
    }
  }
}

}  // namespace

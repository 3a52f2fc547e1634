// Auto-setup of a two-instrument session of each shape of model record, end to end: a signal on
// DevA/1 only, every other channel silent. The children's call log shows the final vertical range
// of the signal's channel, the final horizontal timing, the trigger and the resets of the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AutoSetupSession.h"

namespace {

using autosetup::having;
using autosetup::hex;
using autosetup::id;

const char* const kChannels[] = {"DevA/0", "DevA/1", "DevA/2", "DevA/3",
                                 "DevB/0", "DevB/1", "DevB/2", "DevB/3"};
// The attributes a record with resets resets for the whole session before the search.
const ViAttr kRecordResets[] = {VEXA_ATTR_MIN_SAMPLE_RATE, VEXA_ATTR_HORZ_MIN_NUM_PTS,
                                VEXA_ATTR_HORZ_TIME_PER_RECORD,
                                VEXA_ATTR_ENABLE_TIME_INTERLEAVED_SAMPLING};

class Models : public sim::SessionTest<autosetup::Digitizer> {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    dmf.reset();
  }
  void TearDown() override {
    SessionTest::TearDown();
    dmf.reset();
  }
  // The digitizer of the plug-in libvexa loads for the models of plug-in key 3.
  autosetup::Digitizer dmf{"libvexadmf2u.so", "vexaDMF_"};
};

TEST_F(Models, EachShapeOfRecordSetsUpAsItsTablesSay) {
  const struct {
    const char* model;
    const char* shape;
    bool dmf;         // served by libvexadmf2u.so, else by libvexa3620.so
    ViStatus status;  // of vexa_AutoSetup
    double range;     // the final vertical range of every channel (V)
    int coupling;     // of the final vertical configuration
    double rate;      // the final sample rate (S/s), 500 points
    bool edge;        // an edge trigger on DevA/1, else an immediate trigger
    bool resets;      // the record resets four attributes before the search
  } cases[] = {
      // The largest of 0.2 ... 5 V; the maximum real-time rate 250 MS/s.
      {"3620R (4CH)", "built tables, no resets", false, 0, 5, 1, 2.5e8, true, false},
      // 11 V (1.1 times the 10 V peak to peak at 20 V) coerces up to 20 V; the rate, 1 GS/s at
      // most, is a rate of the table.
      {"3470", "constant tables, other ranges, resets", true, 0, 20, 1, 1e9, true, true},
      // No other ranges and fractions of their own: 22 V coerces up to 40 V.
      {"3490", "no other tables, fractions of their own", true, 0, 40, 1, 5e7, true, true},
      // The impedance variant: at 1 MOhm the other ranges and AC coupling; 5.5 V coerces up to
      // 7.5 V; the real-time limit of 1 GS/s coerces up to the table's 1.5625 GS/s.
      {"3660", "impedance variant", true, 0, 7.5, 0, 1.5625e9, true, true},
      // An immediate trigger, one range.
      {"3680", "immediate trigger", true, 0, 1, 1, 1.5e8, false, true},
      // Catch-all to 1000 V and a first rate from 15 kS/s: 16.5 V coerces up to 30 V.
      {"3420", "catch-all to 1000 V", true, 0, 30, 1, 6e7, true, true},
      // No tables: the engine's answer for a missing range table, after the resets.
      {"3690", "no tables", true, static_cast<ViStatus>(0xBFFA005Bu), 0, 0, 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + ": " + c.shape);
    if (vi != VI_NULL) {
      ASSERT_EQ(vexa_close(vi), VI_SUCCESS);
      vi = VI_NULL;
    }
    digitizer.reset();
    dmf.reset();
    const autosetup::Digitizer& d = c.dmf ? dmf : digitizer;
    for (const std::string channel : kChannels) {
      if (channel != "DevA/1") d.silence(channel.substr(0, 4).c_str(), channel.substr(5).c_str());
    }
    const std::string options = std::string("Simulate=1,DriverSetup=Model:") + c.model;
    ASSERT_EQ(vexa_InitWithOptions("DevA,DevB", VI_FALSE, VI_FALSE, options.c_str(), &vi),
              VI_SUCCESS);
    const std::size_t mark = d.callCount();
    EXPECT_EQ(vexa_AutoSetup(vi), c.status);
    const std::vector<std::string> calls = d.lines(mark);
    for (ViAttr attribute : kRecordResets) {
      EXPECT_EQ(having(calls, {"DevA ResetAttribute ", id(attribute)}).size(), c.resets ? 1u : 0u)
          << attribute;
    }
    if (c.status != 0) continue;
    for (const std::string channel : kChannels) {
      const std::vector<std::string> vertical =
          having(calls, {channel.substr(0, 4) + " ConfigureVertical ",
                         "channelList=\"" + channel.substr(5) + "\";"});
      ASSERT_FALSE(vertical.empty()) << channel;
      EXPECT_NE(vertical.back().find("range=" + hex(c.range) +
                                     ";offset=0x0p+0;coupling=" + std::to_string(c.coupling) + ";"),
                std::string::npos)
          << vertical.back();
    }
    const std::vector<std::string> horizontal = having(calls, {"DevA ConfigureHorizontalTiming"});
    ASSERT_FALSE(horizontal.empty());
    EXPECT_EQ(horizontal.back(), "DevA ConfigureHorizontalTiming minSampleRate=" + hex(c.rate) +
                                     ";minNumPts=500;refPosition=" + hex(50.0) +
                                     ";numRecords=1;enforceRealtime=1;");
    // The trigger is set before and after the final acquisition, at the middle of the signal.
    const std::string edge =
        "DevA ConfigureTriggerEdge triggerSource=\"DevA/1\";level=0x0p+0;slope=1;";
    EXPECT_EQ(having(calls, {edge}).size(), c.edge ? 2u : 0u);
    EXPECT_EQ(having(calls, {"DevA ConfigureTriggerEdge"}).size(), c.edge ? 2u : 0u);
    // The baseline's immediate trigger, and the trigger step's two without an edge trigger.
    EXPECT_EQ(having(calls, {"DevA ConfigureTriggerImmediate"}).size(), c.edge ? 1u : 3u);
  }
}

}  // namespace

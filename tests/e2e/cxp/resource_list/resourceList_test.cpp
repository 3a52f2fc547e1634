// The resource list of a multi-instrument session through vexa_InitWithOptions: a list that names
// one instrument twice, in any case, is refused before any child opens, whether the instruments
// are simulated or configured; lists of distinct instruments open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SimSessions.h"
#include "ivi_standin_control.h"
#include "vexa.h"

namespace {

constexpr ViStatus kInvalidResourceName = static_cast<ViStatus>(0xBFFF0011u);
// Configured instruments: every check of the system configuration runs before the children open.
constexpr const char* kConfigured = "";

class ResourceListTest : public sim::SessionTest<> {};

TEST_F(ResourceListTest, AnInstrumentNamedTwiceIsRefusedBeforeAnyChildOpens) {
  struct Case {
    const char* resource;
    const char* options;
    const char* repeated;  // as written where it repeats
  };
  for (const Case& c : {
           Case{"DevA,DevA", sim::kOptions, "DevA"},
           Case{"DevA,DevB,DevA", sim::kOptions, "DevA"},
           Case{"devA,DevA", sim::kOptions, "DevA"},
           Case{" DevA , DEVA ", sim::kOptions, "DEVA"},
           Case{"DevA,DevB,devb,DevA", sim::kOptions, "devb"},
           Case{"ScopeA,ScopeB,ScopeA", kConfigured, "ScopeA"},
           Case{"scope1,Scope1", kConfigured, "Scope1"},
           // One device by its name and by its alias.
           Case{"ScopeA,Scope1", kConfigured, "Scope1"},
           Case{"Scope1,ScopeB,scopea", kConfigured, "scopea"},
       }) {
    SCOPED_TRACE(c.resource);
    digitizer.reset();
    const ViInt32 engineSessions = ivistandin_OpenSessionCount();
    ViSession refused = 42;
    EXPECT_EQ(kInvalidResourceName,
              vexa_InitWithOptions(c.resource, VI_FALSE, VI_FALSE, c.options, &refused));
    EXPECT_EQ(static_cast<ViSession>(VI_NULL), refused);
    EXPECT_EQ(0u, digitizer.callCount()) << "no child was opened";
    EXPECT_EQ(engineSessions, ivistandin_OpenSessionCount());

    ViStatus code = 0;
    char text[1024] = {};
    EXPECT_EQ(VI_SUCCESS, vexa_GetError(VI_NULL, &code, sizeof text, text));
    EXPECT_EQ(kInvalidResourceName, code);
    const std::string item = std::string("\nInvalid Identifier: ") + c.repeated;
    const std::string message = text;
    EXPECT_NE(std::string::npos, message.find("one instrument twice")) << message;
    EXPECT_EQ(item, message.substr(message.size() - std::min(message.size(), item.size())))
        << message;
  }
}

TEST_F(ResourceListTest, DistinctInstrumentsOpen) {
  struct Case {
    const char* resource;
    const char* options;
    const char* lastChannel;
  };
  for (const Case& c : {
           Case{"DevA,DevB", sim::kOptions, "DevB/3"},
           Case{"DevA,DevA2", sim::kOptions, "DevA2/3"},
           Case{"ScopeA,ScopeB,ScopeC", kConfigured, "ScopeC/3"},
           Case{"Scope1,ScopeB", kConfigured, "ScopeB/3"},
       }) {
    SCOPED_TRACE(c.resource);
    ASSERT_EQ(VI_SUCCESS, vexa_InitWithOptions(c.resource, VI_FALSE, VI_FALSE, c.options, &vi));
    ViInt32 count = 0;
    EXPECT_EQ(VI_SUCCESS, vexa_GetAttributeViInt32(vi, "", VEXA_ATTR_CHANNEL_COUNT, &count));
    char name[64] = {};
    EXPECT_EQ(VI_SUCCESS, vexa_GetChannelName(vi, count, sizeof name, name));
    EXPECT_STREQ(c.lastChannel, name);
    EXPECT_EQ(VI_SUCCESS, vexa_close(vi));
    vi = VI_NULL;
  }
}

}  // namespace

// The channel indices of vexa_GetChannelNameFromString on a multi-instrument session: a number
// that does not fit 32 bits is a bad channel name, never the index it would wrap to.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SimSessions.h"
#include "vexa.h"

namespace {

constexpr ViStatus kBadChannelName = static_cast<ViStatus>(0xBFFA0054u);
constexpr ViStatus kIndexIsTooHigh = static_cast<ViStatus>(0xBFFA0051u);
constexpr char kCanary = '#';

using sim::Sim2;

TEST_F(Sim2, IndicesBeyond32BitsAreBadChannelNames) {
  struct Case {
    const char* indices;
    ViStatus result;
  };
  for (const Case& c : {
           Case{"4294967296", kBadChannelName},
           Case{"4294967297,4294967298", kBadChannelName},
           Case{"0-4294967297", kBadChannelName},
           Case{"1,99999999999999999999", kBadChannelName},
           // The largest index that fits is taken as it is, and is too high for eight channels.
           Case{"4294967295", kIndexIsTooHigh},
       }) {
    SCOPED_TRACE(c.indices);
    char names[256];
    std::memset(names, kCanary, sizeof names);
    EXPECT_EQ(c.result, vexa_GetChannelNameFromString(vi, c.indices, sizeof names, names));
    EXPECT_EQ(kCanary, names[0]);
    ViStatus code = 0;
    char text[1024] = {};
    EXPECT_EQ(VI_SUCCESS, vexa_GetError(vi, &code, sizeof text, text));
    EXPECT_EQ(c.result, code);
  }
  char names[256] = {};
  EXPECT_EQ(VI_SUCCESS, vexa_GetChannelNameFromString(vi, "0007,4", sizeof names, names));
  EXPECT_STREQ("DevB/3,DevB/0", names);
}

}  // namespace

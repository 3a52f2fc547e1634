/*
 * Checks ChannelNameGetter's two lookups over eight fixed names, and the IVI buffer copy helper
 * used to hand names out. getChannelName takes a one-based index and reports 1 and the size as its
 * bounds. getChannelNameFromString parses a zero-based index list through the index parser,
 * reports 0 and size - 1 as its bounds, and joins the names with commas. Each refusal is checked
 * by its code, its payload items and the source line it records.
 */
#include "cxp/utilities/ChannelNameGetter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/StatusCodes.h"
#include "miivi/utility/stringUtilities.h"
#include "zuslid/indexParser/parseIndicesString.h"
#include "zuslid/testPayload.h"

namespace {

using testpayload::expectFailure;
using testpayload::member;
using testpayload::orderedData;
using testpayload::thrownBy;

// value as JSON: a number as it stands, a text in quotes.
std::string usageItem(const char* key, const std::string& value, const char* type) {
  return std::string("{\"type\":\"usage\",\"usage\":\"") + key + "\",\"value\":" + value +
         ",\"value_type\":\"" + type + "\"}";
}

// Returns a fresh getter on each call, so each test owns its own copy.
cxp::ChannelNameGetter eightNames() {
  return cxp::ChannelNameGetter({"DuvidA/0", "DuvidA/1", "DuvidA/2", "DuvidA/3", "DuvidB/0",
                                 "DuvidB/1", "DuvidB/2", "DuvidB/3"});
}

TEST(ChannelNameGetter, ByOneBasedIndex) {
  const cxp::ChannelNameGetter getter = eightNames();
  EXPECT_EQ(getter.size(), 8u);
  EXPECT_EQ(getter.getChannelName(1), "DuvidA/0");
  EXPECT_EQ(getter.getChannelName(8), "DuvidB/3");

  struct Case {
    int32_t index;
    int32_t code;
    const char* constant;
    int line;
    const char* specified;
  };
  // Every index below 1 is refused as one-based, down to INT32_MIN. Every index above 8 is refused
  // as too high. The maximum is reported as the quoted uint64_t "8", while the given index keeps
  // its int32_t form.
  const Case cases[] = {
      {0, ivierrors::ERR_INDEX_IS_ONE_BASED, "ivierrors::ERR_INDEX_IS_ONE_BASED", 25, "0"},
      {-1, ivierrors::ERR_INDEX_IS_ONE_BASED, "ivierrors::ERR_INDEX_IS_ONE_BASED", 25, "-1"},
      {INT32_MIN, ivierrors::ERR_INDEX_IS_ONE_BASED, "ivierrors::ERR_INDEX_IS_ONE_BASED", 25,
       "-2147483648"},
      {9, ivierrors::ERR_INDEX_IS_TOO_HIGH, "ivierrors::ERR_INDEX_IS_TOO_HIGH", 36, "9"},
      {INT32_MAX, ivierrors::ERR_INDEX_IS_TOO_HIGH, "ivierrors::ERR_INDEX_IS_TOO_HIGH", 36,
       "2147483647"},
  };
  for (const Case& c : cases) {
    const testpayload::Failure f = thrownBy([&] { getter.getChannelName(c.index); });
    SCOPED_TRACE(c.index);
    expectFailure(f, c.code, c.constant, "cxp/utilities/ChannelNameGetter",
                  "[" + usageItem("kUsageTypeMinValue", "1", "int32_t") + "," +
                      usageItem("kUsageTypeMaxValue", "\"8\"", "uint64_t") + "," +
                      usageItem("kUsageTypeSpecifiedValue", c.specified, "int32_t") + "]");
    EXPECT_EQ(member(f.payload, "line"), std::to_string(c.line));
  }
}

TEST(ChannelNameGetter, FromIndexList) {
  const cxp::ChannelNameGetter getter = eightNames();
  struct Case {
    const char* text;
    const char* names;
  };
  // A descending range such as "7:5" yields names in descending order, and a repeated index yields
  // a repeated name.
  const Case cases[] = {
      {"1,0", "DuvidA/1,DuvidA/0"},          {"0-2", "DuvidA/0,DuvidA/1,DuvidA/2"},
      {"2,0", "DuvidA/2,DuvidA/0"},          {"0,0", "DuvidA/0,DuvidA/0"},
      {"7:5", "DuvidB/3,DuvidB/2,DuvidB/1"},
  };
  for (const Case& c : cases) EXPECT_EQ(getter.getChannelNameFromString(c.text), c.names);

  // Empty and null text both give kErrorNoIndexGiven. A non-numeric item is refused by the parser
  // with no payload items.
  const testpayload::Failure empty = thrownBy([&] { getter.getChannelNameFromString(""); });
  EXPECT_EQ(empty.code, zuslid::kErrorNoIndexGiven);
  EXPECT_EQ(thrownBy([&] { getter.getChannelNameFromString(nullptr); }).code,
            zuslid::kErrorNoIndexGiven);
  expectFailure(thrownBy([&] { getter.getChannelNameFromString("0,a"); }),
                ivierrors::ERR_BAD_CHANNEL_NAME, "ivierrors::ERR_BAD_CHANNEL_NAME",
                "zuslid/indexParser/parseIndicesString", testpayload::kNoItems);

  // The first index past the names is reported, however long the range that holds it.
  struct TooHigh {
    const char* text;
    const char* specified;
  };
  // Each case reports the first index past 7. For example, "0-4294967295" reports 8, not the range
  // end. "4294967295-0" reports its start. "0-7,0-7,100" passes twice and then reports 100.
  const TooHigh tooHigh[] = {{"8", "8"},
                             {"0-4294967295", "8"},
                             {"4294967295-0", "4294967295"},
                             {"1,9,20", "9"},
                             {"0-7,0-7,100", "100"}};
  for (const TooHigh& c : tooHigh) {
    const testpayload::Failure f = thrownBy([&] { getter.getChannelNameFromString(c.text); });
    SCOPED_TRACE(c.text);
    expectFailure(f, ivierrors::ERR_INDEX_IS_TOO_HIGH, "ivierrors::ERR_INDEX_IS_TOO_HIGH",
                  "cxp/utilities/ChannelNameGetter",
                  "[" + usageItem("kUsageTypeMinValue", "0", "int32_t") + "," +
                      usageItem("kUsageTypeMaxValue", "\"7\"", "uint64_t") + "," +
                      usageItem("kUsageTypeSpecifiedValue", c.specified, "uint32_t") + "]");
    EXPECT_EQ(member(f.payload, "line"), "58");
  }
}

// A fit returns 0 and copies the whole string. Otherwise the helper returns the length plus
// terminator, 3 + 1 = 4, and writes size - 1 characters plus the terminator. For example, size 2
// writes "a". Size 0 leaves the buffer untouched, and -1 cast to unsigned counts as a large size.
TEST(CopyToUserBuffer, IviBufferRule) {
  struct Case {
    uint64_t size;
    uint64_t result;
    const char* written;
  };
  const Case cases[] = {
      {0, 4, "untouched"}, {1, 4, ""},     {2, 4, "a"},
      {4, 0, "abc"},       {10, 0, "abc"}, {static_cast<uint64_t>(int64_t{-1}), 0, "abc"},
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::strcpy(buffer, "untouched");
    EXPECT_EQ(miivi::copyToUserBuffer("abc", c.size, buffer), c.result) << c.size;
    EXPECT_STREQ(buffer, c.written) << c.size;
  }
  // A null buffer is accepted only with size 0. Even the empty string needs 1 byte for its
  // terminator.
  EXPECT_EQ(miivi::copyToUserBuffer("abc", 0, nullptr), 4u);
  EXPECT_EQ(miivi::copyToUserBuffer("", 0, nullptr), 1u);
  const testpayload::Failure f = thrownBy([] { miivi::copyToUserBuffer("abc", 4, nullptr); });
  expectFailure(f, zumxl::kErrorNULLPtr, "zumxl::kErrorNULLPtr", "miivi/utility/stringUtilities",
                "[{\"type\":\"comment\",\"comment\":\"Buffer is null\"}]");
  EXPECT_EQ(member(f.payload, "line"), "20");
}

}  // namespace

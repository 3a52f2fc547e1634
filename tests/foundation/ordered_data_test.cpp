/*
 * Checks the ordered-data writer, which appends this translator's stamp (name, then
 * translator_info with is_debug, version and an ordered_data list) to a status payload and writes
 * usage, elaboration and comment items into that list. openOrderedData returns a writer whose
 * cursor sits on the list's closing bracket, and each add writes there and returns the writer so
 * calls chain. A stamp already present is reused or completed. Another translator's stamp, or an
 * allocation failure, leaves a null cursor, after which every add does nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "AllocationHook.h"
#include "StatusText.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"

namespace {

using zuerr::SourceLocation;
using zuerr::Status;

const SourceLocation kRegistryLocation = {"miivi/session/SessionRegistry", 64, "vexa",
                                          "ivierrors::ERR_INVALID_SESSION_HANDLE"};
const std::string kHead =
    "{\"error_constant\":\"ivierrors::ERR_INVALID_SESSION_HANDLE\",\"file\":\"miivi/session/"
    "SessionRegistry\","
    "\"line\":64,\"component\":\"vexa\"";
// kHead lacks its closing brace, so the stamp goes inside the head's object; a fresh stamp is then
// closed by "]}}": list, translator_info, payload.
const std::string kStamp =
    ",\"translator\":\"mxlator_vexa\",\"translator_info\":{\"is_debug\":\"0\",\"version\":1,"
    "\"ordered_data\":[";

TEST(OrderedData, StampFollowsTheSourceLocation) {
  Status s;
  ASSERT_TRUE(s.setCodeWithLocation(ivierrors::ERR_INVALID_SESSION_HANDLE, kRegistryLocation));
  s.jsonAppendPoint(2);
  zuerr::OrderedDataWriter w = zuerr::openOrderedData(zuerr::kTranslatorName, s);
  ASSERT_NE(nullptr, w.cursor);
  // The cursor points at the list's ']', where the next item is inserted.
  EXPECT_EQ(']', *w.cursor);
  EXPECT_EQ(kHead + kStamp + "]}}", text(s));
}

TEST(OrderedData, ItemsAreWrittenInOrderWithoutBlanks) {
  Status s;
  s.setCodeWithLocation(-1, kRegistryLocation);
  // String values are escaped for JSON (quote and backslash); uint64_t values are written as
  // decimal strings tagged "uint64_t", up to 18446744073709551615. Items are joined by commas with
  // no blanks.
  zuerr::openOrderedData(zuerr::kTranslatorName, s)
      .addUsage("kUsageTypeParameterName", "Channel\"1\\")
      .addUsage("kUsageTypeMaxLength", uint64_t{0})
      .addUsage("kUsageTypePositionOfInvalidCharacter", uint64_t{18446744073709551615ull})
      .addElaboration("kElaborationPhrase")
      .addComment("free text");
  EXPECT_EQ(kHead + kStamp +
                "{\"type\":\"usage\",\"usage\":\"kUsageTypeParameterName\",\"value\":"
                "\"Channel\\\"1\\\\\","
                "\"value_type\":\"string\"},"
                "{\"type\":\"usage\",\"usage\":\"kUsageTypeMaxLength\",\"value\":\"0\",\"value_"
                "type\":\"uint64_t\"},"
                "{\"type\":\"usage\",\"usage\":\"kUsageTypePositionOfInvalidCharacter\","
                "\"value\":\"18446744073709551615\",\"value_type\":\"uint64_t\"},"
                "{\"type\":\"elaboration\",\"usage\":\"kElaborationPhrase\"},"
                "{\"type\":\"comment\",\"comment\":\"free text\"}]}}",
            text(s));
}

TEST(OrderedData, SecondStampAppendsToTheSameList) {
  Status s;
  s.setCodeWithLocation(-1, kRegistryLocation);
  zuerr::openOrderedData(zuerr::kTranslatorName, s).addUsage("k1", "a");
  s.jsonAppendPoint(2);
  // "after" is added behind translator_info; the second open finds the existing list and appends
  // k2 to it instead of stamping again.
  jsonz_addInt(s.jsonAppendPoint(2), "after", 1, s.grower());
  zuerr::openOrderedData(zuerr::kTranslatorName, s).addUsage("k2", "b");
  EXPECT_EQ(kHead + kStamp +
                "{\"type\":\"usage\",\"usage\":\"k1\",\"value\":\"a\",\"value_type\":\"string\"},"
                "{\"type\":\"usage\",\"usage\":\"k2\",\"value\":\"b\",\"value_type\":\"string\"}]},"
                "\"after\":1}",
            text(s));
}

TEST(OrderedData, ExistingStampPartsAreCompleted) {
  struct Case {
    const char* payload;
    const char* expected;
  };
  // An incomplete stamp of this translator gets the missing parts, placed ahead of fields already
  // present in translator_info. Any other translator value, including a name that only begins with
  // this one or a number, leaves the payload as it is and drops the item.
  const Case cases[] = {
      // "translator_info" without "ordered_data": information and list go first.
      {"{\"translator\":\"mxlator_vexa\",\"translator_info\":{\"x\":1}}",
       "{\"translator\":\"mxlator_vexa\",\"translator_info\":{\"is_debug\":\"0\",\"version\":1,"
       "\"ordered_data\":[{\"type\":\"comment\",\"comment\":\"c\"}],\"x\":1}}"},
      {"{\"translator\":\"mxlator_vexa\",\"translator_info\":{}}",
       "{\"translator\":\"mxlator_vexa\",\"translator_info\":{\"is_debug\":\"0\",\"version\":1,"
       "\"ordered_data\":[{\"type\":\"comment\",\"comment\":\"c\"}]}}"},
      // "translator" without "translator_info".
      {"{\"translator\":\"mxlator_vexa\",\"y\":2}",
       "{\"translator\":\"mxlator_vexa\",\"y\":2,\"translator_info\":{\"is_debug\":\"0\","
       "\"version\":1,"
       "\"ordered_data\":[{\"type\":\"comment\",\"comment\":\"c\"}]}}"},
      // Another translator's stamp stays and items are dropped.
      {"{\"translator\":\"mxlator_other\",\"translator_info\":{\"ordered_data\":[]}}",
       "{\"translator\":\"mxlator_other\",\"translator_info\":{\"ordered_data\":[]}}"},
      {"{\"translator\":\"mxlator_vexa_2\"}", "{\"translator\":\"mxlator_vexa_2\"}"},
      {"{\"translator\":7}", "{\"translator\":7}"},
  };
  for (const Case& c : cases) {
    Status s;
    s.setCode(-1);
    // setJson installs the payload as given, with no location head.
    s.setJson(c.payload);
    zuerr::openOrderedData(zuerr::kTranslatorName, s).addComment("c");
    EXPECT_EQ(c.expected, text(s)) << c.payload;
  }
}

TEST(OrderedData, ForeignStampGivesANullWriter) {
  Status s;
  s.setCodeWithLocation(-1, kRegistryLocation);
  // The first open stamps the payload for mxlator_other, so the second, for this translator, finds
  // a foreign stamp.
  ASSERT_NE(nullptr, zuerr::openOrderedData("mxlator_other", s).cursor);
  const std::string stamped = text(s);
  zuerr::OrderedDataWriter w = zuerr::openOrderedData(zuerr::kTranslatorName, s);
  EXPECT_EQ(nullptr, w.cursor);
  // Adds through a null writer are no-ops and still chain, leaving the text unchanged.
  w.addUsage("k", "v").addUsage("k", uint64_t{1});
  EXPECT_EQ(nullptr, w.cursor);
  EXPECT_EQ(stamped, text(s));
}

TEST(OrderedData, ItemsGrowTheBufferAndStopWhenItCannotGrow) {
  const std::string value(300, 'v');
  {
    Status s;
    s.setCodeWithLocation(-1, kRegistryLocation);
    zuerr::OrderedDataWriter w = zuerr::openOrderedData(zuerr::kTranslatorName, s);
    // Two 300-character values outgrow the first buffer, so it grows to 1024 and the payload still
    // parses as JSON.
    w.addUsage("k", value.c_str()).addUsage("k", value.c_str());
    ASSERT_NE(nullptr, w.cursor);
    EXPECT_EQ(1024u, s.capacity);
    jsonz_Value v;
    EXPECT_NE(nullptr, jsonz_parseValue(s.json, &v));
  }
  {
    // One allocation lets the first 512-byte buffer be made; "first" fits, but the 300-character
    // value needs growth, which fails, nulling the cursor, so "later" is dropped while the code
    // stays.
    auto one = testsupport::AllocationHook::failingAfter(1);
    Status s;
    s.setCodeWithLocation(-1, kRegistryLocation);
    zuerr::OrderedDataWriter w = zuerr::openOrderedData(zuerr::kTranslatorName, s);
    w.addUsage("first", "1").addUsage("k", value.c_str());
    EXPECT_EQ(nullptr, w.cursor);
    w.addUsage("later", "2");
    EXPECT_EQ(-1, s.code);
    EXPECT_EQ(512u, s.capacity);
    const std::string t = text(s);
    EXPECT_NE(std::string::npos, t.find("\"first\""));
    EXPECT_EQ(std::string::npos, t.find("\"later\""));
    EXPECT_EQ(std::string::npos, t.find(value));
  }
  {
    // With no allocation at all there is no buffer for the stamp, so the writer comes back null.
    auto none = testsupport::AllocationHook::failingAfter(0);
    Status s;
    s.setCode(-1);
    EXPECT_EQ(nullptr, zuerr::openOrderedData(zuerr::kTranslatorName, s).cursor);
  }
}

}  // namespace

// The generated rule tables of the session's attribute methods, and what a refusal carries.
#include "source/vexaCXP/session/attributeRules.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/Exception.h"

namespace {

using namespace vexacxp::attributerules;

// What a refusal left behind: its status code and its JSON payload, which is empty when there was
// none.
struct Raised {
  int32_t code = 0;
  std::string json;
};

Raised refusal(const Table& table, uint32_t id) {
  try {
    // find returns nullptr for an id its table lacks, and refuse is given that null as well; the
    // cases below show both kinds of id throwing.
    refuse(table, find(table, id), id);
  } catch (const zuerr::ExceptionBase& e) {
    return {e.status.code, e.status.json ? e.status.json : ""};
  }
  // Reached only if refuse returned without throwing; the zero code then fails the test's
  // comparison.
  return {};
}

std::string lineOf(const std::string& json) {
  const size_t at = json.find("\"line\":");
  // Keeps the member from its key up to the next comma or brace: from ...,"line":57,... it yields
  // "line":57. An absent key gives an empty string.
  return at == std::string::npos ? "" : json.substr(at, json.find_first_of(",}", at) - at);
}

TEST(AttributeRules, RefusalsCarryTheIdAsTheirArmSays) {
  struct Case {
    const Table* table;
    uint32_t id;
    uint32_t code;
    const char* constant;
    const char* usage;
  };
  // Ids a table does not know report their value as an unsigned number, so 0xFFFFFFFF appears as
  // 4294967295; for a known id that is refused, the value type depends on the arm, as a quoted
  // int64_t or a plain int32_t.
  const Case cases[] = {
      {&kGetAttributeViInt32, 0xFFFFFFFFu, 0xBFFA000Cu, "ivierrors::ERR_INVALID_ATTRIBUTE",
       R"("value":4294967295,"value_type":"uint32_t")"},
      {&kGetAttributeViInt32, 1150088, 0xBFFA000Cu, "ivierrors::ERR_INVALID_ATTRIBUTE",
       R"("value":1150088,"value_type":"uint32_t")"},
      {&kGetAttributeViInt32, 1150070, 0xBFFA0012u, "ivierrors::ERR_ATTRIBUTE_NOT_SUPPORTED",
       R"("value":"1150070","value_type":"int64_t")"},
      {&kResetAttribute, 1050203, 0xBFFA000Du, "ivierrors::ERR_IVI_ATTR_NOT_WRITABLE",
       R"("value":1050203,"value_type":"int32_t")"},
      {&kResetAttribute, 1150104, 0xBFFA000Du, "ivierrors::ERR_IVI_ATTR_NOT_WRITABLE",
       R"("value":"1150104","value_type":"int64_t")"},
      {&kResetAttribute, 1100107, 0xBFFA0012u, "ivierrors::ERR_ATTRIBUTE_NOT_SUPPORTED",
       R"("value":"1100107","value_type":"int64_t")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Raised r = refusal(*c.table, c.id);
    // The expected codes are written unsigned and cast, because the status carries a signed 32-bit
    // value.
    EXPECT_EQ(static_cast<int32_t>(c.code), r.code);
    EXPECT_NE(std::string::npos, r.json.find(std::string("\"error_constant\":\"") + c.constant))
        << r.json;
    EXPECT_NE(
        std::string::npos,
        r.json.find("\"file\":\"objects/codegen/vexaCXP/wrapforge/Session_attributeMethods\""))
        << r.json;
    EXPECT_NE(std::string::npos, r.json.find("\"translator\":\"mxlator_vexa\"")) << r.json;
    EXPECT_NE(std::string::npos,
              r.json.find(std::string(R"({"type":"usage","usage":"kUsageTypeAttributeId",)") +
                          c.usage + "}]"))
        << r.json;
  }
}

TEST(AttributeRules, EveryArmOfEveryMethodNamesALineOfItsOwn) {
  // The plain method and its twin refuse the same id at different lines; unknown ids too.
  EXPECT_NE(lineOf(refusal(kGetAttributeViInt32, 1150070).json),
            lineOf(refusal(kGetAttributeWithOptionsViInt32, 1150070).json));
  EXPECT_NE(lineOf(refusal(kGetAttributeViInt32, 1150071).json),
            lineOf(refusal(kGetAttributeViInt32, 1150070).json));
  EXPECT_NE(lineOf(refusal(kGetAttributeViInt32, 0).json),
            lineOf(refusal(kGetAttributeWithOptionsViInt32, 0).json));
  // Ids missing from a method's table share that method's single unknown-id line.
  EXPECT_EQ(lineOf(refusal(kGetAttributeViInt32, 0).json),
            lineOf(refusal(kGetAttributeViInt32, 1150088).json));
}

TEST(AttributeRules, LookupFindsExactlyTheIdsOfItsMethod) {
  ASSERT_NE(nullptr, find(kGetAttributeViInt32, 1050203));
  EXPECT_EQ(Kind::Forward, find(kGetAttributeViInt32, 1050203)->kind);
  EXPECT_EQ(Forward::ChannelCount, find(kGetAttributeWithOptionsViInt32, 1050203)->forward);
  const Rule* memory = find(kGetAttributeViInt32, 1150069);
  ASSERT_NE(nullptr, memory);
  EXPECT_EQ(Selector::Device, memory->selector);
  EXPECT_EQ(Queue::Parallel, memory->queue);
  EXPECT_EQ(Merge::AllEqual, memory->merge);
  // Matching is exact: the ids directly on either side of a known one, zero and the largest value
  // all miss.
  for (uint32_t id : {0u, 1050202u, 1050204u, 1150088u, 0xFFFFFFFFu})
    EXPECT_EQ(nullptr, find(kGetAttributeViInt32, id)) << id;
  // Pins the spread between the table's first and last members, so a regenerated table with a
  // different extent fails here.
  EXPECT_EQ(177, kGetAttributeViInt32.last - kGetAttributeViInt32.first);
  EXPECT_EQ(469, kResetAttribute.last - kResetAttribute.first);
}

}  // namespace

/*
 * Checks checkName, which validates a device name and on failure fills a zuerr::Status with an
 * error code and a JSON payload. It also checks splitCommaSeparated, which splits a list into
 * trimmed fields. The helpers build expected payloads piece by piece: location gives the error
 * constant, file, recorded line and component, stamp wraps the ordered items in the translator
 * block, and usage, position and invalid make the items. Each case names only the first violation
 * reported, so the order of the checker's tests decides which error wins when a name breaks
 * several rules.
 */
#include "foundation/zucheckname/zucheckname.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/zucheckname/splitCommaSeparated.h"

namespace {

const std::string kHead = "{\"error_constant\":\"";

// Leaves the outer object open; stamp adds the closing braces.
std::string location(const char* constant, int line) {
  return kHead + constant +
         "\",\"file\":\"zucheckname/zucheckname\",\"line\":" + std::to_string(line) +
         ",\"component\":\"vexa\"";
}
// Closes the ordered_data array, translator_info and the outer object, in that order.
std::string stamp(const std::string& items) {
  return ",\"translator\":\"mxlator_vexa\",\"translator_info\":{\"is_debug\":\"0\",\"version\":1,"
         "\"ordered_data\":[" +
         items + "]}}";
}
std::string usage(const char* key, const std::string& value, const char* type) {
  return std::string("{\"type\":\"usage\",\"usage\":\"") + key + "\",\"value\":\"" + value +
         "\",\"value_type\":\"" + type + "\"}";
}
// The offending character's position, counted from 0.
std::string position(std::size_t p) {
  return usage("kUsageTypePositionOfInvalidCharacter", std::to_string(p), "uint64_t");
}
std::string invalid(const std::string& name) {
  return usage("kUsageTypeInvalidString", name, "string");
}

struct NameCase {
  const char* what;
  std::string name;
  bool allowInnerSpaces;
  int32_t code;
  std::string payload;  // empty when the name passes
};

TEST(CheckName, FirstViolationWithItsLineAndItems) {
  // 254 characters pass and 255 fail, so the default maximum length is 254.
  const std::string name254(254, 'a');
  const std::string name255(255, 'a');
  const NameCase cases[] = {
      {"plain", "Dev1", false, 0, ""},
      {"hyphen, underscore, high bytes", "PXI1Slot2-a_b\xC3\xA9", false, 0, ""},
      {"254 characters", name254, false, 0, ""},
      {"inner space allowed", "my dev", true, 0, ""},
      {"dot", "dev.1", false, int32_t(0xBFFA9061u),
       location("zumxl::kErrorInvalidCharInString", 70) +
           stamp(position(3) + "," + invalid("dev.1"))},
      {"control byte", "a\tb", true, int32_t(0xBFFA9061u),
       location("zumxl::kErrorInvalidCharInString", 70) +
           stamp(position(1) + "," + invalid("a\\tb"))},
      {"delete", "ab\x7F", false, int32_t(0xBFFA9061u),
       location("zumxl::kErrorInvalidCharInString", 70) +
           stamp(position(2) + "," + invalid("ab\\u007f"))},
      {"grave accent", "`x", false, int32_t(0xBFFA9061u),
       location("zumxl::kErrorInvalidCharInString", 70) + stamp(position(0) + "," + invalid("`x"))},
      {"forbidden character before underscore", "_d/v", false, int32_t(0xBFFA9061u),
       location("zumxl::kErrorInvalidCharInString", 70) +
           stamp(position(2) + "," + invalid("_d/v"))},
      {"forbidden character after a space", "a b,c", false, int32_t(0xBFFA9061u),
       location("zumxl::kErrorInvalidCharInString", 70) +
           stamp(position(3) + "," + invalid("a b,c"))},
      {"space not allowed", "my dev", false, int32_t(0xBFFA9061u),
       location("zumxl::kErrorInvalidCharInString", 102) +
           stamp(position(2) + "," + invalid("my dev") +
                 ",{\"type\":\"comment\",\"comment\":\"whitespace is not allowed.\"}")},
      {"leading space", " dev", true, int32_t(0xBFFA9060u),
       location("zumxl::kErrorLeadingSpaceInString", 81) + stamp(invalid(" dev"))},
      {"trailing space", "dev ", true, int32_t(0xBFFA905Fu),
       location("zumxl::kErrorTrailingSpaceInString", 88) + stamp(invalid("dev "))},
      {"leading underscore", "_dev", false, int32_t(0xBFFA905Eu),
       location("zumxl::kErrorLeadingUnderscoreInString", 111) + stamp(invalid("_dev"))},
      {"255 characters", name255, false, int32_t(0xBFFA9172u),
       location("zumxl::kErrorNameTooLong", 119) +
           stamp(usage("kUsageTypeMaxLength", "254", "uint64_t"))},
      {"empty", "", false, int32_t(0xBFFA9085u),
       location("zumxl::kErrorEmptyString", 55) + stamp("")},
  };
  // An empty expected payload marks a passing name, which must leave json null.
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    zuerr::Status status;
    zucheckname::checkName(c.name.c_str(), c.allowInnerSpaces, status);
    EXPECT_EQ(c.code, status.code);
    if (c.payload.empty()) {
      EXPECT_EQ(nullptr, status.json);
    } else {
      ASSERT_NE(nullptr, status.json);
      EXPECT_EQ(c.payload, status.json);
    }
  }
}

TEST(CheckName, NullNameAndExplicitMaximum) {
  zuerr::Status null;
  // A null name has its own error and no ordered items, shown by stamp("").
  zucheckname::checkName(nullptr, false, null);
  EXPECT_EQ(int32_t(0xBFFA9053u), null.code);
  ASSERT_NE(nullptr, null.json);
  EXPECT_EQ(location("zumxl::kErrorNULLPtr", 48) + stamp(""), null.json);

  zuerr::Status shortMax;
  // With an explicit maximum of 5, six characters fail and put 5 into the max-length item, while
  // exactly five pass.
  zucheckname::checkName("abcdef", false, 5, shortMax);
  EXPECT_EQ(int32_t(0xBFFA9172u), shortMax.code);
  EXPECT_NE(nullptr, std::strstr(shortMax.json, "\"value\":\"5\""));

  zuerr::Status exact;
  zucheckname::checkName("abcde", false, 5, exact);
  EXPECT_EQ(0, exact.code);
}

TEST(CheckName, AnEarlierErrorIsKeptWithoutItems) {
  zuerr::Status status;
  status.setCode(-1);
  status.setJson("{\"mine\":1}");
  // The earlier error and its payload are kept; the failing name adds no items.
  zucheckname::checkName("dev.1", false, status);
  EXPECT_EQ(-1, status.code);
  EXPECT_STREQ("{\"mine\":1}", status.json);
}

TEST(SplitCommaSeparated, TrimsFieldsAndKeepsEmptyOnesOnRequest) {
  using Fields = std::vector<std::string>;
  // With empty fields dropped, text made only of blanks and commas gives nothing. When they are
  // kept, n commas always give n + 1 fields, even for an empty text. All six whitespace characters
  // are trimmed at both ends of a field, inner spaces stay, and only the comma separates.
  const struct {
    const char* text;
    Fields withoutEmpty;
    Fields withEmpty;
  } cases[] = {
      {" a , b ,,c ", {"a", "b", "c"}, {"a", "b", "", "c"}},
      {"a,", {"a"}, {"a", ""}},
      {",a", {"a"}, {"", "a"}},
      {"", {}, {""}},
      {",", {}, {"", ""}},
      {" \t\n\v\f\r", {}, {""}},
      {"PXI1Slot2\t,\r\nPXI1Slot3", {"PXI1Slot2", "PXI1Slot3"}, {"PXI1Slot2", "PXI1Slot3"}},
      {"one field", {"one field"}, {"one field"}},
      {"x;y", {"x;y"}, {"x;y"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.withoutEmpty, splitCommaSeparated(c.text, false));
    EXPECT_EQ(c.withEmpty, splitCommaSeparated(c.text, true));
  }
  // Null gives no fields whichever way empty fields are handled.
  EXPECT_TRUE(splitCommaSeparated(nullptr, true).empty());
  EXPECT_TRUE(splitCommaSeparated(nullptr, false).empty());
}

}  // namespace

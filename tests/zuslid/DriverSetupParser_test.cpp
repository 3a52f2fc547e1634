/*
 * Exercises DriverSetupParser. Keywords are registered with addKeyword, parse splits "tag:value;"
 * entries, and the typed getters read values back only after a parse that succeeded. Failures land
 * in a zuerr::Status and are compared with expectFailure against the code, its symbol, the
 * reporting unit and the payload items. The tests pin down trimmed, case-insensitive tag matching,
 * strict versus non-strict handling of unknown tags, how repeated parses add up, and the
 * extraction of the DriverSetup and Language entries from an option string.
 */
#include "zuslid/DriverSetupParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/StatusCodes.h"
#include "testPayload.h"

namespace {

using testpayload::elaboration;
using testpayload::expectFailure;
using testpayload::kNoItems;
using testpayload::usage;

const char* const kUnit = "zuslid/DriverSetupParser";
// Faults on an empty tag or an empty value are reported by this tokenizing unit instead of the
// parser.
const char* const kTokenUnit = "zuslid/utilities/parserStringUtils";
const char* const kBadValue = "ivierrors::ERR_BAD_OPTION_VALUE";
const char* const kInternal = "zuapalerr_softwareFaultAPALInternalUseOnly";

std::string parsedText(const zuslid::String& s) {
  // An empty String yields "" without reading data().
  return std::string(s.length() == 0 ? "" : s.data(), s.length());
}

// A parser with the keywords the channel expansion plug-in registers.
class GenericParser : public ::testing::Test {
 protected:
  void SetUp() override {
    // These are the keywords the fixture's tests rely on; Token0, Big and Count serve the unsigned
    // and 64-bit getters.
    for (const char* keyword : {"Model", "BoardType", "DebugSession", "AutoCloseBehavior",
                                "CoexistenceBehavior", "Priority", "Token0", "Big", "Count"})
      parser.addKeyword(keyword, status);
    ASSERT_EQ(status.code, 0);
  }

  // The value of a keyword after a successful parse, "<absent>" when not given.
  std::string stringOf(const char* tag) {
    char buffer[256];
    // found starts true, so an absent keyword shows up as the getter turning it to false. 256
    // bytes holds every value these tests parse.
    bool found = true;
    zuerr::Status s;
    // A separate Status keeps a getter failure apart from the fixture's parse status.
    parser.getString(tag, buffer, sizeof buffer, &found, s);
    EXPECT_EQ(s.code, 0) << s.json;
    return found ? std::string(buffer) : "<absent>";
  }

  zuslid::DriverSetupParser parser;
  zuerr::Status status;
};

TEST(GenericParserLifecycle, GettersNeedAParseAndARegisteredKeyword) {
  zuslid::DriverSetupParser parser;
  zuerr::Status status;
  parser.addKeyword("Model", status);
  bool found = true;
  std::int32_t value = 7;
  // Before any parse, a getter fails with the internal fault yet still resets value to 0 and found
  // to false.
  parser.getInt32("Model", &value, &found, status);
  EXPECT_FALSE(found);
  EXPECT_EQ(value, 0);
  expectFailure(testpayload::of(status), zuapalerr_softwareFaultAPALInternalUseOnly, kInternal,
                kUnit, kNoItems);

  zuerr::Status parsed;
  // Text holding only blanks parses with no entries and still counts as a parse.
  parser.parse("  \t ", parsed);  // an empty text marks the parser parsed
  char buffer[8] = "keep";
  // " model " matches Model after trimming and ignoring case. The keyword is absent, so the call
  // returns 1, leaves the buffer as it was and sets no failure.
  EXPECT_EQ(parser.getString(" model ", buffer, sizeof buffer, &found, parsed), 1);
  EXPECT_FALSE(found);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(parsed.code, 0);

  // A keyword that was never registered is an internal fault, not merely absent.
  parser.getString("Board", buffer, sizeof buffer, &found, parsed);
  expectFailure(testpayload::of(parsed), zuapalerr_softwareFaultAPALInternalUseOnly, kInternal,
                kUnit, kNoItems);
}

TEST(GenericParserLifecycle, KeywordsMustBeNewAndNotEmpty) {
  zuslid::DriverSetupParser parser;
  // Both an empty keyword and one equal to Model after trimming and ignoring case are rejected.
  for (const char* keyword : {"", " model "}) {
    SCOPED_TRACE(keyword);
    zuerr::Status status;
    parser.addKeyword("Model", status);
    parser.addKeyword(keyword, status);
    expectFailure(testpayload::of(status), zuapalerr_softwareFaultAPALInternalUseOnly, kInternal,
                  kUnit, kNoItems);
  }
  zuerr::Status strict;
  zuslid::DriverSetupParser empty;
  // A strict parse with no keywords registered fails with the internal fault.
  empty.parse("Model:3410", strict);
  expectFailure(testpayload::of(strict), zuapalerr_softwareFaultAPALInternalUseOnly, kInternal,
                kUnit, kNoItems);
}

TEST(GenericParserLifecycle, ManyKeywordsStayRegistered) {
  zuslid::DriverSetupParser parser;
  zuerr::Status status;
  std::string setup;
  for (int i = 0; i < 40; ++i) {
    const std::string keyword = "Key" + std::to_string(i);
    parser.addKeyword(keyword.c_str(), status);
    setup += keyword + ":" + std::to_string(i * 3) + ";";
  }
  parser.parse(setup.c_str(), status);
  for (int i = 0; i < 40; ++i) {
    bool found = false;
    std::int32_t value = -1;
    // Upper-case lookups find all 40 keywords, each with its value i * 3.
    parser.getInt32(("KEY" + std::to_string(i)).c_str(), &value, &found, status);
    EXPECT_TRUE(found);
    EXPECT_EQ(value, i * 3);
  }
  EXPECT_EQ(status.code, 0);
}

TEST_F(GenericParser, ParsesEntries) {
  // Blanks around tags and values are trimmed and inner blanks are kept. A value splits only at
  // its first colon, so "a:b" stays whole, and a trailing ';' is allowed.
  parser.parse(" Model : 3410 ; BoardType:PXIe Express;priority:a:b;", status);
  EXPECT_EQ(status.code, 0) << status.json;
  EXPECT_EQ(stringOf(" model "), "3410");
  EXPECT_EQ(stringOf("BoardType"), "PXIe Express");
  EXPECT_EQ(stringOf("Priority"), "a:b");
  EXPECT_EQ(stringOf("DebugSession"), "<absent>");
}

TEST_F(GenericParser, NonStrictParseKeepsUnknownTags) {
  // An entry without a colon joins the next one: "DebugSession;Priority:2" becomes the tag
  // "debugsession;priority" with value 2. Non-strict mode registers that tag, so Priority itself
  // stays absent.
  parser.parse("Model:3410;DebugSession;Priority:2", false, status);
  EXPECT_EQ(status.code, 0) << status.json;
  EXPECT_EQ(stringOf("Model"), "3410");
  EXPECT_EQ(stringOf("debugsession;priority"), "2");
  EXPECT_EQ(stringOf("Priority"), "<absent>");

  // Extra is registered by the first entry, so EXTRA repeats it and fails exactly like a
  // registered keyword.
  parser.parse("Extra:1;EXTRA:2", false, status);  // an added tag is a keyword like any other
  expectFailure(testpayload::of(status), ivierrors::ERR_BAD_OPTION_VALUE, kBadValue, kUnit,
                usage("kSidlRepeatedTag", "EXTRA"));
}

TEST(GenericParserFailures, ReportTheFirstFault) {
  const struct {
    const char* setup;
    bool strict;
    const char* unit;
    std::string items;
  } cases[] = {
      {"Model=3410", true, kUnit, elaboration("kSidlSetupContainsEqual")},
      {"Model:1;x=2", false, kUnit, elaboration("kSidlSetupContainsEqual")},
      {"Model", true, kUnit, elaboration("kSidlSetupNotParsed")},
      {"Model:3410;;", true, kUnit, kNoItems},             // the tag ";" has no value
      {"Model:", true, kUnit, kNoItems},                   // missing value
      {":3410", true, kTokenUnit, kNoItems},               // empty tag
      {"Model: ;Priority:1", true, kTokenUnit, kNoItems},  // empty value
      {"Model:3410;DebugSession;Priority:2", true, kUnit,
       usage("kSidlInvalidTag", "DebugSession;Priority")},
      {"Bogus:1", true, kUnit, usage("kSidlInvalidTag", "Bogus")},
      {"Model:a;MODEL:b", true, kUnit, usage("kSidlRepeatedTag", "MODEL")},
      {"Model:a;MODEL:b", false, kUnit, usage("kSidlRepeatedTag", "MODEL")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    // A fresh parser for each case keeps one case's keywords and values from leaking into the
    // next.
    zuslid::DriverSetupParser parser;
    zuerr::Status status;
    for (const char* keyword : {"Model", "DebugSession", "Priority"})
      parser.addKeyword(keyword, status);
    parser.parse(c.setup, c.strict, status);
    expectFailure(testpayload::of(status), ivierrors::ERR_BAD_OPTION_VALUE, kBadValue, c.unit,
                  c.items);
  }
}

TEST_F(GenericParser, SecondParseAddsToTheFirst) {
  parser.parse("Model:a", status);
  parser.parse("BoardType:b", status);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(stringOf("BoardType"), "b");
  // Values add up across parses. A tag given again in a later parse, with any case, is repeated,
  // and the first value stays.
  parser.parse("model:c", status);
  expectFailure(testpayload::of(status), ivierrors::ERR_BAD_OPTION_VALUE, kBadValue, kUnit,
                usage("kSidlRepeatedTag", "model"));
  EXPECT_EQ(stringOf("Model"), "a");
}

TEST_F(GenericParser, FailedParseKeepsTheValuesStoredBeforeIt) {
  parser.parse("", status);
  // The entry stored before the bad tag survives, while entries after it are never read.
  parser.parse("Priority:2;Bogus:1;Model:x", status);
  EXPECT_EQ(status.code, ivierrors::ERR_BAD_OPTION_VALUE);
  EXPECT_EQ(stringOf("Priority"), "2");
  EXPECT_EQ(stringOf("Model"), "<absent>");
}

TEST_F(GenericParser, FailedParseLeavesTheParserUnparsed) {
  parser.parse("Priority:2;Bogus:1", status);
  zuerr::Status s;
  bool found = true;
  std::int32_t value = 0;
  // After a failed parse the getters refuse with the internal fault, as if no parse had happened.
  parser.getInt32("Priority", &value, &found, s);
  EXPECT_EQ(s.code, zuapalerr_softwareFaultAPALInternalUseOnly);
}

TEST_F(GenericParser, GetStringReportsTheSizeNeeded) {
  parser.parse("Model:34102", status);
  char buffer[8];
  std::memset(buffer, 'z', sizeof buffer);
  bool found = false;
  // 5 bytes cannot hold "34102" plus its terminator. The call returns 6, the size needed, and
  // writes nothing; a null buffer or a zero or negative size also returns 6.
  EXPECT_EQ(parser.getString("Model", buffer, 5, &found, status), 6);
  EXPECT_TRUE(found);
  EXPECT_EQ(buffer[0], 'z');
  EXPECT_EQ(parser.getString("Model", nullptr, 0, &found, status), 6);
  EXPECT_EQ(parser.getString("Model", nullptr, -3, &found, status), 6);
  // Once the value fits, the call copies it and returns 5, its length without the terminator.
  EXPECT_EQ(parser.getString("Model", buffer, 6, &found, status), 5);
  EXPECT_STREQ(buffer, "34102");
  EXPECT_EQ(status.code, 0);
}

TEST_F(GenericParser, TypedGettersConvertTheValue) {
  parser.parse(
      "Priority:-5;Token0:4294967295;Big:-9223372036854775807;Count:18446744073709551615;"
      "DebugSession:VI_TRUE",
      status);
  ASSERT_EQ(status.code, 0) << status.json;
  bool found = false;
  std::int32_t i32 = 0;
  parser.getInt32("Priority", &i32, &found, status);
  EXPECT_TRUE(found);
  EXPECT_EQ(i32, -5);
  std::uint32_t u32 = 0;
  parser.getUInt32("Token0", &u32, &found, status);
  EXPECT_EQ(u32, 4294967295u);
  std::int64_t i64 = 0;
  parser.getInt64("Big", &i64, &found, status);
  EXPECT_EQ(i64, -9223372036854775807);
  std::uint64_t u64 = 0;
  parser.getUInt64("Count", &u64, &found, status);
  EXPECT_EQ(u64, 18446744073709551615u);
  bool flag = false;
  parser.getBool("DebugSession", &flag, &found, status);
  EXPECT_TRUE(flag);
  EXPECT_EQ(status.code, 0);

  // Absent keys: not found, value 0.
  i32 = 9;
  // An absent keyword is not a failure: found turns false and value is set to 0.
  parser.getInt32("Model", &i32, &found, status);
  EXPECT_FALSE(found);
  EXPECT_EQ(i32, 0);
}

TEST(GenericParserConversions, BadValuesNameTheValue) {
  const struct {
    const char* setup;
    const char* tag;
    char kind;  // b: bool, i: int32, u: uint32, I: int64, U: uint64
    std::string items;
  } cases[] = {
      {"Priority:x", "Priority", 'i', usage("kSidlNotInteger", "x")},
      {"Priority:2147483648", "Priority", 'i', usage("kSidlNotInteger", "2147483648")},
      {"Token0:-1", "Token0", 'u', usage("kSidlNotInteger", "-1")},
      {"Token0:4294967296", "Token0", 'u', usage("kSidlNotInteger", "4294967296")},
      {"Big:9223372036854775808", "Big", 'I', usage("kSidlNotInteger", "9223372036854775808")},
      {"Count:18446744073709551617", "Count", 'U',
       usage("kSidlNotInteger", "18446744073709551617")},
      {"DebugSession:yes", "DebugSession", 'b', usage("kSidlNotBoolean", "yes")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    zuslid::DriverSetupParser parser;
    zuerr::Status status;
    for (const char* keyword : {"Priority", "Token0", "Big", "Count", "DebugSession"})
      parser.addKeyword(keyword, status);
    // Parsing stores the text unchecked; the conversion fails only when a getter reads it.
    parser.parse(c.setup, status);
    ASSERT_EQ(status.code, 0);
    bool found = false;
    std::uint64_t value = 1;
    // Each getter's result is widened into value, so one check covers every kind: after a bad
    // value, found stays true and the value is 0.
    switch (c.kind) {
      case 'b': {
        bool v = true;
        parser.getBool(c.tag, &v, &found, status);
        value = v;
        break;
      }
      case 'i': {
        std::int32_t v = 1;
        parser.getInt32(c.tag, &v, &found, status);
        value = static_cast<std::uint64_t>(v);
        break;
      }
      case 'u': {
        std::uint32_t v = 1;
        parser.getUInt32(c.tag, &v, &found, status);
        value = v;
        break;
      }
      case 'I': {
        std::int64_t v = 1;
        parser.getInt64(c.tag, &v, &found, status);
        value = static_cast<std::uint64_t>(v);
        break;
      }
      default: parser.getUInt64(c.tag, &value, &found, status); break;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(value, 0u);
    // The conversion's own record is replaced by the parser's.
    expectFailure(testpayload::of(status), ivierrors::ERR_BAD_OPTION_VALUE, kBadValue, kUnit,
                  c.items);
  }
}

TEST(GenericParserBehaviours, MapNamesIgnoringCase) {
  const struct {
    const char* setup;
    const char* tag;
    bool found;
    std::int32_t value;
    std::string items;  // "": no failure
  } cases[] = {
      {"Model:1", "AutoCloseBehavior", false, 1, ""},
      {"AutoCloseBehavior:never", "AutoCloseBehavior", true, 0, ""},
      {"AutoCloseBehavior:SAMEPROCESS", "AutoCloseBehavior", true, 1, ""},
      {"AutoCloseBehavior:anyprocess", "AutoCloseBehavior", true, 2, ""},
      {"AutoCloseBehavior:Always", "AutoCloseBehavior", true, 1,
       usage("Invalid value for AutoCloseBehavior", "Always")},
      {"Model:1", "CoexistenceBehavior", false, 0, ""},
      {"CoexistenceBehavior:respectautoclosebehavior", "CoexistenceBehavior", true, 0, ""},
      {"CoexistenceBehavior:AllowSessionOverlapSameProcess", "CoexistenceBehavior", true, 1, ""},
      {"CoexistenceBehavior:Never", "CoexistenceBehavior", true, 0,
       usage("Invalid value for CoexistenceBehavior", "Never")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    zuslid::DriverSetupParser parser;
    zuerr::Status status;
    for (const char* keyword : {"Model", "AutoCloseBehavior", "CoexistenceBehavior"})
      parser.addKeyword(keyword, status);
    parser.parse(c.setup, status);
    // found starts opposite to the expected result, so the check proves the getter wrote it.
    bool found = !c.found;
    std::int32_t value = -1;
    if (std::string(c.tag) == "AutoCloseBehavior")
      parser.getAutoCloseBehavior(c.tag, &value, &found, status);
    else
      parser.getCoexistenceBehavior(c.tag, &value, &found, status);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(value, c.value);
    if (c.items.empty())
      EXPECT_EQ(status.code, 0);
    else
      expectFailure(testpayload::of(status), ivierrors::ERR_BAD_OPTION_VALUE, kBadValue, kUnit,
                    c.items);
  }
}

TEST_F(GenericParser, GettersOnAnEarlierError) {
  parser.parse("Priority:4;AutoCloseBehavior:Never", status);
  zuerr::Status failed;
  failed.setCode(zuapalerr_osFault);
  bool found = true;
  std::int32_t value = 7;
  // With the status already failed, getInt32 still resets its outputs, while the behaviour getter
  // leaves them as they were. The earlier code is kept, and no new failure is recorded.
  parser.getInt32("Priority", &value, &found, failed);  // outputs reset, nothing read
  EXPECT_FALSE(found);
  EXPECT_EQ(value, 0);
  found = true;
  value = 7;
  parser.getAutoCloseBehavior("AutoCloseBehavior", &value, &found, failed);  // outputs untouched
  EXPECT_TRUE(found);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(failed.code, zuapalerr_osFault);
}

TEST(GenericParserExtraction, FindsTheDriverSetupValue) {
  const struct {
    const char* options;
    std::string setup;
  } cases[] = {
      {"Simulate=1,DriverSetup=Model:3410,RangeCheck=1", "Model:3410"},
      {"Model:3410", "Model:3410"},
      {" \tModel:3410 \r\n", "Model:3410"},
      {"Simulate=1", "<kept>"},
      {"", "<kept>"},
      {"   ", "<kept>"},
      {" driversetup = a:1 ", " a:1"},
      {"Simulate=1,DriverSetup", "<kept>"},
      {"DriverSetup=ResourceName:a&ResourceName:b,Cache=1", "ResourceName:a&ResourceName:b"},
      {"DriverSetup=", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    zuslid::DriverSetupParser parser;
    zuerr::Status status;
    zuslid::String setup;
    // When the string has no DriverSetup value, the output keeps "<kept>" unchanged.
    setup.assign("<kept>", 6, status);
    parser.getDriverSetup(c.options, setup, status);
    EXPECT_EQ(parsedText(setup), c.setup);
    EXPECT_EQ(status.code, 0);
  }
}

TEST(GenericParserLanguage, ReadsAndRemovesTheLanguageEntry) {
  const struct {
    const char* options;
    std::string language;
    std::string rest;
  } cases[] = {
      {"DriverSetup=Model:3410;Language:fr", "fr", "DriverSetup=Model:3410;"},
      {"Simulate=1,DriverSetup=Language:de", "de", "Simulate=1,"},
      {"DriverSetup=Language:de,Simulate=1", "de", "Simulate=1"},
      {"DriverSetup=Language:de;,Simulate=1", "de", "Simulate=1"},
      {"DriverSetup=Model:3410;Language:fr,Simulate=1", "fr", "DriverSetup=Model:3410;,Simulate=1"},
      {"DriverSetup=Language : jp ;Model:1", "jp", "DriverSetup=Model:1"},
      {"DriverSetup=Model:1; ;LANGUAGE:ko", "ko", "DriverSetup=Model:1; ;"},
      {" Language:ch ", "ch", ""},
      {"DriverSetup=Model:xLanguage;Language:fr", "", "DriverSetup=Model:xLanguage;Language:fr"},
      {"DriverSetup=Model:1 Language:fr", "", "DriverSetup=Model:1 Language:fr"},
      {"DriverSetup=Language", "", "DriverSetup=Language"},
      {"DriverSetup=Language:", "", "DriverSetup=Language:"},
      {" Simulate=1 ", "", "Simulate=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    zuslid::DriverSetupParser parser;
    zuerr::Status status;
    zuslid::String language;
    zuslid::String rest;
    language.assign("old", 3, status);
    parser.getLanguage(c.options, language, &rest, status);
    EXPECT_EQ(parsedText(language), c.language);
    EXPECT_EQ(parsedText(rest), c.rest);
    EXPECT_EQ(status.code, 0);
  }

  zuslid::DriverSetupParser parser;
  zuerr::Status status;
  zuslid::String language;
  zuslid::String rest;
  rest.assign("old", 3, status);
  // Null options empty rest. The call below shows that a null rest pointer is accepted.
  parser.getLanguage(nullptr, language, &rest, status);
  EXPECT_EQ(rest.length(), 0u);
  parser.getLanguage("DriverSetup=Language:fr", language, nullptr, status);
  EXPECT_EQ(parsedText(language), "fr");
}

TEST(GenericParserLanguage, BufferFormCutsToTheBufferSizes) {
  const std::string longLanguage(20, 'L');
  const std::string options =
      "Simulate=1,DriverSetup=Model:" + std::string(600, 'm') + ";Language:" + longLanguage;
  zuslid::DriverSetupParser parser;
  zuerr::Status status;
  char language[16];
  char rest[512];
  // Each output is cut to fit its buffer with room for the terminator: 15 characters of language
  // and 511 of rest.
  parser.getLanguage(options.c_str(), language, rest, status);
  EXPECT_EQ(std::string(language), longLanguage.substr(0, 15));
  EXPECT_EQ(std::string(rest), options.substr(0, 511));

  parser.getLanguage("DriverSetup=Language:de", language, nullptr, status);
  EXPECT_STREQ(language, "de");
  EXPECT_EQ(status.code, 0);
}

}  // namespace

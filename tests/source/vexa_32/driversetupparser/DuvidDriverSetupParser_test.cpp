/*
 * These tests cover DuvidDriverSetupParser, which stores a driver-setup string of Key:value pairs
 * separated by ';', with '&' between sections, and answers typed getters over it. Keys match
 * regardless of case. A getter tests false when its key is absent, returns the converted value
 * when present, and throws a status otherwise; the testpayload helpers check the thrown code,
 * error constant, file and ordered items. A key must have the same value in every section, except
 * ResourceName, which getResourceNames lists per section. parseOptionString reads only the
 * Language out of a full option string.
 */
#include "source/vexa_32/driversetupparser/DuvidDriverSetupParser.h"

#include <gtest/gtest.h>

#include "../../../zuslid/testPayload.h"
#include "foundation/StatusCodes.h"

namespace {

using testpayload::expectFailure;
using testpayload::kNoItems;
using testpayload::thrownBy;
using testpayload::usage;
using Strings = std::vector<std::string>;

// With no setup, every key is absent and getResourceNames is an empty vector, not one empty name.
TEST(DuvidDriverSetupParser, NewParserAnswersAbsent) {
  const vexa::DuvidDriverSetupParser parser;
  EXPECT_FALSE(parser.getModel());
  EXPECT_FALSE(parser.getBoardType());
  EXPECT_FALSE(parser.getDebugSession());
  EXPECT_FALSE(parser.getSlaveServer());
  EXPECT_FALSE(parser.getAutoCloseBehavior());
  EXPECT_FALSE(parser.getPriority());
  EXPECT_FALSE(parser.getToken0());
  EXPECT_FALSE(parser.getToken1());
  EXPECT_FALSE(parser.getToken2());
  EXPECT_FALSE(parser.getToken3());
  EXPECT_FALSE(parser.getParentSession());
  EXPECT_FALSE(parser.getParentResource());
  EXPECT_FALSE(parser.getResourceName());
  EXPECT_FALSE(parser.getLanguage());
  EXPECT_EQ(parser.getResourceNames(), Strings());
}

// token1 and TOKEN2 show case-insensitive keys. Token0 takes the full unsigned 32-bit range.
// SlaveServer accepts VI_FALSE, DebugSession accepts 1, and "anyprocess" maps to 2.
TEST(DuvidDriverSetupParser, ReadsEveryKey) {
  vexa::DuvidDriverSetupParser parser;
  parser.setDriverSetup(
      "Model:3410;BoardType:PXIe;DebugSession:1;SlaveServer:VI_FALSE;AutoCloseBehavior:anyprocess;"
      "Priority:-3;"
      "Token0:4294967295;token1:0;TOKEN2:17;Token3:2;ParentSession:5;ParentResource:PXI1Slot2;"
      "ResourceName:PXI1Slot3;Language:fr");
  EXPECT_EQ(parser.getModel(), "3410");
  EXPECT_EQ(parser.getBoardType(), "PXIe");
  EXPECT_EQ(parser.getDebugSession(), true);
  EXPECT_EQ(parser.getSlaveServer(), false);
  EXPECT_EQ(parser.getAutoCloseBehavior(), 2);
  EXPECT_EQ(parser.getPriority(), -3);
  EXPECT_EQ(parser.getToken0(), 4294967295u);
  EXPECT_EQ(parser.getToken1(), 0u);
  EXPECT_EQ(parser.getToken2(), 17u);
  EXPECT_EQ(parser.getToken3(), 2u);
  EXPECT_EQ(parser.getParentSession(), 5u);
  EXPECT_EQ(parser.getParentResource(), "PXI1Slot2");
  EXPECT_EQ(parser.getResourceName(), "PXI1Slot3");
  EXPECT_EQ(parser.getLanguage(), "fr");
  EXPECT_EQ(parser.getResourceNames(), Strings({"PXI1Slot3"}));
}

TEST(DuvidDriverSetupParser, SingleSectionWithoutResourceName) {
  vexa::DuvidDriverSetupParser parser;
  parser.setDriverSetup("Model:3410;BoardType:PXIe;DebugSession:1");
  EXPECT_EQ(parser.getModel(), "3410");
  EXPECT_EQ(parser.getBoardType(), "PXIe");
  EXPECT_EQ(parser.getDebugSession(), true);
  EXPECT_FALSE(parser.getSlaveServer());
  // A section without ResourceName still contributes one empty name, unlike the unset parser
  // above.
  EXPECT_EQ(parser.getResourceNames(), Strings({""}));
}

TEST(DuvidDriverSetupParser, SectionsMustAgree) {
  vexa::DuvidDriverSetupParser parser;
  // Two '&'-separated sections whose Model (matched case-insensitively) and Priority agree, so
  // both getters succeed.
  parser.setDriverSetup(
      "ResourceName:a;Model:3410;Priority:2&ResourceName:b;MODEL:3410;Priority:2");
  EXPECT_EQ(parser.getModel(), "3410");
  EXPECT_EQ(parser.getPriority(), 2);
  EXPECT_EQ(parser.getResourceNames(), Strings({"a", "b"}));
  // ResourceName differs between the sections (a vs b), so reading it throws
  // kErrorValuesMustBeIdentical, while getResourceNames lists both names.
  EXPECT_EQ(thrownBy([&] { parser.getResourceName(); }).code,
            hedera::errors::kErrorValuesMustBeIdentical);

  // A key that appears in only one section also counts as differing; the elaboration names the
  // key.
  parser.setDriverSetup("ResourceName:a;Model:3410&ResourceName:b");
  expectFailure(thrownBy([&] { parser.getModel(); }), hedera::errors::kErrorValuesMustBeIdentical,
                "hedera::errors::kErrorValuesMustBeIdentical", "hedera/driverSetup/utilities",
                testpayload::elaboration("Model"));
}

// Each value fails its conversion. "yes" is not a boolean, and DebugSession rejects 2. 2147483648
// is one past the int32 maximum. A leading '+' is rejected. A negative value is refused for an
// unsigned key. 18446744073709551617 is 2^64 + 1. The hex prefix is refused. Every failure is
// reported from parserStringUtils with no ordered items.
TEST(DuvidDriverSetupParser, BadValuesCarryTheConversionStatus) {
  const struct {
    const char* setup;
    void (*read)(const vexa::DuvidDriverSetupParser&);
  } cases[] = {
      {"SlaveServer:yes", [](const vexa::DuvidDriverSetupParser& p) { p.getSlaveServer(); }},
      {"DebugSession:2", [](const vexa::DuvidDriverSetupParser& p) { p.getDebugSession(); }},
      {"Priority:2147483648", [](const vexa::DuvidDriverSetupParser& p) { p.getPriority(); }},
      {"Priority:+2", [](const vexa::DuvidDriverSetupParser& p) { p.getPriority(); }},
      {"Token0:-1", [](const vexa::DuvidDriverSetupParser& p) { p.getToken0(); }},
      {"Token3:18446744073709551617", [](const vexa::DuvidDriverSetupParser& p) { p.getToken3(); }},
      {"ParentSession:0x10", [](const vexa::DuvidDriverSetupParser& p) { p.getParentSession(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    // A new parser for each case, so no case sees another case's sections.
    vexa::DuvidDriverSetupParser parser;
    parser.setDriverSetup(c.setup);
    expectFailure(thrownBy([&] { c.read(parser); }), ivierrors::ERR_BAD_OPTION_VALUE,
                  "ivierrors::ERR_BAD_OPTION_VALUE", "zuslid/utilities/parserStringUtils",
                  kNoItems);
  }
}

// Names match regardless of case and map to Never 0, SameProcess 1, AnyProcess 2. An unknown name
// throws, with a usage item listing the accepted names.
TEST(DuvidDriverSetupParser, AutoCloseBehaviorNamesItsPossibleValues) {
  vexa::DuvidDriverSetupParser parser;
  const struct {
    const char* setup;
    std::int32_t value;
  } accepted[] = {{"AutoCloseBehavior:Never", 0},
                  {"AutoCloseBehavior:SAMEPROCESS", 1},
                  {"AutoCloseBehavior:anyprocess", 2}};
  for (const auto& c : accepted) {
    // Each setDriverSetup replaces the sections set by the previous case on this reused parser.
    parser.setDriverSetup(c.setup);
    EXPECT_EQ(parser.getAutoCloseBehavior(), c.value) << c.setup;
  }
  parser.setDriverSetup("AutoCloseBehavior:Always");
  expectFailure(thrownBy([&] { parser.getAutoCloseBehavior(); }), ivierrors::ERR_BAD_OPTION_VALUE,
                "ivierrors::ERR_BAD_OPTION_VALUE",
                "source/vexa_32/driversetupparser/DuvidDriverSetupParser",
                usage("kUsageTypePossibleValues", "Never, SameProcess, AnyProcess"));
}

TEST(DuvidDriverSetupParser, FailedSetDriverSetupKeepsTheSections) {
  vexa::DuvidDriverSetupParser parser;
  parser.setDriverSetup("Model:3410");
  // "Model" has no colon and so cannot be parsed. The throw leaves the earlier sections in place,
  // while an empty string below does clear them.
  expectFailure(thrownBy([&] { parser.setDriverSetup("Model"); }),
                hedera::errors::kErrorInvalidDriverSetupString,
                "hedera::errors::kErrorInvalidDriverSetupString", "hedera/driverSetup/utilities",
                usage("kSidlSetupNotParsed", "Model"));
  EXPECT_EQ(parser.getModel(), "3410");
  parser.setDriverSetup("");
  EXPECT_FALSE(parser.getModel());
}

// parseOptionString finds DriverSetup= among the comma-separated options. It returns true and
// writes a language code only when a Language key is present. Both the key and the value match
// regardless of case, and the expected codes are fr 1, de 2, jp 3 and 6 for "xx". Sections must
// agree here too: jp and JP count as the same value.
TEST(DuvidDriverSetupParser, ParseOptionStringReadsTheLanguage) {
  const struct {
    const char* options;
    bool result;
    std::uint32_t language;
  } cases[] = {
      {"DriverSetup=Language:fr", true, 1},
      {"Simulate=1,DriverSetup=Model:3410;language:DE,Cache=1", true, 2},
      {"DriverSetup=Language:xx", true, 6},
      {"DriverSetup=ResourceName:a;Language:jp&ResourceName:b;Language:JP", true, 3},
      {"DriverSetup=Model:3410", false, 99},
      {"Simulate=1", false, 99},
      {"", false, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    vexa::DuvidDriverSetupParser parser;
    // 99 is not a code any case expects, so it survives exactly when the call leaves language
    // untouched.
    std::uint32_t language = 99;
    std::string out = "old";
    EXPECT_EQ(parser.parseOptionString(c.options, &language, &out), c.result);
    EXPECT_EQ(language, c.language);
    // out receives the whole option string, not only the DriverSetup part.
    EXPECT_EQ(out, c.options);
    EXPECT_FALSE(parser.getModel());  // the sections are not touched
  }
}

// Failures throw the same statuses setDriverSetup would. out has already been set when the throw
// happens, while language stays at 99.
TEST(DuvidDriverSetupParser, ParseOptionStringFailuresPassThrough) {
  vexa::DuvidDriverSetupParser parser;
  std::uint32_t language = 99;
  std::string out;
  expectFailure(
      thrownBy([&] { parser.parseOptionString("DriverSetup=Language", &language, &out); }),
      hedera::errors::kErrorInvalidDriverSetupString,
      "hedera::errors::kErrorInvalidDriverSetupString", "hedera/driverSetup/utilities",
      usage("kSidlSetupNotParsed", "Language"));
  EXPECT_EQ(out, "DriverSetup=Language");
  EXPECT_EQ(language, 99u);
  EXPECT_EQ(thrownBy([&] {
              // Language appears in only one section, so the values-must-be-identical check fails
              // before any language is written.
              parser.parseOptionString("DriverSetup=ResourceName:a;Language:fr&ResourceName:b",
                                       &language, &out);
            }).code,
            hedera::errors::kErrorValuesMustBeIdentical);
  EXPECT_EQ(language, 99u);
}

}  // namespace

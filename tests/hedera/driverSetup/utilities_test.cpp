/*
 * Checks the driver-setup text model, in which '&' separates sections, ';' separates entries and
 * ':' separates a tag from its value. It covers splitting, parsing into a SectionList (optionally
 * limited to allowed tags), reading one tag across all sections, adding a tag and writing the
 * compact form back. Every refusal must be raised as kErrorInvalidDriverSetupString,
 * kErrorValuesMustBeIdentical or kErrorInvalidTagOrValue from this unit, with the exact payload
 * items compared by expectFailure.
 */
#include "hedera/driverSetup/utilities.h"

#include <gtest/gtest.h>

#include "../../zuslid/testPayload.h"
#include "foundation/StatusCodes.h"

namespace {

using namespace hedera::driverSetup;
using testpayload::elaboration;
using testpayload::expectFailure;
using testpayload::kNoItems;
using testpayload::thrownBy;
using testpayload::usage;
using Strings = std::vector<std::string>;

// The source unit that every failure payload of these functions must name.
const char* const kUnit = "hedera/driverSetup/utilities";
const char* const kInvalidSetup = "hedera::errors::kErrorInvalidDriverSetupString";

// Each separator occurrence ends a token, so n separators give n+1 tokens, empty ones kept. Only
// empty text gives no tokens; all-blank text gives one "". Space, tab, CR, LF, VT and FF are
// trimmed from each token, but a byte above 0x7F is not.
TEST(DriverSetupSplit, KeepsEmptyTokensAndTrimsEach) {
  struct Case {
    std::string text;
    std::string separators;
    Strings tokens;
  };
  const Case cases[] = {
      {"", "&", {}},
      {"a&", "&", {"a", ""}},
      {"&a", "&", {"", "a"}},
      {"a&&b", "&", {"a", "", "b"}},
      {" a \t& b c \r\n", "&", {"a", "b c"}},
      {"a;b&c", ";&", {"a", "b", "c"}},
      {"\v\fx\v", "&", {"x"}},
      {"   ", "&", {""}},
      {"\xC2\xA0x", "&", {"\xC2\xA0x"}},  // bytes above 0x7F are no whitespace
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(split(c.text, c.separators), c.tokens);
  }
}

// Only the first ':' splits an entry, so "a:b:c" has the value "b:c". A single trailing ';' is
// allowed, whitespace around tags and values is dropped, and a tag keeps the spelling it was
// written with.
TEST(DriverSetupParse, AcceptsTheTextForm) {
  struct Case {
    std::string text;
    SectionList sections;
  };
  const Case cases[] = {
      {"", {}},
      {" Model : 3410 ; ", {{{"Model", "3410"}}}},
      {"a:b:c", {{{"a", "b:c"}}}},
      {"a:1;b:x y", {{{"a", "1"}, {"b", "x y"}}}},
      {" \tModel\v:\f3410\r\n", {{{"Model", "3410"}}}},
      {"ResourceName:r1;Model:A&ResourceName:r2;Model:a",
       {{{"ResourceName", "r1"}, {"Model", "A"}}, {{"ResourceName", "r2"}, {"Model", "a"}}}},
      {" ResourceName : r1 ; & resourcename:r2",
       {{{"ResourceName", "r1"}}, {{"resourcename", "r2"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse(c.text), c.sections);
  }
}

// An empty entry reports its trimmed section as the elaboration, as " x:1 ; ;y:2 " does. An empty
// section reports the whole text. An entry without ':', an empty tag and an empty value are
// reported by the entry itself, with "a: " trimmed to "a:". Once there are two or more sections,
// each needs a ResourceName, and resource names must differ ignoring case ("r1" and "R1" clash).
// The first fault in text order wins.
TEST(DriverSetupParse, ReportsTheFirstFaultInTextOrder) {
  struct Case {
    std::string text;
    Strings allowed;
    std::string items;
  };
  const Case cases[] = {
      {"a:1;;b:2", {}, elaboration("a:1;;b:2")},
      {"a:1;;", {}, elaboration("a:1;;")},
      {";", {}, elaboration(";")},
      {"a:1&", {}, elaboration("a:1&")},
      {"&a:1", {}, elaboration("&a:1")},
      {"ResourceName:r1& &ResourceName:r2", {}, elaboration("ResourceName:r1& &ResourceName:r2")},
      {" x:1 ; ;y:2 &ResourceName:b", {}, elaboration("x:1 ; ;y:2")},
      {"a", {}, usage("kSidlSetupNotParsed", "a")},
      {"Model:1;Board", {}, usage("kSidlSetupNotParsed", "Board")},
      {":1", {}, usage("kSidlNoTag", ":1")},
      {"a: ", {}, usage("kSidlNoValue", "a:")},
      {"a: \t;b:2", {}, usage("kSidlNoValue", "a:")},
      {"Model:x;model:y", {}, usage("kSidlRepeatedTag", "model")},
      {"Model:x;Board:y", {"model"}, usage("kSidlInvalidTag", "Board")},
      {"Model:A&ResourceName:r2", {}, usage("kSidlNoResourceName", "Model:A")},
      {"ResourceName:r1&Model:B", {}, usage("kSidlNoResourceName", "Model:B")},
      {"ResourceName:r1&ResourceName:R1", {}, usage("kSidlRepeatedResourceName", "R1")},
      {"ResourceName:a&ResourceName:b&ResourceName:A", {}, usage("kSidlRepeatedResourceName", "A")},
      // A fault in an entry comes before the check of its section.
      {"Model:A;x&ResourceName:r2", {}, usage("kSidlSetupNotParsed", "x")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    expectFailure(thrownBy([&] { parse(c.text, c.allowed); }),
                  hedera::errors::kErrorInvalidDriverSetupString, kInvalidSetup, kUnit, c.items);
  }
}

// Allowed tags match in any case, and the parsed entries keep the input's spelling.
TEST(DriverSetupParse, RestrictsTagsToTheAllowedOnesIgnoringCase) {
  EXPECT_EQ(parse("MODEL:1;boardtype:x", {"Model", "BoardType"}),
            SectionList({{{"MODEL", "1"}, {"boardtype", "x"}}}));
}

// getAllValues gives one value per section, with "" where the tag is absent, so one section
// without ResourceName gives {""}. getUniqueValue gives "" for an empty list or an absent tag.
// findTag matches the whole tag name in any case and returns end() when it is absent.
TEST(DriverSetupValues, ReadOneTagAcrossSections) {
  const SectionList none;
  EXPECT_EQ(getAllValues(none, "Model"), Strings());
  EXPECT_EQ(getUniqueValue(none, "Model"), "");

  const SectionList two = parse("ResourceName:r1;Model:A&ResourceName:r2;model:a");
  EXPECT_EQ(getAllValues(two, "resourcename"), Strings({"r1", "r2"}));
  EXPECT_EQ(getAllValues(two, "Model"), Strings({"A", "a"}));
  // "A" and "a" count as the same value, so there is no failure, and the first section's spelling
  // is returned.
  EXPECT_EQ(getUniqueValue(two, "MODEL"), "A");  // the first section's spelling
  EXPECT_EQ(getUniqueValue(two, "BoardType"), "");

  const SectionList one = parse("Model:3410");
  EXPECT_EQ(getAllValues(one, "ResourceName"), Strings({""}));
  EXPECT_EQ(getUniqueValue(one, "model"), "3410");

  const Section section = one.front();
  EXPECT_EQ(findTag(section, "MODEL"), section.begin());
  EXPECT_EQ(findTag(section, "Models"), section.end());
}

// A missing tag counts as "", so it clashes with any non-empty value in another section. The tag
// asked for, in the caller's spelling, is the only payload item.
TEST(DriverSetupValues, SectionsThatDisagreeFail) {
  const struct {
    std::string text;
    std::string tag;
  } cases[] = {
      {"ResourceName:r1;Model:A&ResourceName:r2;Model:B", "Model"},
      {"ResourceName:r1;Model:A&ResourceName:r2", "Model"},  // a missing tag contributes ""
      {"ResourceName:r1&ResourceName:r2;Model:A", "model"},
      {"ResourceName:r1&ResourceName:r2", "ResourceName"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const SectionList sections = parse(c.text);
    expectFailure(thrownBy([&] { getUniqueValue(sections, c.tag); }),
                  hedera::errors::kErrorValuesMustBeIdentical,
                  "hedera::errors::kErrorValuesMustBeIdentical", kUnit, elaboration(c.tag));
  }
}

// A new list is returned. An empty list gets one section holding just the new entry, and every
// other section gets the entry at its end.
TEST(DriverSetupAddTag, AppendsTheEntryToEverySection) {
  EXPECT_EQ(addTag({}, {"SlaveServer", "1"}), SectionList({{{"SlaveServer", "1"}}}));
  const SectionList two = parse("ResourceName:a;Model:1&ResourceName:b");
  EXPECT_EQ(addTag(two, {"ParentSession", "5"}),
            SectionList({{{"ResourceName", "a"}, {"Model", "1"}, {"ParentSession", "5"}},
                         {{"ResourceName", "b"}, {"ParentSession", "5"}}}));
  EXPECT_EQ(two, parse("ResourceName:a;Model:1&ResourceName:b"));  // the input is not changed
}

// An empty tag or an empty value fails with no items. A tag already present in any one section, in
// any case, fails with kSidlRepeatedTag naming the new spelling; here "model" exists only in the
// second section.
TEST(DriverSetupAddTag, RefusesEmptyOrRepeatedTags) {
  const char* const constant = "hedera::errors::kErrorInvalidTagOrValue";
  const SectionList two = parse("ResourceName:a&ResourceName:b;model:1");
  expectFailure(thrownBy([&] {
                  addTag(two, {"", "1"});
                }),
                hedera::errors::kErrorInvalidTagOrValue, constant, kUnit, kNoItems);
  expectFailure(thrownBy([&] {
                  addTag(two, {"Model", ""});
                }),
                hedera::errors::kErrorInvalidTagOrValue, constant, kUnit, kNoItems);
  expectFailure(thrownBy([&] {
                  addTag(two, {"MODEL", "2"});
                }),
                hedera::errors::kErrorInvalidTagOrValue, constant, kUnit,
                usage("kSidlRepeatedTag", "MODEL"));
}

// Entries are joined by ';' and sections by '&' with no spaces, and a value holding ':' is written
// unchanged.
TEST(DriverSetupToString, WritesTheCompactForm) {
  EXPECT_EQ(toString({}), "");
  EXPECT_EQ(toString(parse(" a : 1 ; b:2 ; ")), "a:1;b:2");
  EXPECT_EQ(toString(parse("ResourceName : r1 ;Model:x & ResourceName:r2")),
            "ResourceName:r1;Model:x&ResourceName:r2");
  EXPECT_EQ(toString(parse("a:b:c")), "a:b:c");
}

}  // namespace

// The plug-in's DriverSetup reader over the generic keyword parser: typed optional values, the
// four token entries, and the refusals of a malformed text or value.
#include "source/vexaCXP/driversetupparser/DuvidDriverSetupParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/Exception.h"
#include "zuslid/DriverSetupParser.h"

namespace {

using vexaPlugins::DuvidDriverSetupParser;

// Expected results of one case: an empty optional means the reader reports the key as absent, and
// tokens holds Token0 to Token3 in index order.
struct Expected {
  std::optional<std::string> model;
  std::optional<std::string> boardType;
  std::optional<bool> debugSession;
  std::optional<std::int32_t> autoClose;
  std::optional<std::int32_t> priority;
  std::optional<std::uint32_t> tokens[4];
};

// The cases show several rules. Spaces around the whole text are tolerated. A tag matches whatever
// its case ("model"). "0" reads as false. AutoCloseBehavior's "AnyProcess" reads as 2. Token3
// takes the full unsigned 32-bit range. The empty text leaves every value absent.
TEST(PluginDriverSetupReaderTest, ValuesOfTheKeys) {
  struct Case {
    const char* text;
    Expected expected;
  } cases[] = {
      {"  Model:A1;Priority:5  ", {"A1", {}, {}, {}, 5, {}}},
      {"DebugSession:true;Token2:7", {{}, {}, true, {}, {}, {{}, {}, 7u, {}}}},
      {"model:X;BoardType:PXIe;DebugSession:0;AutoCloseBehavior:AnyProcess;Priority:-3;"
       "Token0:1;Token1:2;Token2:3;Token3:4294967295",
       {"X", "PXIe", false, 2, -3, {1u, 2u, 3u, 4294967295u}}},
      // Tags that are no key are kept by the parser and have no effect.
      {"Unknown:1;Model:B", {"B", {}, {}, {}, {}, {}}},
      {"", {}},
  };
  // Each case gets a fresh generic parser, so no key registered or tag seen for one text carries
  // over into the next.
  for (const Case& c : cases) {
    zuslid::DriverSetupParser generic;
    DuvidDriverSetupParser reader(c.text, generic);
    EXPECT_EQ(reader.getModel(), c.expected.model) << c.text;
    EXPECT_EQ(reader.getBoardType(), c.expected.boardType) << c.text;
    EXPECT_EQ(reader.getDebugSession(), c.expected.debugSession) << c.text;
    EXPECT_EQ(reader.getAutoCloseBehavior(), c.expected.autoClose) << c.text;
    EXPECT_EQ(reader.getPriority(), c.expected.priority) << c.text;
    // The token count is four whatever the text names, the empty text included, so the loop below
    // reads every index.
    ASSERT_EQ(reader.getTokenCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_EQ(reader.getToken(i), c.expected.tokens[i]) << c.text << " Token" << i;
  }
}

// With a null text the reader still answers queries: four tokens and no values.
TEST(PluginDriverSetupReaderTest, NullTextRegistersAndReadsNothing) {
  zuslid::DriverSetupParser generic;
  DuvidDriverSetupParser reader(nullptr, generic);
  EXPECT_EQ(reader.getTokenCount(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(reader.getToken(i).has_value());
  EXPECT_FALSE(reader.getModel().has_value());
  // The generic parser got no keys: a strict parse of a key fails.
  zuerr::Status status;
  // The second argument asks for the strict parse, which refuses a tag for which no key was
  // registered.
  generic.parse("Model:A", true, status);
  EXPECT_LT(status.code, 0);
}

// Every refusal surfaces as an exception with one and the same status code. The cases differ only
// in the item that the status's JSON text names: a non-integer, a non-boolean, an
// AutoCloseBehavior value not accepted, a repeated tag, "=" in place of ":", and a tag with no
// value.
TEST(PluginDriverSetupReaderTest, MalformedTextsAndValuesAreRefused) {
  struct Case {
    const char* text;
    const char* item;
  } cases[] = {
      {"Priority:abc", "\"usage\":\"kSidlNotInteger\""},
      {"Token1:x", "\"usage\":\"kSidlNotInteger\""},
      {"DebugSession:maybe", "\"usage\":\"kSidlNotBoolean\""},
      {"AutoCloseBehavior:Sometimes", "Invalid value for AutoCloseBehavior"},
      {"Model:A;Model:B", "\"usage\":\"kSidlRepeatedTag\""},
      {"Model=A", "kSidlSetupContainsEqual"},
      {"Model", "kSidlSetupNotParsed"},
  };
  for (const Case& c : cases) {
    zuslid::DriverSetupParser generic;
    try {
      DuvidDriverSetupParser reader(c.text, generic);
      // Reaching this line means the constructor returned without throwing.
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const zuerr::ExceptionBase& e) {
      EXPECT_EQ(e.status.code, static_cast<std::int32_t>(0xBFFA004Cu)) << c.text;
      // A null json pointer becomes an empty string, so the find below fails instead of reading
      // through null.
      const std::string json = e.status.json ? e.status.json : "";
      EXPECT_NE(json.find(c.item), std::string::npos) << c.text << " " << json;
    }
  }
}

}  // namespace

// Importing a configuration document into a session held in memory: round trips, refusals of text
// that is not an acceptable document, schema violations, header checks and element checks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "MemorySession.h"
#include "Raised.h"
#include "impexp/importexport/ImporterExporter.h"
#include "impexp/parser/JSONDocumentParser.h"

namespace {

using impexp_test::comment;
using impexp_test::MemorySession;
using impexp_test::raisedBy;

// Codes compared with Raised::code. The import tests expect kCorrupted for text that cannot be
// read as one JSON value, and kInvalidSchema for readable JSON that breaks the document schema.
constexpr std::int32_t kCorrupted = static_cast<std::int32_t>(0xBFFA87B6u);
constexpr std::int32_t kInvalidSchema = static_cast<std::int32_t>(0xBFFA87B7u);
constexpr std::uint32_t kImportVerticalRange = 1250001;  // ViReal64, per channel

// Two devices whose aliases match the fixture's session, DevA and DevB, so the model check passes
// unless a test replaces this text.
const std::string kDevices =
    R"([{"alias":"DevA","modelNumber":5163},{"alias":"DevB","modelNumber":5163}])";

// Each field is raw JSON spliced unescaped into document(). String members must carry their own
// quotes and numbers must not. A test overrides one field to break one header part and keeps the
// rest acceptable.
struct Header {
  std::string formatVersion = "1";
  std::string oldest = "1";
  std::string version = R"("23.8.0f145")";
  std::string devices = kDevices;
  std::string channels = R"("DevA/0,DevA/1,DevB/0,DevB/1")";
};

// Builds a whole document with its members in a fixed order and timeStamp fixed to "x". The
// attributes argument must already be a JSON array text, since nothing here quotes or checks it.
std::string document(const std::string& attributes, const Header& h = Header()) {
  return R"({"formatVersion":)" + h.formatVersion + R"(,"oldestCompatibleFormatVersion":)" +
         h.oldest + R"(,"timeStamp":"x","session":{"channels":)" + h.channels +
         R"(,"optionString":""},"generatedBy":{"name":"n","version":)" + h.version +
         R"(},"devices":)" + h.devices + R"(,"attributes":)" + attributes + "}";
}

// One valid element that sets 2.0 on DevA/0. Tests that target the header use it as a body that
// would import cleanly.
const std::string kOneRange =
    R"([{"id":1250001,"name":"VEXA_ATTR_VERTICAL_RANGE","channel":"DevA/0","value":2.0}])";

class Import : public ::testing::Test {
 protected:
  // The session's aliases match kDevices and the channel text in Header, so a default document
  // passes the channel-list and model checks.
  Import() : session({"DevA", "DevB"}, 2) {}

  // A fresh importer is built on each call, while the session and its recorded writes persist
  // across calls in one test. The size passed is text.size(), so no terminating NUL is counted.
  impexp_test::Raised import(const std::string& text) {
    impexp::ImporterExporter importer(session.list, session.rows, session, session.description);
    return raisedBy(
        [&] { importer.importBuffer(static_cast<std::int32_t>(text.size()), text.c_str()); });
  }

  MemorySession session;
};

TEST_F(Import, RoundTripRestoresEveryValueInDocumentOrder) {
  session.setAll();
  impexp::ImporterExporter exporter(session.list, session.rows, session, session.description);
  // Called with size 0 and a null buffer, exportBuffer returns the size needed. The second call
  // fills the vector and returns 0.
  std::vector<char> buffer(static_cast<std::size_t>(exporter.exportBuffer(0, nullptr)));
  ASSERT_EQ(0, exporter.exportBuffer(static_cast<std::int32_t>(buffer.size()), buffer.data()));
  const auto saved = session.values;
  session.resetAll();
  // Building a std::string from data() stops at the first NUL, so the import receives only the
  // exported text.
  ASSERT_EQ(0, import(std::string(buffer.data())).code);
  EXPECT_TRUE(saved == session.values);
  // One write is expected per listed attribute. The i-th write's channel must equal the i-th list
  // entry, so values are written in the order the list was exported.
  ASSERT_EQ(session.list.size(), session.writes.size());
  for (std::size_t i = 0; i < session.list.size(); ++i)
    EXPECT_EQ(session.list[i].channel, session.writes[i].second);
}

TEST_F(Import, SetValueIsRestoredAndTheBufferMayCountTheNulOrStopAtIt) {
  const std::string text = document(kOneRange);
  // Three buffers are tried: the bare text, the text with its NUL counted in the size, and the
  // text followed by a NUL and junk. Each must import as if only the text were given.
  for (const std::string& buffer : {text, text + '\0', text + '\0' + "garbage"}) {
    // Resetting to 5.0 first means that reading 2.0 afterwards proves this iteration wrote it.
    session.set(kImportVerticalRange, "DevA/0", 5.0);
    impexp::ImporterExporter importer(session.list, session.rows, session, session.description);
    importer.importBuffer(static_cast<std::int32_t>(buffer.size()), buffer.data());
    EXPECT_EQ(2.0, (session.values.at({kImportVerticalRange, "DevA/0"}).real));
  }
}

TEST_F(Import, TextsThatAreNotOneJsonValueAreRefused) {
  const std::string valid = document(kOneRange);
  // The cases are empty text, whitespace only, two values, a byte-order mark, a comment, a
  // trailing comma, a NaN literal, trailing junk, an unbounded run of brackets, and nesting 257
  // deep.
  const std::string cases[] = {
      "",
      "  \n",
      "{} {}",
      "\xEF\xBB\xBF" + valid,
      R"({/*c*/"formatVersion":1})",
      R"({"formatVersion":1,})",
      document(R"([{"id":1250001,"channel":"DevA/0","value":NaN}])"),
      valid + " x",
      std::string(100000, '['),
      std::string(257, '[') + std::string(257, ']'),
  };
  for (const std::string& text : cases) {
    const auto raised = import(text);
    EXPECT_EQ(kCorrupted, raised.code) << text.substr(0, 80);
    EXPECT_EQ("[" + comment("Invalid JSON File!!!") + "]", raised.items);
    // writes is never cleared here, so this check holds for the whole run: no refused text may
    // reach the session.
    EXPECT_TRUE(session.writes.empty());
  }
}

// Nesting 256 deep still parses and fails only the schema, while the 257-deep case above is
// refused as corrupt. Brackets inside a string value add no depth at all.
TEST_F(Import, NestingUpToTheLimitReachesTheSchemaAndBracketsInStringsDoNotCount) {
  const auto deep = import(std::string(256, '[') + std::string(256, ']'));
  EXPECT_EQ(kInvalidSchema, deep.code);
  const auto inString = import(R"({"x":")" + std::string(1000, '[') + R"("})");
  EXPECT_EQ(kInvalidSchema, inString.code);
}

TEST_F(Import, NullOrNegativeBuffersNameTheirParameter) {
  impexp::ImporterExporter importer(session.list, session.rows, session, session.description);
  const struct {
    std::int32_t size;
    const char* buffer;
    const char* name;
  } cases[] = {{5, nullptr, "configuration"}, {-1, nullptr, "size"}, {-1, "{}", "size"}};
  for (const auto& c : cases) {
    const auto raised = raisedBy([&] { importer.importBuffer(c.size, c.buffer); });
    EXPECT_EQ(static_cast<std::int32_t>(0xBFFA0010u), raised.code);
    EXPECT_EQ("[" + impexp_test::usage("kUsageTypeParameterName", c.name) + "]", raised.items);
  }
  // A zero size with a real buffer is no parameter error: the text is read as empty and refused as
  // corrupt.
  EXPECT_EQ(kCorrupted, raisedBy([&] { importer.importBuffer(0, "{}"); }).code);
}

// Each refusal yields three items: the rule's pointer into the schema, the failing keyword, and
// the path in the document, with zero-based array indices.
TEST_F(Import, SchemaViolationsNameTheRuleTheKeywordAndThePath) {
  const std::string element = R"({"id":1250001,"channel":"DevA/0","value":1.0})";
  Header stringVersion;
  stringVersion.formatVersion = R"("1")";
  const struct {
    std::string text;
    const char* rule;
    const char* keyword;
    const char* path;
  } cases[] = {
      {document("[" + element + "," + element + "," + element +
                R"(,{"id":1250001,"channel":"DevA/0"}])"),
       "#/properties/attributes/items", "required", "#/attributes/3"},
      {document(kOneRange, stringVersion), "#/properties/formatVersion", "type", "#/formatVersion"},
      {R"({"formatVersion":1,"oldestCompatibleFormatVersion":1,"timeStamp":"","session":{"channels":"","optionString":""},"generatedBy":{"name":"","version":""},"devices":[]})",
       "#", "required", "#"},
      {R"({"formatVersion":1,"oldestCompatibleFormatVersion":1,"timeStamp":"","session":{"channels":""},"generatedBy":{"name":"","version":""},"devices":[],"attributes":[]})",
       "#/properties/session", "required", "#/session"},
      {"[1]", "#", "type", "#"},
  };
  for (const auto& c : cases) {
    const auto raised = import(c.text);
    EXPECT_EQ(kInvalidSchema, raised.code) << c.text;
    EXPECT_EQ("[" + impexp_test::usage("impexp_kUsageTypeSchemaRuleViolation", c.rule) + "," +
                  impexp_test::usage("impexp_kUsageTypeSchemaViolationType", c.keyword) + "," +
                  impexp_test::usage("impexp_kUsageTypeSchemaErrorPath", c.path) + "]",
              raised.items);
  }
}

// Unknown members at the root and inside an element are allowed, and an element may omit "name".
TEST_F(Import, AdditionalMembersAndMissingOptionalOnesPass) {
  const std::string text =
      R"({"extra":[1,{"a":null}],"formatVersion":1,)"
      R"("oldestCompatibleFormatVersion":1,"timeStamp":5,)"
      R"("session":{"channels":"DevA/0,DevA/1,DevB/0,DevB/1","optionString":""},)"
      R"("generatedBy":{"name":"n","version":"1.0.0a0"},)"
      R"("devices":[{"alias":"DevA","modelNumber":5163},{"alias":"DevB","modelNumber":5163}],)"
      R"("attributes":[{"id":1250001,"channel":"DevA/0","value":3,"more":1}]})";
  // "timeStamp" 5 breaks the schema's string type; with a string it passes.
  EXPECT_EQ(kInvalidSchema, import(text).code);
  std::string fixed = text;
  // 13 is the length of "timeStamp":5 with its quotes, so exactly that member is replaced with an
  // empty string.
  fixed.replace(fixed.find("\"timeStamp\":5"), 13, "\"timeStamp\":\"\"");
  EXPECT_EQ(0, import(fixed).code);
  EXPECT_EQ(3.0,
            (session.values.at({kImportVerticalRange, "DevA/0"}).real));  // integer taken as real
}

TEST_F(Import, FormatVersions) {
  const struct {
    const char* f;
    const char* o;
    std::int32_t code;
    std::string items;
  } cases[] = {
      {"1", "2", kCorrupted, "[]"},
      {"3", "2", static_cast<std::int32_t>(0xBFFA87B3u),
       "[" +
           impexp_test::usageInt32("impexp_kUsageTypeAttributeConfigurationOldestCompatibleVersion",
                                   1) +
           "," +
           impexp_test::usageInt32("impexp_kUsageTypeAttributeConfigurationExpectedVersion", 2) +
           "]"},
      {"5", "1", 0, ""},
      {"-3", "-4", 0, ""},
      {"4294967297", "1", kCorrupted, "[" + comment("Invalid JSON File!!!") + "]"},
  };
  for (const auto& c : cases) {
    Header header;
    header.formatVersion = c.f;
    header.oldest = c.o;
    const auto raised = import(document(kOneRange, header));
    EXPECT_EQ(c.code, raised.code) << c.f << " " << c.o;
    // On success only the code is checked.
    if (c.code != 0) {
      EXPECT_EQ(c.items, raised.items);
    }
  }
}

TEST(LibraryVersionText, Forms) {
  // The accepted forms show the ranges: first field up to 255, second and third up to 15, build up
  // to 16383. The letters a, b, d and f pass, and a "-" suffix may follow.
  for (const char* good :
       {"0.0.0a0", "255.15.15f16383", "23.8.0f145", "1.2.3d4-anything", "9.9.9b9"})
    EXPECT_TRUE(impexp::isLibraryVersionText(good)) << good;
  for (const char* bad :
       {"256.0.0f0", "1.16.0f0", "1.0.16f0", "1.0.0f16384", "01.0.0f0", "1.00.0f0", "1.0.0f00",
        "1.0.0c1", "1.0.0F1", "1.0.0f", "1.0f1", "", "1..0f1", "a1.0.0f1"})
    EXPECT_FALSE(impexp::isLibraryVersionText(bad)) << bad;
}

TEST_F(Import, AMalformedVersionTextIsRefusedWithTheText) {
  // generatedBy.version goes through the same check, and the refused text comes back unchanged as
  // the only item.
  for (const char* bad : {"256.0.0f0", "01.0.0f0", "1.0.0F1", "1.0f1"}) {
    Header header;
    header.version = std::string("\"") + bad + "\"";
    const auto raised = import(document(kOneRange, header));
    EXPECT_EQ(static_cast<std::int32_t>(0xBFFA87B2u), raised.code);
    EXPECT_EQ("[" + impexp_test::usage("impexp_kUsageTypeAttributeConfigurationVersion", bad) + "]",
              raised.items);
  }
}

TEST_F(Import, ModelNumbers) {
  const std::int32_t kModel = static_cast<std::int32_t>(0xBFFA87B4u);
  const struct {
    std::string devices;
    std::int32_t code;
    std::string items;
  } cases[] = {
      {"[]", kModel, "[]"},
      {R"([{"modelNumber":5163}])", 0, ""},
      {R"([{"alias":"x","modelNumber":5164}])", kModel, "[]"},
      {R"([{"alias":"deva","modelNumber":5163},{"alias":"DEVB","modelNumber":5163}])", 0, ""},
      {R"([{"alias":"DevA","modelNumber":5163},{"alias":"DevC","modelNumber":5163}])", kModel,
       "[" + impexp_test::usage("kUsageTypeChannelName", "DevB/0") + "]"},
      {R"([{"alias":"DevA","modelNumber":5163},{"alias":"DevB","modelNumber":1}])", kModel,
       "[" + impexp_test::usage("kUsageTypeChannelName", "DevB/0") + "," +
           impexp_test::usage("kUsageTypeChannelName", "DevB/0") + "]"},
      {R"([{"alias":"DevA","modelNumber":5163},{"alias":"DevB","modelNumber":2147483648}])",
       kCorrupted, "[" + comment("Invalid JSON File!!!") + "]"},
  };
  for (const auto& c : cases) {
    Header header;
    header.devices = c.devices;
    const auto raised = import(document(kOneRange, header));
    EXPECT_EQ(c.code, raised.code) << c.devices;
    if (c.code != 0) {
      EXPECT_EQ(c.items, raised.items);
    }
  }
}

// The device list and the version text would each be refused on their own. The channel-list code
// still wins, so that check runs before both. Items list the session's channels first, then the
// document's.
TEST_F(Import, ChannelListsOfDifferentLengthAreRefusedFirst) {
  Header header;
  header.channels = R"("DevA/0")";
  header.devices = "[]";
  header.version = R"("bad")";
  const auto raised = import(document(kOneRange, header));
  EXPECT_EQ(static_cast<std::int32_t>(0xBFFA87B0u), raised.code);
  EXPECT_EQ(impexp_test::sessionChannelsItems("DevA/0,DevA/1,DevB/0,DevB/1", "DevA/0"),
            raised.items);
}

// The first element is valid and the second faulty. writes must stay empty, so every element is
// checked before any value is written.
TEST_F(Import, ElementsAreCheckedBeforeAnyValueReachesTheSession) {
  const std::string first =
      R"({"id":1250001,"name":"VEXA_ATTR_VERTICAL_RANGE","channel":"DevA/0","value":2.0},)";
  const auto id = [](std::uint32_t v) {
    return impexp_test::usageUint32("kUsageTypeAttributeId", v);
  };
  const struct {
    std::string element;
    std::int32_t code;
    std::string items;
  } cases[] = {
      {R"({"id":1050005,"channel":"","value":true})", static_cast<std::int32_t>(0xBFFA000Cu),
       "[" + id(1050005) + "]"},
      {R"({"id":1250001,"channel":"","value":1.0})", static_cast<std::int32_t>(0xBFFA0020u),
       "[" + id(1250001) + "," + impexp_test::usage("kUsageTypeChannelName", "") + "]"},
      {R"({"id":1250001,"channel":"deva/0","value":1.0})", static_cast<std::int32_t>(0xBFFA0020u),
       "[" + id(1250001) + "," + impexp_test::usage("kUsageTypeChannelName", "deva/0") + "]"},
      {R"({"id":-1,"channel":"","value":1})", kCorrupted,
       "[" + comment("Invalid JSON File!!!") + "]"},
      {R"({"id":4294967296,"channel":"","value":1})", kCorrupted,
       "[" + comment("Invalid JSON File!!!") + "]"},
      {R"({"id":1250001,"channel":"DevA/1","value":"2.0"})", kCorrupted,
       "[" + comment("Invalid JSON File!!!") + "," + id(1250001) + "]"},
      {R"({"id":1250013,"channel":"","value":1})", kCorrupted,
       "[" + comment("Invalid JSON File!!!") + "," + id(1250013) + "]"},
      {R"({"id":1250005,"channel":"DevA/0","value":1})", kCorrupted,
       "[" + comment("Invalid JSON File!!!") + "," + id(1250005) + "]"},
      {R"({"id":1250101,"channel":"","value":2147483648})", kCorrupted,
       "[" + comment("Invalid JSON File!!!") + "," + id(1250101) + "]"},
      {R"({"id":1250101,"channel":"","value":1.5})", kCorrupted,
       "[" + comment("Invalid JSON File!!!") + "," + id(1250101) + "]"},
  };
  for (const auto& c : cases) {
    const auto raised = import(document("[" + first + c.element + "]"));
    EXPECT_EQ(c.code, raised.code) << c.element;
    EXPECT_EQ(c.items, raised.items) << c.element;
    // writes is not cleared between cases, so no case may write anything.
    EXPECT_TRUE(session.writes.empty()) << c.element;
  }
}

// Values fill the field matching their id's type, booleans land as 0 or 1, and "name" may be a
// number or null.
TEST_F(Import, ValuesOfEveryTypeAndANameOfAnyType) {
  const std::string text = document(R"([{"id":1250101,"name":7,"channel":"","value":-5},)"
                                    R"({"id":1250005,"channel":"DevB/1","value":false},)"
                                    R"({"id":1250005,"channel":"DevB/0","value":true},)"
                                    R"({"id":1250013,"name":null,"channel":"","value":"DevA/1"}])");
  ASSERT_EQ(0, import(text).code);
  EXPECT_EQ(-5, (session.values.at({1250101, ""}).i32));
  EXPECT_EQ(0, (session.values.at({1250005, "DevB/1"}).boolean));
  EXPECT_EQ(1, (session.values.at({1250005, "DevB/0"}).boolean));
  EXPECT_EQ("DevA/1", (session.values.at({1250013, ""}).text));
  const std::vector<MemorySession::Key> order{
      {1250101, ""}, {1250005, "DevB/1"}, {1250005, "DevB/0"}, {1250013, ""}};
  // Writes follow document order, not key order: DevB/1 is written before DevB/0.
  EXPECT_EQ(order, session.writes);
}

TEST_F(Import, ARejectedWriteKeepsTheEarlierOnesAndStopsTheLaterOnes) {
  // The session refuses writes of this id. The two earlier writes stay, the one after it never
  // happens, and the import ends with 0xBFFA0010.
  session.rejectId = 1250005;
  const std::string text = document(
      R"([{"id":1250101,"channel":"","value":1},{"id":1250001,"channel":"DevA/0","value":1.0},)"
      R"({"id":1250005,"channel":"DevA/0","value":true},{"id":1250001,"channel":"DevA/1","value":1.0}])");
  EXPECT_EQ(static_cast<std::int32_t>(0xBFFA0010u), import(text).code);
  const std::vector<MemorySession::Key> order{{1250101, ""}, {1250001, "DevA/0"}};
  EXPECT_EQ(order, session.writes);
}

// The caller's reset runs once, after the whole document was read and before its first value is
// written: a document refused before the copy never runs it, and a reset that fails writes nothing.
TEST_F(Import, TheResetRunsOnlyBetweenTheReadingAndTheFirstWrite) {
  // Each header fails a different stage before the copy: oldest version, channel list, and device
  // model.
  Header oldestTwo;
  oldestTwo.formatVersion = "2";
  oldestTwo.oldest = "2";
  Header oneChannel;
  oneChannel.channels = R"("DevA/0")";
  Header otherModel;
  otherModel.devices =
      R"([{"alias":"DevA","modelNumber":5163},{"alias":"DevB","modelNumber":5164}])";
  const std::string two =
      R"([{"id":1250001,"channel":"DevA/0","value":2.0},{"id":1250001,"channel":"DevB/1","value":3.0}])";
  const struct {
    std::string text;
    std::int32_t code;
  } cases[] = {
      {document(two), 0},
      {document(two).substr(0, 100), kCorrupted},
      {document(R"([{"id":1250001,"channel":"DevA/0"}])"), kInvalidSchema},
      {document(two, oldestTwo), static_cast<std::int32_t>(0xBFFA87B3u)},
      {document(two, oneChannel), static_cast<std::int32_t>(0xBFFA87B0u)},
      {document(two, otherModel), static_cast<std::int32_t>(0xBFFA87B4u)},
      {document(R"([{"id":1250001,"channel":"DevA/0","value":2.0},)"
                R"({"id":1050005,"channel":"","value":true}])"),
       static_cast<std::int32_t>(0xBFFA000Cu)},
  };
  for (const auto& c : cases) {
    // Each case starts with no writes, and the callback records how many writes had happened when
    // the reset ran.
    session.writes.clear();
    std::vector<std::size_t> writesAtReset;
    impexp::ImporterExporter importer(session.list, session.rows, session, session.description);
    const auto raised = raisedBy([&] {
      importer.importBuffer(static_cast<std::int32_t>(c.text.size()), c.text.c_str(),
                            [&] { writesAtReset.push_back(session.writes.size()); });
    });
    EXPECT_EQ(c.code, raised.code) << c.text;
    // On success the reset runs exactly once, with zero writes before it. A refused document never
    // calls it.
    EXPECT_EQ(c.code == 0 ? std::vector<std::size_t>{0} : std::vector<std::size_t>{}, writesAtReset)
        << c.text;
    EXPECT_EQ(c.code == 0 ? 2u : 0u, session.writes.size()) << c.text;
  }

  session.writes.clear();
  impexp::ImporterExporter importer(session.list, session.rows, session, session.description);
  const std::string text = document(two);
  // A throwing reset escapes importBuffer as the same exception type instead of becoming a code,
  // and nothing gets written.
  EXPECT_THROW(importer.importBuffer(static_cast<std::int32_t>(text.size()), text.c_str(),
                                     [] { throw std::runtime_error("reset refused"); }),
               std::runtime_error);
  EXPECT_TRUE(session.writes.empty());
}

// Both elements for DevA/0 are written, two writes in all, and the value left in the session is
// the later 7.0.
TEST_F(Import, TwoElementsOfOneKeyWriteTheLaterValueTwice) {
  const std::string text = document(
      R"([{"id":1250001,"channel":"DevA/0","value":1.0},{"id":1250001,"channel":"DevA/0","value":7.0}])");
  ASSERT_EQ(0, import(text).code);
  EXPECT_EQ(7.0, (session.values.at({kImportVerticalRange, "DevA/0"}).real));
  EXPECT_EQ(2u, session.writes.size());
}

}  // namespace

// Writing a configuration document: its exact layout, number and string forms, the buffer rules of
// an export and the refusal of values that have no JSON form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MemorySession.h"
#include "Raised.h"
#include "impexp/importexport/AttributeConfigurationEntityFactory.h"
#include "impexp/importexport/ImporterExporter.h"
#include "impexp/importexport/WriterHelper.h"
#include "impexp/parser/JSONStringParser.h"

namespace {

using impexp_test::MemorySession;
using impexp_test::raisedBy;

// Per-channel attributes are set with a channel name such as "DevA/0" as the key's channel, and
// session-wide ones with an empty channel, as the tests below do.
constexpr std::uint32_t kVerticalRange = 1250001;    // ViReal64, per channel
constexpr std::uint32_t kTriggerSource = 1250013;    // ViString, session-wide
constexpr std::uint32_t kAcquisitionType = 1250101;  // ViInt32, session-wide
constexpr std::uint32_t kChannelEnabled = 1250005;   // ViBoolean, per channel

// Returns a constant time, so the rendered timeStamp and therefore the whole document are the same
// on every run and can be compared character by character.
class FixedTime : public impexp::UTCTimeGetterInterface {
 public:
  std::string getTime() override { return "2026-01-02T03:04:05"; }
};

// The document of session at a fixed time.
std::string render(MemorySession& session) {
  // Builds the export path by hand instead of through ImporterExporter, so that the clock can be
  // replaced. The entity factory draws its attributes from the information over the session's list
  // and rows. Its renderer is the only element handed to the buffer renderer, which writes the
  // header and the devices from the session description.
  impexp::ExportableAttributeInformation information(session.list, session.rows, session);
  impexp::AttributeConfigurationEntityFactory entities(information, false);
  FixedTime time;
  impexp::ConfigurationBufferRenderer renderer(session.description, time);
  return renderer.render({entities.createRenderer()});
}

// The text after "value": of the only attribute element.
std::string valueText(MemorySession& session) {
  const std::string text = render(session);
  // The offset 9 is the length of the key text, quote plus value plus quote plus colon plus space.
  // The value is the element's last member, so it runs to the end of its line. For example, the
  // line "value": 2.0 yields "2.0". When no attribute was set, no element exists and the marker
  // "(none)" comes back.
  const std::size_t at = text.find("\"value\": ");
  if (at == std::string::npos) return "(none)";
  const std::size_t end = text.find('\n', at);
  return text.substr(at + 9, end - at - 9);
}

// Pins the whole layout. Each level is indented three spaces, the members come in a fixed order
// with the header first, then devices, then attributes. An integral real keeps ".0", and nothing
// follows the closing brace, not even a newline.
TEST(DocumentWriter, OneInstrumentAndOneAttributeGiveTheTwentyEightLines) {
  MemorySession session({"DevA"}, 1);
  session.set(kVerticalRange, "DevA/0", 2.0);
  const std::string expected =
      "{\n"
      "   \"formatVersion\": 1,\n"
      "   \"oldestCompatibleFormatVersion\": 1,\n"
      "   \"timeStamp\": \"2026-01-02T03:04:05\",\n"
      "   \"session\": {\n"
      "      \"resourceName\": \"DevA\",\n"
      "      \"channels\": \"DevA/0\",\n"
      "      \"optionString\": \"\"\n"
      "   },\n"
      "   \"generatedBy\": {\n"
      "      \"name\": \"libvexacxp.so.23.8.0\",\n"
      "      \"version\": \"23.8.0f145\"\n"
      "   },\n"
      "   \"devices\": [\n"
      "      {\n"
      "         \"alias\": \"DevA\",\n"
      "         \"modelNumber\": 5163\n"
      "      }\n"
      "   ],\n"
      "   \"attributes\": [\n"
      "      {\n"
      "         \"id\": 1250001,\n"
      "         \"name\": \"VEXA_ATTR_VERTICAL_RANGE\",\n"
      "         \"channel\": \"DevA/0\",\n"
      "         \"value\": 2.0\n"
      "      }\n"
      "   ]\n"
      "}";
  EXPECT_EQ(expected, render(session));
}

// With the devices cleared and nothing set, each array is written as "[]" on its member's own line
// rather than opened over several lines.
TEST(DocumentWriter, NothingSetAndNoDeviceWriteEmptyArraysOnTheMembersLine) {
  MemorySession session({"DevA"}, 1);
  session.description.devices.clear();
  const std::string text = render(session);
  EXPECT_NE(std::string::npos, text.find("\n   \"devices\": [],\n")) << text;
  EXPECT_NE(std::string::npos, text.find("\n   \"attributes\": []\n}")) << text;
  EXPECT_EQ('}', text.back());
}

// The cases show the number rules. Integral values keep ".0", so 1e20 becomes 21 digits plus ".0".
// Plain decimals are used from 1e-6 up to 1e20. Outside that range exponent form is used, with no
// "+" and no leading zeros, as in 1e-7 and 1e21. Negative zero keeps its sign, and the largest
// finite double needs all 17 significant digits.
TEST(DocumentWriter, RealNumbersTakeTheirShortestExactForm) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{2, "2.0"},
               {0.5, "0.5"},
               {1e-6, "0.000001"},
               {1e-7, "1e-7"},
               {1e21, "1e21"},
               {-0.0, "-0.0"},
               {1e20, "100000000000000000000.0"},
               {12.34, "12.34"},
               {-1.5e-7, "-1.5e-7"},
               {1.7976931348623157e308, "1.7976931348623157e308"}};
  for (const auto& c : cases) {
    // A fresh session per case, so exactly one attribute is set and valueText finds its value.
    MemorySession session({"DevA"}, 1);
    session.set(kVerticalRange, "DevA/0", c.value);
    EXPECT_EQ(c.text, valueText(session)) << c.value;
  }
}

TEST(DocumentWriter, OtherValueTypesAndStringEscapes) {
  {
    MemorySession session({"DevA"}, 1);
    session.set(kTriggerSource, "", std::string("\"\\\t\n\x01\xC3\xA9/\x7F"));
    EXPECT_EQ("\"\\\"\\\\\\t\\n\\u0001\xC3\xA9/\x7F\"", valueText(session));
  }
  {
    MemorySession session({"DevA"}, 1);
    session.set(kTriggerSource, "", std::string("ab\0cd", 5));  // ends at the NUL
    EXPECT_EQ("\"ab\"", valueText(session));
  }
  {
    MemorySession session({"DevA"}, 1);
    // A ViBoolean of 2 is written as true, so any nonzero value reads as true.
    session.set(kChannelEnabled, "DevA/0", static_cast<unsigned short>(2));
    EXPECT_EQ("true", valueText(session));
  }
  {
    MemorySession session({"DevA"}, 1);
    // A ViInt32 is written as a plain signed integer with no ".0".
    session.set(kAcquisitionType, "", -5);
    EXPECT_EQ("-5", valueText(session));
  }
}

// Each non-finite value goes on the second device's channel while the first channel holds a valid
// value. The failure therefore comes after a good element. The error items name the attribute id
// and the failing channel, and the buffer prefilled with 'x' must come back unchanged, so nothing
// is written on failure.
TEST(DocumentWriter, ValuesWithoutAJsonFormFailTheExportNamingTheAttribute) {
  for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
    MemorySession session({"DevA", "DevB"}, 2);
    session.set(kVerticalRange, "DevA/0", 1.0);
    session.set(kVerticalRange, "DevB/1", bad);
    impexp::ImporterExporter exporter(session.list, session.rows, session, session.description);
    // The 100000 bytes far exceed what this document needs, so the size check cannot be what
    // refuses it.
    std::vector<char> buffer(100000, 'x');
    const auto raised = raisedBy(
        [&] { exporter.exportBuffer(static_cast<std::int32_t>(buffer.size()), buffer.data()); });
    EXPECT_EQ(static_cast<std::int32_t>(0xBFFA0010u), raised.code);
    EXPECT_EQ("[" + impexp_test::usageUint32("kUsageTypeAttributeId", kVerticalRange) + "," +
                  impexp_test::usage("kUsageTypeChannelName", "DevB/1") + "]",
              raised.items);
    EXPECT_EQ(std::vector<char>(100000, 'x'), buffer);
  }
}

TEST(ExportBuffer, SizeQueryExactSizeAndOneTooFew) {
  MemorySession session({"DevA", "DevB"}, 2);
  session.set(kVerticalRange, "DevA/0", 2.0);
  impexp::ImporterExporter exporter(session.list, session.rows, session, session.description);
  // A size of zero with a null pointer asks only for the size needed, which counts the terminating
  // NUL.
  const std::int32_t needed = exporter.exportBuffer(0, nullptr);
  ASSERT_GT(needed, 1);

  // Four guard bytes past the needed size show that a successful export writes no more than needed
  // bytes.
  std::vector<char> buffer(static_cast<std::size_t>(needed) + 4, '#');
  EXPECT_EQ(0, exporter.exportBuffer(needed, buffer.data()));
  // Reading the buffer as a C string relies on the NUL at index needed-1, so the text length is
  // needed-1.
  const std::string text(buffer.data());
  EXPECT_EQ(static_cast<std::size_t>(needed - 1), text.size());
  EXPECT_EQ('{', text.front());
  EXPECT_EQ('}', text.back());
  EXPECT_EQ(std::string(4, '#'), std::string(buffer.end() - 4, buffer.end()));  // untouched

  // The buffer really holds needed bytes but the call claims one fewer. The refusal is therefore
  // based on the stated size, and the items report that size and the minimum. All bytes staying
  // '#' shows that not even a prefix is written.
  std::vector<char> small(static_cast<std::size_t>(needed), '#');
  const auto tooSmall = raisedBy([&] { exporter.exportBuffer(needed - 1, small.data()); });
  EXPECT_EQ(static_cast<std::int32_t>(0xBFFA87B5u), tooSmall.code);
  EXPECT_EQ("[" + impexp_test::usageInt32("kUsageTypeInvalidValue", needed - 1) + "," +
                impexp_test::usageUint64("kUsageTypeMinValue", static_cast<std::uint64_t>(needed)) +
                "]",
            tooSmall.items);
  EXPECT_EQ(std::vector<char>(static_cast<std::size_t>(needed), '#'), small);

  const auto negative = raisedBy([&] { exporter.exportBuffer(-1, buffer.data()); });
  EXPECT_EQ(static_cast<std::int32_t>(0xBFFA0010u), negative.code);
  EXPECT_EQ("[" + impexp_test::usage("kUsageTypeParameterName", "size") + "]", negative.items);

  // A null pointer is refused once the size is nonzero, and the item names the configuration
  // parameter.
  const auto null = raisedBy([&] { exporter.exportBuffer(needed, nullptr); });
  EXPECT_EQ(static_cast<std::int32_t>(0xBFFA0010u), null.code);
  EXPECT_EQ("[" + impexp_test::usage("kUsageTypeParameterName", "configuration") + "]", null.items);
}

TEST(ExportBuffer, TwoExportsDifferOnlyInTheTimeStamp) {
  MemorySession session({"DevA", "DevB"}, 2);
  session.setAll();
  impexp::ImporterExporter exporter(session.list, session.rows, session, session.description);
  const std::int32_t needed = exporter.exportBuffer(0, nullptr);
  std::vector<char> first(static_cast<std::size_t>(needed)), second(first.size());
  ASSERT_EQ(0, exporter.exportBuffer(needed, first.data()));
  ASSERT_EQ(0, exporter.exportBuffer(needed, second.data()));
  const std::string a(first.data()), b(second.data());
  // 14 is the length of "timeStamp": " including both quotes and the space. The time itself takes
  // the 19 characters that follow.
  const std::size_t stamp = a.find("\"timeStamp\": \"") + 14;
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(a.substr(0, stamp), b.substr(0, stamp));
  EXPECT_EQ(a.substr(stamp + 19), b.substr(stamp + 19));
  const std::string time = a.substr(stamp, 19);
  // In the pattern each '0' stands for any digit, and every other character must match exactly.
  for (std::size_t i = 0; i < time.size(); ++i) {
    const char expected = "0000-00-00T00:00:00"[i];
    if (expected == '0')
      EXPECT_TRUE(time[i] >= '0' && time[i] <= '9') << time;
    else
      EXPECT_EQ(expected, time[i]) << time;
  }
}

// The composed schema is compact, with no space, newline or tab. The attributes property directly
// follows devices, whose item object requires modelNumber. The root's required list ends with
// generatedBy, devices, attributes.
TEST(SchemaComposition, AttributesFollowDevicesInPropertiesAndRequiredWithoutWhitespace) {
  MemorySession session({"DevA"}, 1);
  impexp::ExportableAttributeInformation information(session.list, session.rows, session);
  const std::string schema = impexp::composeSchemaText(information);
  EXPECT_EQ(std::string::npos, schema.find_first_of(" \n\t")) << schema;
  EXPECT_NE(std::string::npos,
            schema.find(R"("required":["modelNumber"]}},"attributes":{"type":"array")"))
      << schema;
  EXPECT_NE(std::string::npos, schema.find(R"("generatedBy","devices","attributes"]})")) << schema;
}

}  // namespace

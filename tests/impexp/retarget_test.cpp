// Retargeting: the maps built from two channel lists, the retargeter registry, and a document of
// one two-instrument session imported into another whose instruments have other names.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "MemorySession.h"
#include "Raised.h"
#include "cxp/impexp/ImporterExporterFactory.h"
#include "impexp/importexport/ImporterExporter.h"
#include "impexp/importexport/RetargetingMaps.h"

namespace {

using impexp_test::MemorySession;
using Pairs = std::vector<std::pair<std::string, std::string> >;

// Copies a map's entries in iteration order. The expected lists are in ascending byte order, with
// lower-case "acqa" after "AcqA", so the maps must iterate that way to compare equal.
template <class Map>
Pairs pairsOf(const Map& map) {
  return Pairs(map.begin(), map.end());
}

// Channels pair by position. Each instrument pair also adds engine names built from the channel
// part, e.g. AcqA/1 ↔ UnitX/1 gives AcqA/Engine1 ↔ UnitX/Engine1. A bare "0" takes the single
// document alias, either empty list gives empty maps, spaces are trimmed, "0:3" gives Engine0:3,
// and case is kept.
TEST(RetargetingMaps, PairsByPositionWithInstrumentsAndEngines) {
  const struct {
    const char* document;
    const char* session;
    std::vector<std::string> documentAliases;
    Pairs channels;
    Pairs instruments;
  } cases[] = {
      {"AcqA/0,AcqA/1",
       "UnitX/0,UnitX/1",
       {},
       {{"AcqA/0", "UnitX/0"}, {"AcqA/1", "UnitX/1"}},
       {{"AcqA", "UnitX"}, {"AcqA/Engine0", "UnitX/Engine0"}, {"AcqA/Engine1", "UnitX/Engine1"}}},
      {"0,1",
       "UnitX/0,UnitX/1",
       {"AcqA"},
       {{"0", "UnitX/0"}, {"1", "UnitX/1"}},
       {{"AcqA", "UnitX"}, {"AcqA/Engine0", "UnitX/Engine0"}, {"AcqA/Engine1", "UnitX/Engine1"}}},
      {"", "UnitX/0", {}, {}, {}},
      {"AcqA/0", "", {}, {}, {}},
      {" AcqA/0:3 ",
       "UnitX/0:3",
       {},
       {{"AcqA/0:3", "UnitX/0:3"}},
       {{"AcqA", "UnitX"}, {"AcqA/Engine0:3", "UnitX/Engine0:3"}}},
      {"AcqA/0,acqa/1",
       "UnitX/0,UnitY/0",
       {},
       {{"AcqA/0", "UnitX/0"}, {"acqa/1", "UnitY/0"}},
       {{"AcqA", "UnitX"}, {"AcqA/Engine0", "UnitX/Engine0"}, {"acqa/Engine1", "UnitY/Engine0"}}},
  };
  for (const auto& c : cases) {
    // The arguments are the document's channel text, the session's channel text, the document's
    // aliases and the session's aliases.
    const impexp::RetargetingMaps maps(c.document, c.session, c.documentAliases, {});
    EXPECT_EQ(c.channels, pairsOf(maps.channelMap)) << c.document;
    EXPECT_EQ(c.instruments, pairsOf(maps.instrumentMap)) << c.document;
  }
}

TEST(RetargetingMaps, ListsComeFromTheInstrumentMapUnlessItIsEmpty) {
  std::vector<std::string> file{"F1", "F2", "F3"}, session{"S1"};
  // With an empty instrument map both lists are left as given.
  impexp::RetargetingMaps("", "", file, session).listInstrumentMap(file, session);
  EXPECT_EQ((std::vector<std::string>{"F1", "F2", "F3"}), file);
  const impexp::RetargetingMaps maps("AcqA/0", "UnitX/0", file, session);
  // With a non-empty map both lists are replaced by the map's keys and values in map order.
  maps.listInstrumentMap(file, session);
  EXPECT_EQ((std::vector<std::string>{"AcqA", "AcqA/Engine0"}), file);
  EXPECT_EQ((std::vector<std::string>{"UnitX", "UnitX/Engine0"}), session);
}

TEST(RetargetingMaps, ListsOfDifferentLengthAreRefusedSessionTextFirst) {
  const auto raised =
      impexp_test::raisedBy([] { impexp::RetargetingMaps("AcqA/0", "UnitX/0,UnitY/0", {}, {}); });
  EXPECT_EQ(static_cast<std::int32_t>(0xBFFA87B0u), raised.code);
  EXPECT_EQ(impexp_test::sessionChannelsItems("UnitX/0,UnitY/0", "AcqA/0"), raised.items);
}

// Prefixes its tag to the value and ignores the names, so a result shows which registration
// answered.
class Upper : public impexp::AttributeValueRetargeterInterface<std::string> {
 public:
  explicit Upper(std::string tag) : tag(std::move(tag)) {}
  std::string retarget(Names, Names, Names, const std::string&, const std::string& v) override {
    return tag + v;
  }
  std::string tag;
};

TEST(AttributeValueRetargeterMap, FirstRegistrationStaysAndUnknownIdsKeepTheirValue) {
  impexp::AttributeValueRetargeterMap map;
  zuerr::Status status;
  // A second registration for id 7 is ignored. An id with no retargeter returns the value
  // unchanged.
  map.add(7, impexp::AttributeValueRetargeterMap::Pointer(new Upper("a:"), status));
  map.add(7, impexp::AttributeValueRetargeterMap::Pointer(new Upper("b:"), status));
  const std::vector<std::string> none;
  EXPECT_EQ("a:x", map.get(7).retarget(none.begin(), none.end(), none.begin(), "", "x"));
  EXPECT_EQ("x", map.get(8).retarget(none.begin(), none.end(), none.begin(), "", "x"));
}

TEST(NameFunctions, ChannelPartAndSplit) {
  // A name without "/" is all channel part with an empty instrument part, and surrounding spaces
  // are trimmed.
  EXPECT_EQ("Trig0", impexp::channelPart("Trig0"));
  EXPECT_EQ("", impexp::instrumentPart("Trig0"));
  EXPECT_EQ("0", impexp::channelPart(" AcqA/0 "));
  using Split = std::pair<std::string, std::string>;
  EXPECT_EQ(Split("AcqA", "0"), impexp::splitChannelName("AcqA/0", {}));
  // A bare channel takes the only alias. With two aliases, or two slashes in the name, the split
  // gives two empty strings.
  EXPECT_EQ(Split("Only", "0"), impexp::splitChannelName("0", {"Only"}));
  EXPECT_EQ(Split("", ""), impexp::splitChannelName("0", {"A", "B"}));
  EXPECT_EQ(Split("", ""), impexp::splitChannelName("a/b/c", {}));
}

// A session's importer/exporter with the plug-in's retargeters, as the session's factory makes it.
std::unique_ptr<impexp::ImporterExporter> importerExporter(MemorySession& session) {
  auto result = std::make_unique<impexp::ImporterExporter>(session.list, session.rows, session,
                                                           session.description);
  // Each retargeter the plug-in registers is added to this importer/exporter by id.
  cxp::registerRetargeters(
      [&result](std::uint32_t id, const impexp::AttributeValueRetargeterMap::Pointer& r) {
        result->addRetargeter(id, r);
      });
  return result;
}

// DevA pairs with DevC and DevB with DevD by position. Channels, terminals and engine paths in
// text values are renamed, and so is the channel key of the vertical range.
TEST(Retargeting, ADocumentOfOneSessionLandsOnTheOtherSessionsNames) {
  MemorySession from({"DevA", "DevB"}, 4);
  from.set(1250013u, "", std::string("DevB/0"));           // trigger source: a channel
  from.set(1150095u, "", std::string("/DevB/PFI1"));       // arm reference trigger: a terminal
  from.set(1250001u, "DevA/0", 2.0);                       // vertical range
  from.set(1150097u, "", std::string("/DevA/Engine1/x"));  // exported start trigger: an engine
  auto exporter = importerExporter(from);
  std::vector<char> text(static_cast<std::size_t>(exporter->exportBuffer(0, nullptr)));
  ASSERT_EQ(0, exporter->exportBuffer(static_cast<std::int32_t>(text.size()), text.data()));

  MemorySession to({"DevC", "DevD"}, 4);
  auto importer = importerExporter(to);
  importer->importBuffer(static_cast<std::int32_t>(text.size()), text.data());
  // DevB/0 becomes DevD/0, and the channel-keyed range moves from DevA/0 to DevC/0.
  EXPECT_EQ("DevD/0", (to.values.at({1250013u, ""}).text));
  EXPECT_EQ("/DevD/PFI1", (to.values.at({1150095u, ""}).text));
  EXPECT_EQ(2.0, (to.values.at({1250001u, "DevC/0"}).real));
  EXPECT_EQ("/DevC/Engine1/x", (to.values.at({1150097u, ""}).text));
}

TEST(Retargeting, AliasListsOfDifferentLengthPairOnlyCommonPositions) {
  // No channel pairs (empty channel text): the file aliases stay as the document lists them and
  // the third has no partner in the session's two.
  MemorySession to({"DevC", "DevD"}, 1);
  auto importer = importerExporter(to);
  const std::string text =
      R"({"formatVersion":1,"oldestCompatibleFormatVersion":1,"timeStamp":"",)"
      R"("session":{"channels":"","optionString":""},"generatedBy":{"name":"","version":"1.0.0f0"},)"
      R"("devices":[{"alias":"X","modelNumber":5163},{"alias":"Y","modelNumber":5163},)"
      R"({"alias":"Z","modelNumber":5163}],)"
      R"("attributes":[{"id":1150095,"channel":"","value":"/Z/PFI1,/X/PFI0"}]})";
  importer->importBuffer(static_cast<std::int32_t>(text.size()), text.c_str());
  // /X/PFI0 becomes /DevC/PFI0 because X is first and pairs with DevC. Z is third, has no partner,
  // and stays as written.
  EXPECT_EQ("/Z/PFI1,/DevC/PFI0", (to.values.at({1150095u, ""}).text));
}

}  // namespace

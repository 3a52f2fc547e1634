// The plug-in table, the model table and their lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "source/vexa_32/plugins/PluginTables.h"

namespace {

// The product identifier of a model-table row. The cases are written by row, so they hold whatever
// identifiers the table uses.
uint32_t idOfRow(size_t row) { return vexa::kModelTable[row].productId; }

TEST(ProductIdForModel, FindsTheFirstVisibleRowByModelAndBus) {
  struct Case {
    const char* model;
    const char* bus;
    uint32_t expected;
  } cases[] = {
      {"", "", idOfRow(0)},                  // default model
      {"3470", "", idOfRow(0)},              // first "3470", whatever its bus
      {"3470", "PXIe", idOfRow(2)},          //
      {"3470", "PCIe", 0},                   // row 3 is hidden from the name lookup
      {"3670", "PXIe", idOfRow(50)},         // row 48 hidden, row 50 found
      {"3680_25MHz_DDC", "", idOfRow(25)},   // shares its identifier with row 25
      {"3680 (25MHz DDC)", "", 0},           // hidden
      {"3620R (4CH)", "PXIe", idOfRow(59)},  //
      {"3450", "", idOfRow(69)},             // last row
      {"", "PXI", 0},                        // a bus alone names nothing
      {"3470", "pxie", 0},                   // exact, case included
      {"3470 ", "", 0},                      //
      {"3470", "USB", 0},                    //
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vexa::productIdForModel(c.model, c.bus), c.expected)
        << "model \"" << c.model << "\" bus \"" << c.bus << "\"";
  }
  // Null model and bus behave like empty strings and give the default row.
  EXPECT_EQ(vexa::productIdForModel(nullptr, nullptr), idOfRow(0));
}

TEST(ProductIdForModel, ModelsWhoseRowsAreAllHiddenAreNeverFound) {
  // Every row of these models is hidden, so no bus, and no bus at all, finds them.
  for (const char* model :
       {"3470EX", "3480EX", "3710EX", "Vorrelin", "3530EX", "3540EX", "3550EX", "3650", "3410"}) {
    EXPECT_EQ(vexa::productIdForModel(model, ""), 0u) << model;
    for (const char* bus : {"PXI", "PCI", "PXIe", "PCIe", "USB"})
      EXPECT_EQ(vexa::productIdForModel(model, bus), 0u) << model << " " << bus;
  }
}

TEST(PluginKeyForProductId, TakesTheFirstRowWithTheIdentifierWhateverItsFlags) {
  // Identifier 0 and all-ones map to key 0, meaning no plug-in.
  EXPECT_EQ(vexa::pluginKeyForProductId(0), 0);
  EXPECT_EQ(vexa::pluginKeyForProductId(0xFFFFFFFFu), 0);
  EXPECT_EQ(vexa::pluginKeyForProductId(idOfRow(25)), 3);
  // Row 3 is hidden from model names, but flags are not consulted here, so its identifier still
  // gives key 3.
  EXPECT_EQ(vexa::pluginKeyForProductId(idOfRow(3)), 3);  // hidden from names, not from ids
  const struct {
    size_t row;
    int key;
  } cases[] = {{0, 3},  {58, 3}, {59, 4}, {61, 4}, {62, 5},
               {63, 5}, {64, 4}, {66, 4}, {67, 6}, {69, 6}};
  for (const auto& c : cases)
    EXPECT_EQ(vexa::pluginKeyForProductId(idOfRow(c.row)), c.key) << c.row;
}

TEST(ModelTable, IdentifiersAreDistinctButForRows25And26) {
  std::set<uint32_t> ids;
  for (size_t i = 0; i < vexa::kModelTableSize; ++i) {
    EXPECT_NE(idOfRow(i), 0u) << i;
    // Row 26 is skipped because it shares its identifier with row 25, which is checked on the line
    // after the loop.
    if (i != 26) {
      EXPECT_TRUE(ids.insert(idOfRow(i)).second) << "row " << i;
    }
    // Only the two low flag bits may be set.
    EXPECT_EQ(vexa::kModelTable[i].flags & ~3u, 0u) << i;
  }
  EXPECT_EQ(idOfRow(25), idOfRow(26));
}

TEST(FindPluginTableRow, AnswersKeysOneToSevenOnly) {
  // Zero, 8, negatives and both int extremes all find no row.
  for (int key : {0, 8, -1, -2147483647 - 1, 2147483647}) {
    EXPECT_EQ(vexa::findPluginTableRow(key), nullptr) << key;
  }
  const struct {
    int key;
    const char* library;
    const char* prefix;
  } rows[] = {{1, "libvexaremote.so", "vexaRemote_"}, {2, "libvexacxp.so", "vexaCXP_"},
              {3, "libvexadmf2u.so", "vexaDMF_"},     {4, "libvexa3620.so", "vexa3620_"},
              {5, "libvexa3610.so", "vexa3610_"},     {6, "libvexa3430.so", "vexa3430_"},
              {7, "libvexagrpc.so", "vexaGRPC_"}};
  for (const auto& r : rows) {
    const vexa::PluginTableRow* row = vexa::findPluginTableRow(r.key);
    ASSERT_NE(row, nullptr) << r.key;
    EXPECT_EQ(row->key, r.key);
    EXPECT_STREQ(row->library, r.library);
    EXPECT_STREQ(row->symbolPrefix, r.prefix);
  }
}

TEST(ExpertNames, AreTheDriversExperts) {
  // The list as one comma-separated string. The resolver's search target is built from it.
  EXPECT_STREQ(vexa::getExpertNames(), "vexaplex,korvel,vexa3620,vexa3610,vexa3430");
}

TEST(ProductDisplayName, IsZuBusDashModelOfTheFirstRowWithTheIdentifier) {
  const struct {
    uint32_t id;
    const char* expected;
  } cases[] = {{idOfRow(59), "ZU PXIe-3620R (4CH)"},
               {idOfRow(26), "ZU PXIe-3680 (25MHz DDC)"},  // row 25 comes first
               {idOfRow(33), "ZU USB-3490"},
               {0, ""},
               {0xFFFFFFFFu, ""}};
  for (const auto& c : cases) {
    zuerr::Status status;
    // out starts non-empty, so an empty expected string shows it was replaced, not left alone.
    zuhtl::String out("previous", status);
    vexa::getProductDisplayName(c.id, out, status);
    EXPECT_EQ(status.code, 0);
    EXPECT_STREQ(out.c_str(), c.expected) << std::hex << c.id;
  }
}

// Once the status already holds an error, formatting leaves both the output and the status as they
// were.
TEST(ProductDisplayName, FormattingDoesNothingOnceTheStatusHoldsAnError) {
  zuerr::Status status;
  zuhtl::String out("kept", status);
  status.setCode(-1);
  const vexa::ModelTableRow& row = vexa::kModelTable[0];
  vexa::formatProductDisplayName(&row.bus, &row.model, out, status);
  EXPECT_STREQ(out.c_str(), "kept");
  EXPECT_EQ(status.code, -1);
}

// Device files of tests and examples name models of this table.
TEST(ModelTable, KnowsTheProductIdsOfTheExampleDeviceFile) {
  std::ifstream in(VEXA_EXAMPLE_DEVICE_FILE);
  ASSERT_TRUE(in) << VEXA_EXAMPLE_DEVICE_FILE;
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  // Captures each hex string given as a productId.
  std::regex id("\"productId\"\\s*:\\s*\"(0x[0-9A-Fa-f]+)\"");
  int seen = 0;
  for (std::sregex_iterator it(s.begin(), s.end(), id), end; it != end; ++it, ++seen) {
    // Base 16 with std::stoul accepts the 0x prefix.
    const uint32_t value = static_cast<uint32_t>(std::stoul((*it)[1].str(), nullptr, 16));
    EXPECT_NE(vexa::pluginKeyForProductId(value), 0) << (*it)[1].str();
  }
  // Guards against a file with no match, for which the loop would check nothing and pass.
  EXPECT_GT(seen, 0);
}

}  // namespace

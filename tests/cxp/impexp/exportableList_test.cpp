// The exportable list over children whose attributes and channel counts a test chooses, and the
// generated table it runs over.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cxp/impexp/exportableAttributes.h"

namespace {

// Names "Child<handle>/<index>" stand for the session's names: index is the 1-based position.
class Names : public cxp::ChannelNameGetterInterface {
 public:
  size_t size() const override { return 0; }
  std::string getChannelName(int32_t index) const override { return "#" + std::to_string(index); }
  std::string getChannelNameFromString(const char*) const override { return ""; }
};

struct Children {
  std::map<ViSession, std::int64_t> counts;
  std::set<std::pair<ViSession, ViAttr> > missing;
  std::map<std::pair<ViSession, ViAttr>, ViBoolean> odd;  // answers other than VI_TRUE/VI_FALSE

  std::vector<impexp::AttributeKey> list(const std::vector<ViSession>& handles,
                                         const impexp::AttributeInformation* first,
                                         const impexp::AttributeInformation* last) const {
    return cxp::buildExportableList(
        [this](ViSession child, ViAttr id) -> ViBoolean {
          const auto o = odd.find({child, id});
          if (o != odd.end()) return o->second;
          return missing.count({child, id}) ? VI_FALSE : VI_TRUE;
        },
        [this](ViSession child) { return counts.at(child); }, handles, Names(), first, last);
  }
};

std::vector<std::string> texts(const std::vector<impexp::AttributeKey>& list) {
  std::vector<std::string> out;
  for (const auto& key : list) out.push_back(std::to_string(key.id) + ":" + key.channel);
  return out;
}

const impexp::AttributeInformation kRows[] = {
    {1250005, "EN", 13, 2},   {1050005, "SIM", 13, 0}, {1250101, "ACQ", 1, 0},
    {1250001, "RANGE", 4, 2}, {1250013, "SRC", 5, 0},  {1050021, "IC", 13, 0},
};

TEST(ExportableList, EntriesFollowWhatEachChildHas) {
  Children children;
  children.counts = {{1, 4}, {2, 4}};
  // The range on the second child only; the acquisition type on the second only (the first
  // child decides session-wide rows); a non-boolean answer counts as missing.
  children.missing = {{1, 1250001}, {1, 1250101}};
  children.odd = {{{2, 1250005}, ViBoolean{2}}};
  EXPECT_EQ((std::vector<std::string>{"1250005:#1", "1250005:#2", "1250005:#3", "1250005:#4",
                                      "1250001:#5", "1250001:#6", "1250001:#7", "1250001:#8",
                                      "1250013:"}),
            texts(children.list({1, 2}, std::begin(kRows), std::end(kRows))));
}

TEST(ExportableList, ChannelCountsNumberTheFollowingChildren) {
  Children children;
  children.counts = {{1, 2}, {2, 0}, {3, -5}, {4, 3}};
  children.missing = {{1, 1250005}};
  EXPECT_EQ((std::vector<std::string>{"1250005:#3", "1250005:#4", "1250005:#5"}),
            texts(children.list({1, 2, 3, 4}, std::begin(kRows), std::begin(kRows) + 1)));
  EXPECT_TRUE(children.list({}, std::begin(kRows), std::end(kRows)).empty());
}

TEST(ExportableList, RowsOfEntriesSearchForward) {
  const std::vector<impexp::AttributeKey> list{
      {1250005, "#1"}, {1250005, "#2"}, {1250001, "#1"}, {1250013, ""}, {1250005, ""}};
  const auto rows = cxp::rowsOfEntries(list, std::begin(kRows), std::end(kRows));
  ASSERT_EQ(5u, rows.size());
  EXPECT_EQ(&kRows[0], rows[0]);
  EXPECT_EQ(&kRows[0], rows[1]);
  EXPECT_EQ(&kRows[3], rows[2]);
  EXPECT_EQ(&kRows[4], rows[3]);
  EXPECT_EQ(nullptr, rows[4]);  // out of table order
}

TEST(ExportableAttributeTable, GeneratedRowsAndRetargetedIds) {
  const auto& table = vexacxp::exportableAttributeTable;
  EXPECT_EQ(1250607u, table[0].attributeId);
  EXPECT_STREQ("VEXA_ATTR_MEAS_HIGH_REF", table[0].name);
  EXPECT_EQ(4u, table[0].type);
  EXPECT_EQ(1150377u, table[135].attributeId);
  EXPECT_EQ(2u, table[135].scope);
  // Over the whole table with every attribute everywhere: every row but the six inherent
  // options, per-channel rows once per channel.
  Children children;
  children.counts = {{1, 4}, {2, 4}};
  const auto list = children.list({1, 2}, std::begin(table), std::end(table));
  EXPECT_EQ(80u + 50u * 8u, list.size());
  for (const auto& key : list) EXPECT_FALSE(impexp::isInherentOptionAttribute(key.id)) << key.id;
  EXPECT_EQ(1150053u, vexacxp::retargetedTerminalIds[0]);
  EXPECT_EQ(1150129u, vexacxp::retargetedTerminalIds[16]);
  EXPECT_EQ(1250013u, vexacxp::retargetedChannelListIds[0]);
  EXPECT_EQ(1150310u, vexacxp::retargetedChannelListIds[1]);
}

}  // namespace

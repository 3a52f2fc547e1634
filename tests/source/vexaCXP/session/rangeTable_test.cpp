// A range table as the engine reads it: a coerced table whose header points at its rows, each
// without command, ended by the engine's end-of-table row.
#include "source/vexaCXP/autosetup/RangeTable.h"

#include <gtest/gtest.h>

namespace {

TEST(RangeTable, HoldsItsRowsBehindAnEngineHeader) {
  vexaautosetup::RangeTable table({{0, 75, 50}, {75, 150, 100}});
  const IviRangeTable* header = table.get();
  EXPECT_EQ(header->type, IVI_VAL_COERCED);
  EXPECT_EQ(header->hasMin, VI_TRUE);
  EXPECT_EQ(header->hasMax, VI_TRUE);
  EXPECT_EQ(header->customInfo, nullptr);
  const IviRangeTableEntry* rows = header->rangeValues;
  EXPECT_EQ(rows[0].discreteOrMinValue, 0);
  EXPECT_EQ(rows[0].maxValue, 75);
  EXPECT_EQ(rows[0].coercedValue, 50);
  EXPECT_EQ(rows[1].discreteOrMinValue, 75);
  EXPECT_EQ(rows[1].maxValue, 150);
  EXPECT_EQ(rows[1].coercedValue, 100);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(rows[i].cmdString, nullptr);
    EXPECT_EQ(rows[i].cmdValue, 0);
  }
  EXPECT_EQ(rows[2].cmdString, IVI_RANGE_TABLE_END_STRING);
  EXPECT_EQ(rows[2].coercedValue, 0);
  EXPECT_EQ(rows[2].cmdValue, 0);
}

TEST(RangeTable, AnEmptyTableIsItsEndRowAlone) {
  vexaautosetup::RangeTable table({});
  EXPECT_EQ(table.get()->rangeValues[0].cmdString, IVI_RANGE_TABLE_END_STRING);
}

}  // namespace

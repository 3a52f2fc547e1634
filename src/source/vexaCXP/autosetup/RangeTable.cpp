/*
 * Copies rows into coerced engine entries, closes them with the engine's end-of-table entry and
 * points the header at them.
 */
#include "source/vexaCXP/autosetup/RangeTable.h"

namespace vexaautosetup {

RangeTable::RangeTable(const std::vector<RangeTableRow>& rows) : entries(), header() {
  entries.reserve(rows.size() + 1);
  for (const RangeTableRow& row : rows) {
    entries.push_back({row.minimum, row.maximum, row.coercedValue, nullptr, 0});
  }
  entries.push_back(IVI_RANGE_TABLE_LAST_ENTRY);
  header.type = IVI_VAL_COERCED;
  header.hasMin = VI_TRUE;
  header.hasMax = VI_TRUE;
  header.customInfo = nullptr;
  // Set only after the last push_back, so no later reallocation can move the entries the header
  // points at.
  header.rangeValues = entries.data();
}

}  // namespace vexaautosetup

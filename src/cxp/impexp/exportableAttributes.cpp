/*
 * Defines the attribute table and the two retargeted id lists from included row files, and the two
 * non-template helpers. buildExportableList adapts the IVI library to the template's two
 * questions. rowsOfEntries pairs each entry with its table row. ImporterExporterFactory::create
 * calls them in that order over the same table, so the list arrives in row order.
 */
#include "cxp/impexp/exportableAttributes.h"

namespace vexacxp {

// The bound is fixed by kExportableAttributeCount: more rows in the included file fail to compile,
// and fewer leave the trailing rows value-initialized.
const impexp::AttributeInformation exportableAttributeTable[kExportableAttributeCount] = {
#include "exportableAttributeRows.inc"
};

const std::uint32_t retargetedTerminalIds[17] = {
#include "retargetedTerminalIds.inc"
};

const std::uint32_t retargetedChannelListIds[2] = {
#include "retargetedChannelListIds.inc"
};

}  // namespace vexacxp

namespace cxp {

std::vector<impexp::AttributeKey> buildExportableList(const ivi_wrapper::IVILibraryInterface& ivi,
                                                      const std::vector<ViSession>& children,
                                                      const ChannelNameGetterInterface& names,
                                                      const impexp::AttributeInformation* first,
                                                      const impexp::AttributeInformation* last) {
  return buildExportableList(
      [&ivi](ViSession child, ViAttr id) { return ivi.Ivi_AttributeIsAvailable(child, id); },
      [&ivi](ViSession child) {
        // The count's status is not looked at: a count that was not read stays 0.
        ViInt32 count = 0;
        ivi.Ivi_GetAttributeViInt32(child, "", IVI_ATTR_CHANNEL_COUNT, 0, &count);
        return static_cast<std::int64_t>(count);
      },
      children, names, first, last);
}

std::vector<const impexp::AttributeInformation*> rowsOfEntries(
    const std::vector<impexp::AttributeKey>& list, const impexp::AttributeInformation* first,
    const impexp::AttributeInformation* last) {
  std::vector<const impexp::AttributeInformation*> rows;
  rows.reserve(list.size());
  // The row pointer only moves forward and is not advanced after a match. For the list
  // {A,""},{A,"1"},{B,""} over rows A then B, both A entries get row A and then B gets row B.
  const impexp::AttributeInformation* row = first;
  for (const impexp::AttributeKey& key : list) {
    while (row != last && row->attributeId != key.id) ++row;
    // Once row reaches last, this and every later entry get a null row, even when an earlier row
    // has their id.
    rows.push_back(row != last ? row : nullptr);
  }
  return rows;
}

}  // namespace cxp

// The attributes that a multi-instrument session's configuration import and export know, the
// string attributes whose values are retargeted, and the list of the entries that a session can
// export right now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cxp/utilities/ChannelNameGetterInterface.h"
#include "impexp/importexport/AttributeKey.h"
#include "impexp/importexport/names.h"
#include "ivi_engine.h"
#include "ivi_wrapper/IVILibrary.h"

namespace vexacxp {

// 136 rows in document order (api/exportable_attributes.api).
constexpr std::size_t kExportableAttributeCount = 136;
extern const impexp::AttributeInformation exportableAttributeTable[kExportableAttributeCount];

// The 17 ids whose values are terminal names and the 2 whose values are channel lists, in the
// order their retargeters are registered.
extern const std::uint32_t retargetedTerminalIds[17];
extern const std::uint32_t retargetedChannelListIds[2];

}  // namespace vexacxp

namespace cxp {

// The entries of [first, last) that the children (handles in session order) have, in row order:
// an inherent option never; a session-wide row {id, ""} when the first child has it; a
// per-channel row {id, name} for each channel of each child that has it, named by
// names.getChannelName (1-based, over the session's channels). A child's channel count that
// cannot be read, or is negative, counts as 0.
std::vector<impexp::AttributeKey> buildExportableList(const ivi_wrapper::IVILibraryInterface& ivi,
                                                      const std::vector<ViSession>& children,
                                                      const ChannelNameGetterInterface& names,
                                                      const impexp::AttributeInformation* first,
                                                      const impexp::AttributeInformation* last);

// The same over two questions: available(child, id) answers the engine's availability
// (exactly VI_TRUE counts), channelCount(child) the child's channel count.
template <class Available, class ChannelCount>
std::vector<impexp::AttributeKey> buildExportableList(Available available,
                                                      ChannelCount channelCount,
                                                      const std::vector<ViSession>& children,
                                                      const ChannelNameGetterInterface& names,
                                                      const impexp::AttributeInformation* first,
                                                      const impexp::AttributeInformation* last) {
  std::vector<impexp::AttributeKey> list;
  if (children.empty()) return list;
  for (const impexp::AttributeInformation* row = first; row != last; ++row) {
    const ViAttr id = row->attributeId;
    if (impexp::isInherentOptionAttribute(id)) continue;
    if (row->scope != impexp::kPerChannel) {
      if (available(children.front(), id) == VI_TRUE) list.push_back({id, std::string()});
      continue;
    }
    std::int64_t offset = 0;
    for (const ViSession child : children) {
      std::int64_t count = channelCount(child);
      if (count < 0) count = 0;
      if (available(child, id) == VI_TRUE && count != 0)
        for (std::int64_t i = 1; i <= count; ++i)
          list.push_back({id, names.getChannelName(static_cast<std::int32_t>(offset + i))});
      offset += count;
    }
  }
  return list;
}

// Each entry of list with its row of [first, last): the row of the same id, searched forward from
// the previous entry's row. An entry without a row there gets a null row.
std::vector<const impexp::AttributeInformation*> rowsOfEntries(
    const std::vector<impexp::AttributeKey>& list, const impexp::AttributeInformation* first,
    const impexp::AttributeInformation* last);

}  // namespace cxp

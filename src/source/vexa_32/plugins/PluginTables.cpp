/*
 * Linear scans over the generated tables, each returning the first matching row and giving 0, null
 * or an emptied string when nothing matches.
 */
#include "source/vexa_32/plugins/PluginTables.h"

#include <cstring>

namespace vexa {

vexaPlugins::PluginKey pluginKeyForProductId(uint32_t productId) noexcept {
  for (const ModelTableRow& row : kModelTable) {
    if (row.productId == productId) return static_cast<vexaPlugins::PluginKey>(row.pluginKey);
  }
  return 0;
}

const PluginTableRow* findPluginTableRow(vexaPlugins::PluginKey key) noexcept {
  for (const PluginTableRow& row : kPluginTable) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

uint32_t productIdForModel(const char* model, const char* bus) noexcept {
  if (model == nullptr) model = "";
  if (bus == nullptr) bus = "";
  // Both empty selects row 0 without the name scan, so the hidden flag does not apply to it.
  if (*model == '\0' && *bus == '\0') return kModelTable[0].productId;
  for (const ModelTableRow& row : kModelTable) {
    if (row.flags & kModelHiddenFromNameLookup) continue;
    if (std::strcmp(model, row.model) != 0) continue;
    // Example: model "X" with bus "" matches the first visible "X" row on any bus; with bus "PCI"
    // only a PCI row named "X".
    if (*bus != '\0' && std::strcmp(bus, row.bus) != 0) continue;
    return row.productId;
  }
  return 0;
}

const char* getExpertNames() noexcept { return kExpertNames; }

void formatProductDisplayName(const char* const* bus, const char* const* model, zuhtl::String& out,
                              zuerr::Status& status) noexcept {
  if (status.isError()) return;
  out.assign("ZU ", status).append(*bus, status).append("-", status).append(*model, status);
}

void getProductDisplayName(uint32_t productId, zuhtl::String& out, zuerr::Status& status) noexcept {
  for (const ModelTableRow& row : kModelTable) {
    if (row.productId == productId) {
      formatProductDisplayName(&row.bus, &row.model, out, status);
      return;
    }
  }
  // No match empties out without touching status, so callers see success and an empty name.
  out.erase(0, out.size());
}

}  // namespace vexa

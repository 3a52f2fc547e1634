// The plug-ins of libvexa and the device models they serve: constant tables generated from
// api/plugins.api, and the lookups over them. Every lookup takes the first row that matches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"

namespace vexaPlugins {
// 1 to 7 name a plug-in; 0 means that no plug-in serves the device.
using PluginKey = int32_t;
}  // namespace vexaPlugins

namespace vexa {

struct PluginTableRow {
  int32_t key;
  const char* library;       // file name given to the dynamic loader
  const char* symbolPrefix;  // put in front of every function name when binding
};

struct ModelTableRow {
  const char* bus;  // "PXI", "PCI", "PXIe", "PCIe" or "USB"
  const char* model;
  uint32_t productId;  // the device identifier system configuration reports
  uint32_t pluginKey;
  uint32_t flags;  // kModelHiddenFromNameLookup; bit 0 is only kept
};

// A row with this flag is skipped by productIdForModel (but still gives its plug-in key and
// display name by identifier).
constexpr uint32_t kModelHiddenFromNameLookup = 2;

constexpr size_t kPluginTableSize = 7;
constexpr size_t kModelTableSize = 70;
extern const PluginTableRow kPluginTable[kPluginTableSize];
extern const ModelTableRow kModelTable[kModelTableSize];
extern const char kExpertNames[];

// The key of the first model row with this identifier (flags ignored); 0 when none.
vexaPlugins::PluginKey pluginKeyForProductId(uint32_t productId) noexcept;

// The plug-in row of the key; null for 0, negative keys and keys above 7.
const PluginTableRow* findPluginTableRow(vexaPlugins::PluginKey key) noexcept;

// The identifier of a model named by DriverSetup Model and BoardType: both empty give the default
// model (row 0); otherwise the first row not hidden from the name lookup whose model equals
// `model` and whose bus equals `bus` (any bus when `bus` is empty); 0 when none. Exact, case
// included. Null texts count as empty.
uint32_t productIdForModel(const char* model, const char* bus) noexcept;

// The system-configuration experts of the driver's devices, comma-separated.
const char* getExpertNames() noexcept;

// out := the display name of the first row with this identifier, "ZU <bus>-<model>"; emptied
// when no row has it. Allocation failures land in status.
void getProductDisplayName(uint32_t productId, zuhtl::String& out, zuerr::Status& status) noexcept;

// out := "ZU " + *bus + "-" + *model (the addresses of a row's texts). Does nothing once status
// holds an error; an allocation failure sets -52000 and leaves the text unfinished.
void formatProductDisplayName(const char* const* bus, const char* const* model, zuhtl::String& out,
                              zuerr::Status& status) noexcept;

}  // namespace vexa

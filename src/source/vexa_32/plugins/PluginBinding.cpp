/*
 * Keeps the graphical host's TLS index and fills function tables by symbol name: bindFunctionTable
 * builds each name with formatSymbolName and stores whatever the loader returns in that name's
 * slot.
 */
#include "source/vexa_32/plugins/PluginBinding.h"

#include <cstdio>

#include "foundation/zudynlib/zudynlib.h"

namespace vexa {

std::atomic<int32_t> qvrtTlsIndex{-1};

void storeQVRTTLSIndex(int32_t index) noexcept {
  qvrtTlsIndex.store(index, std::memory_order_seq_cst);
}

void formatSymbolName(char* out, const char* prefix, const char* name,
                      const char* suffix) noexcept {
  // snprintf truncates any longer name to fit kSymbolNameSize.
  std::snprintf(out, kSymbolNameSize, "%s%s%s", prefix, name, suffix);
}

void bindFunctionTable(void* library, const char* prefix, const char* suffix,
                       const char* const* names, size_t count, void** slots,
                       zuerr::Status& binding) noexcept {
  zuerr::Status table;
  zuerr::Status perName;
  char symbol[kSymbolNameSize];
  for (size_t i = 0; i < count; ++i) {
    formatSymbolName(symbol, prefix, names[i], suffix);
    // Reset before each lookup so that one name's result does not carry into the next.
    perName.code = 0;
    perName.setJson("{}");
    slots[i] = zudynlib_getSymbol(library, symbol, perName);
    table.merge(perName);
  }
  binding.mergeMove(table);
}

}  // namespace vexa

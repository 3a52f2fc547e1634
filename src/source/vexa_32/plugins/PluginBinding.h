// Binding of a plug-in's functions by symbol name, and the graphical host's thread-local-storage
// index that plug-ins exporting SetQVRTTLSIndex are told.
//
// Symbol rule: prefix + name + suffix, formatted with "%s%s%s" into 256 bytes (at most 255
// characters, always NUL-terminated). SetQVRTTLSIndex is looked up under its bare name.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "foundation/Status.h"

namespace vexa {

// -1 until SetQVRTTLSIndexHook is first called. Atomic: the hook writes it without the cache
// lock while a first load may be reading it.
extern std::atomic<int32_t> qvrtTlsIndex;

void storeQVRTTLSIndex(int32_t index) noexcept;

constexpr size_t kSymbolNameSize = 256;

void formatSymbolName(char* out, const char* prefix, const char* name, const char* suffix) noexcept;

// Binds every name of one function table into slots (null where the library lacks the symbol),
// in table order. Each lookup runs on a fresh per-name status merged into a table status, which
// is merged into binding at the end: binding keeps the first missing name's record.
void bindFunctionTable(void* library, const char* prefix, const char* suffix,
                       const char* const* names, size_t count, void** slots,
                       zuerr::Status& binding) noexcept;

}  // namespace vexa

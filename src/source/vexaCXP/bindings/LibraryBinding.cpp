/*
 * Binds generated function tables from a dynamically opened library. bindByName fills each pointer
 * slot by symbol lookup, LoadedLibrary owns the open handle, and raise turns a kept status into a
 * thrown exception.
 */
#include "source/vexaCXP/bindings/LibraryBinding.h"

#include <dlfcn.h>

#include <cstdio>

#include "foundation/Exception.h"
#include "foundation/zudynlib/zudynlib.h"

namespace cxpbindings {

void bindByName(void* handle, const char* const* names, std::size_t count, void** pointers,
                zuerr::Status& status, const char* prefix, const char* suffix) noexcept {
  // A status that already holds an error stops every lookup and leaves the pointers as they were.
  if (status.isError()) return;
  zuerr::Status local;
  for (std::size_t i = 0; i < count; ++i) {
    char symbol[256];
    std::snprintf(symbol, sizeof symbol, "%s%s%s", prefix, names[i], suffix);
    // The status is reset for each name, so merge only ever receives this lookup's own miss.
    local.code = 0;
    local.setJson(nullptr);
    pointers[i] = zudynlib_getSymbol(handle, symbol, local);
    status.merge(local);
  }
}

LoadedLibrary::LoadedLibrary(const char* file) : handle_(nullptr) {
  zuerr::ThrowingStatus status;  // raises a failed load at the end of the constructor
  handle_ = zudynlib_load(file, RTLD_NOW | RTLD_GLOBAL, status);
}

LoadedLibrary::~LoadedLibrary() { zudynlib_unload(handle_); }

void raise(const zuerr::Status& status) {
  zuerr::Exception exception;
  exception.status.assign(status);
  throw exception;  // NOLINT(misc-throw-by-value-catch-by-reference): built up, then thrown
}

}  // namespace cxpbindings

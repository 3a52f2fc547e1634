/*
 * Wraps dlopen and dlsym so that a failure lands in a zuerr::Status as a JSON payload carrying the
 * loader's own message. AutoLib uses the load wrapper to open its library at most once per
 * process, under double-checked locking.
 */
#include "foundation/zudynlib/zudynlib.h"

#include <dlfcn.h>

#include "foundation/Exception.h"
#include "foundation/StatusCodes.h"
#include "jsonz/jsonz.h"

namespace {

const zuerr::SourceLocation kLoadFailed =
    ZUERR_SOURCE_LOCATION("zudynlib/zudynlib", 65, zuapalerr_invalidParameter);
const zuerr::SourceLocation kSymbolFailed =
    ZUERR_SOURCE_LOCATION("zudynlib/zudynlib", 140, zuapalerr_invalidParameter);

// Records the failure and its diagnostics: debug is the description, (key, value) the member
// that names what failed.
void recordFailure(zuerr::Status& status, const zuerr::SourceLocation& location, const char* debug,
                   const char* key, const char* value) {
  // dlerror is read first, so the message belongs to the failed call. It is read even when
  // setCodeWithLocation returns false and nothing is written.
  const char* message = dlerror();
  if (!status.setCodeWithLocation(zuapalerr_invalidParameter, location)) return;
  const jsonz_Grower grower = status.grower();
  char* cursor = jsonz_beginObject(status.jsonAppendPoint(2), "zudynlib_debug", grower);
  cursor = jsonz_addString(cursor, "debug", debug, grower);
  cursor = jsonz_addString(cursor, key, value, grower);
  cursor = jsonz_endObject(cursor);
  cursor = jsonz_beginObject(cursor, "internal_error", grower);
  cursor = jsonz_addString(cursor, "api", "dlerror", grower);
  jsonz_addString(cursor, "string", message != nullptr ? message : "", grower);
}

}  // namespace

void* zudynlib_load(const char* path, int flags, zuerr::Status& status) noexcept {
  if (status.isError()) return nullptr;
  void* library = dlopen(path, flags);
  if (library != nullptr) return library;
  recordFailure(status, kLoadFailed, "failed to zudynlib_load library", "path", path);
  dlerror();  // leave no message pending
  return nullptr;
}

void* zudynlib_getSymbol(void* library, const char* name, zuerr::Status& status) noexcept {
  if (status.isError()) return nullptr;
  void* symbol = dlsym(library, name);
  if (symbol != nullptr) return symbol;
  recordFailure(status, kSymbolFailed, "failed to get symbol", "zudynlib_symbol", name);
  dlerror();
  return nullptr;
}

void zudynlib_unload(void* library) noexcept {
  if (library != nullptr) dlclose(library);
}

namespace zudynlib {

void AutoLib::load() {
  // The acquire load pairs with the release store below, so a thread that sees true also sees
  // everything done before it was stored. The second check under the mutex stops two threads that
  // both saw false from loading twice.
  if (loaded_.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(loading_);
  if (loaded_.load(std::memory_order_relaxed)) return;
  zuerr::ThrowingStatus status;  // raises a failure at the end of this scope
  zudynlib_load(path_, RTLD_NOW | RTLD_GLOBAL, status);
  // loaded_ stays false on failure, so a later call tries the load again.
  if (!status.isError()) loaded_.store(true, std::memory_order_release);
}

}  // namespace zudynlib

// Loading libraries and looking up symbols, with failures recorded in a zuerr::Status together
// with the loader's own message:
//
//   {..., "zudynlib_debug":{"debug":"failed to zudynlib_load library","path":<path>},
//         "internal_error":{"api":"dlerror","string":<dlerror text, or "">}}
//
// (for a symbol: "debug":"failed to get symbol","zudynlib_symbol":<name>), with the code
// zuapalerr_invalidParameter (-52005).
#pragma once

#include <atomic>
#include <mutex>

#include "foundation/Status.h"

// Opens path with dlopen and flags. Does nothing and returns null when status already holds an
// error; on failure records -52005 with the payload above and returns null.
void* zudynlib_load(const char* path, int flags, zuerr::Status& status) noexcept;

// Looks name up in the library with dlsym; the same rules as zudynlib_load.
void* zudynlib_getSymbol(void* library, const char* name, zuerr::Status& status) noexcept;

// Closes a library opened by zudynlib_load.
void zudynlib_unload(void* library) noexcept;

namespace zudynlib {

// Loads one library once (RTLD_NOW | RTLD_GLOBAL) and never closes it: the loader's own count
// then keeps it in memory until the process ends. Safe to call from several threads.
class AutoLib {
 public:
  // Stores the path only.
  explicit AutoLib(const char* path) noexcept : path_(path), loaded_(false) {}
  AutoLib(const AutoLib&) = delete;
  AutoLib& operator=(const AutoLib&) = delete;
  ~AutoLib() {}

  // Loads the library unless it is loaded already; a failure throws zuerr::Exception with the
  // payload of zudynlib_load, and the next call tries again.
  void load();
  bool isLoaded() const noexcept { return loaded_.load(std::memory_order_acquire); }
  const char* path() const noexcept { return path_; }

 private:
  const char* path_;
  std::atomic<bool> loaded_;
  std::mutex loading_;
};

}  // namespace zudynlib

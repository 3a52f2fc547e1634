// What the three run-time bindings of the plug-in (libvexa, the synchronisation library, the IVI
// engine) share: the binder loop over a table of names and the load-once getter. The classes,
// name tables and getters themselves are generated (vexa_wrapper/VexaLibrary.h and its twins).
//
// Failures, all -52005 (zuapalerr_invalidParameter) with the payload of zudynlib:
//  - the library cannot be opened: "zudynlib_debug":{"debug":"failed to zudynlib_load library",
//    "path":<file>}; nothing is kept, and every later call of the getter tries again;
//  - a name is missing: "zudynlib_debug":{"debug":"failed to get symbol","zudynlib_symbol":<the
//    first missing name in table order>}; raised once, by the call that bound the library; the
//    object is kept with a null pointer for every missing name.
#pragma once

#include <atomic>
#include <cstddef>

#include "foundation/Status.h"

namespace cxpbindings {

// For each name in order: prefix + name + suffix (at most 255 characters) looked up in the
// library, the address (or null) stored in pointers[i]. status keeps the first miss; when it
// already holds an error nothing is bound.
void bindByName(void* handle, const char* const* names, std::size_t count, void** pointers,
                zuerr::Status& status, const char* prefix, const char* suffix) noexcept;

// A library opened with RTLD_NOW | RTLD_GLOBAL on construction (which throws when it cannot be
// opened) and closed when the process exits.
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const char* file);
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;
  ~LoadedLibrary();
  void* handle() const noexcept { return handle_; }

 private:
  void* handle_;
};

// Throws a zuerr::Exception carrying a copy of status.
[[noreturn]] void raise(const zuerr::Status& status);

using Binder = void (*)(void* handle, void** pointers, zuerr::Status& status, const char* prefix,
                        const char* suffix) noexcept;

// An implementation object bound once, with the record of its first missing name.
template <class Implementation>
struct BoundLibrary {
  BoundLibrary(void* handle, Binder bind) noexcept {
    bind(handle, object.pointers(), missing, "", "");
  }
  Implementation object;
  zuerr::Status missing;
  std::atomic<bool> reported{false};
};

// The getter of one library: function-local statics, so concurrent first callers wait for one
// initialisation, and a load that throws leaves the library to be loaded by the next call.
template <class Implementation>
Implementation& getLibrary(const char* file, Binder bind) {
  static LoadedLibrary library(file);
  static BoundLibrary<Implementation> bound(library.handle(), bind);
  if (bound.missing.isError() && !bound.reported.exchange(true)) raise(bound.missing);
  return bound.object;
}

}  // namespace cxpbindings

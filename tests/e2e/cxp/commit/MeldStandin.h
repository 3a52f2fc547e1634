// The synchronisation library that libvexacxp loaded, for the commit tests: the same file, so the
// same log and scripts.
#pragma once

#include <dlfcn.h>

#include <stdexcept>

namespace commite2e {

// The export name of the synchronisation library, null when it has none.
template <class F>
F meld(const char* name) {
  static void* const handle = [] {
    void* opened = dlopen("libzumeld.so", RTLD_NOW | RTLD_GLOBAL);
    if (opened == nullptr) throw std::runtime_error(dlerror());
    return opened;
  }();
  return reinterpret_cast<F>(dlsym(handle, name));
}

}  // namespace commite2e

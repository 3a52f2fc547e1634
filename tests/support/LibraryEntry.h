// A function of a library the test opened itself, typed as the caller's declaration of it.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

template <class F>
F libraryEntry(void* library, const char* name) {
  void* p = dlsym(library, name);
  if (p == nullptr) throw std::runtime_error(std::string("the library lacks ") + name);
  return reinterpret_cast<F>(p);
}

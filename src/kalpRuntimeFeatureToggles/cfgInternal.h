// What the parts of the settings-file reader (cfg*.cpp) share.
#pragma once

#include <cstddef>

#include "foundation/MemoryHook.h"
#include "kalpRuntimeFeatureToggles/cfg.h"

namespace cfgdetail {

// A zero-byte request is raised to one byte, so the hook is never asked for size 0.
inline void* allocate(size_t n) { return zuerr::allocateMemory(n != 0 ? n : 1); }
inline void release(void* p) { zuerr::freeMemory(p); }

// These are the six C-locale white-space characters, tested directly so the result does not depend
// on the locale.
inline bool isSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

inline const char* trimmedEnd(const char* begin, const char* end) {
  while (end > begin && isSpace(static_cast<unsigned char>(end[-1]))) --end;
  return end;
}

// The lists store pointers, so the slot is dereferenced here; position must name an existing
// element.
inline cfgSection* sectionAt(const cfgDocument* d, long position) {
  return *static_cast<cfgSection**>(cfgListAt(d->sections, position));
}
inline cfgItem* itemAt(const cfgSection* s, long position) {
  return *static_cast<cfgItem**>(cfgListAt(s->items, position));
}

}  // namespace cfgdetail

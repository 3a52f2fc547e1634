// The Lua sources stored in the library, in loading order. Each is kept with its byte length;
// the bytes are either Lua text or a precompiled chunk, and are never read as a C string.
#pragma once

#include <cstddef>

namespace zuxlatorlua {

struct EmbeddedSource {
  const char* fileName;  // "mxlator.lua": module name before the last dot, chunk name as is
  size_t length;
  const char* text;
};

extern const EmbeddedSource kEmbeddedSources[];
extern const size_t kEmbeddedSourceCount;

}  // namespace zuxlatorlua

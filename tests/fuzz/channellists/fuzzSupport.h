// Shared pieces of the channel-list fuzz targets: a failed check aborts (the allocation hook of
// the test support counts the bytes, so that memory can be bounded by the input).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>

#include "AllocationHook.h"

namespace channelfuzz {

inline void check(bool condition) {
  if (!condition) std::abort();
}

// "0,1,...,63,VAL_EXTERNAL,TRIG".
inline std::string instrumentNames() {
  std::string list;
  for (int i = 0; i < 64; ++i) list += std::to_string(i) + ",";
  return list + "VAL_EXTERNAL,TRIG";
}

}  // namespace channelfuzz

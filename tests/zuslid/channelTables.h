// The name table that every instrument of a multi-instrument session has, for the channel tests.
#pragma once

#include <string>

namespace channeltables {

// "0,1,...,63,VAL_EXTERNAL,TRIG": 66 names.
inline std::string instrumentNames() {
  std::string list;
  for (int i = 0; i < 64; ++i) list += std::to_string(i) + ",";
  return list + "VAL_EXTERNAL,TRIG";
}

}  // namespace channeltables

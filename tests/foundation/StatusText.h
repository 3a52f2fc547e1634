// The text a status carries, as the status tests compare it.
#pragma once

#include <string>

#include "foundation/Status.h"

inline std::string text(const zuerr::Status& s) {
  return s.json ? std::string(s.json) : std::string("<none>");
}

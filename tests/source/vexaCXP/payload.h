// Reading a status payload in tests.
#pragma once

#include <string>

#include "foundation/Status.h"

inline std::string payloadOf(const zuerr::Status& status) {
  return status.json ? std::string(status.json) : std::string("<none>");
}

// True when needle occurs in the payload.
inline bool payloadHas(const zuerr::Status& status, const std::string& needle) {
  return payloadOf(status).find(needle) != std::string::npos;
}

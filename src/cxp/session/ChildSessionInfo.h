// One child session of a multi-instrument session, in resource-list order.
#pragma once

#include <string>
#include <vector>

#include "vexa_types.h"

namespace cxp {

struct ChildSessionInfo {
  ViSession vi = 0;               // 0 until the child is opened
  std::string resourceName;       // UTF-8, as the caller wrote it (trimmed)
  std::string reserved;           // "" for every child; carried along, read by nobody
  std::string childOptionString;  // UTF-8
};

// The range every selector and status merge walks: the opened children in opening order.
using ChildIterator = std::vector<ChildSessionInfo>::const_iterator;

}  // namespace cxp

// Chooses the child calls of one operation from the session's children and the caller's channel
// string (UTF-8, "" when the caller gave none). Failures are thrown as zuerr::Exception before any
// child is called, and no partial list is returned.
#pragma once

#include <string>
#include <vector>

#include "cxp/dispatch/DispatchTarget.h"

namespace cxp {

template <class ChildIter>
class DispatchTargetSelectorInterface {
 public:
  virtual ~DispatchTargetSelectorInterface() = default;
  virtual std::vector<DispatchTarget> select(ChildIter first, ChildIter last,
                                             const std::string& channels) = 0;
};

}  // namespace cxp

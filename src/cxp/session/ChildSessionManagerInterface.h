// The child sessions of a multi-instrument session: opened in resource-list order, handed out as
// the range every dispatch starts from, closed again.
#pragma once

#include "cxp/session/ChildSessionInfo.h"

namespace cxp {

class ChildSessionManagerInterface {
 public:
  virtual ~ChildSessionManagerInterface() = default;
  // The opened children in opening order; empty before opening and after closing.
  virtual ChildIterator begin() const = 0;
  virtual ChildIterator end() const = 0;
  // Opens every planned child in order; the first child whose open answers non-zero is thrown
  // (the children opened before it stay open until closeChildSessions or destruction).
  virtual void openChildSessions(bool reset) = 0;
  // Closes every open child, last opened first; the first failure in that order is thrown after
  // the remaining children are closed. A second call does nothing.
  virtual void closeChildSessions() = 0;
};

}  // namespace cxp

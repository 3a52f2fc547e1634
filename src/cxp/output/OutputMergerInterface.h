// Combines the children's outputs of one dispatch into the caller's, after the queue has run and
// the statuses were merged, on the caller's thread. Failures are thrown as zuerr::Exception; the
// caller's output is then left as it was.
#pragma once

namespace cxp {

template <class TargetIterator, class Param, class OutputIterator>
class OutputMergerInterface {
 public:
  virtual ~OutputMergerInterface() = default;
  // channels: the caller's channel list (UTF-8); values: one per target, in target order.
  virtual void merge(const char* channels, TargetIterator targetsFirst, TargetIterator targetsLast,
                     OutputIterator valuesFirst, OutputIterator valuesLast, Param& caller) = 0;
};

}  // namespace cxp

// Merges the statuses of child calls into one: an error is thrown as a zuerr::Exception carrying
// the first failing child's own error (its primary error, elaboration and instrument); a warning
// is cleared from the children's records and, for handleErrorsAndWarnings, recorded on the parent
// session. The merged status is the first error of the statuses, else the first warning, else 0.
#pragma once

#include <cstdint>
#include <vector>

#include "cxp/dispatch/DispatchTarget.h"
#include "vexa_types.h"

namespace cxp {

template <class TargetIterator, class StatusIterator, class ViIterator>
class DispatchStatusesHandlerInterface {
 public:
  virtual ~DispatchStatusesHandlerInterface() = default;
  // statuses[i] is the result of the call on targets[i]; both ranges have the same length.
  virtual void handleErrorsAndWarnings(StatusIterator statusesFirst, StatusIterator statusesLast,
                                       TargetIterator targetsFirst, TargetIterator targetsLast,
                                       bool appendChannelName) = 0;
  virtual void handleErrors(StatusIterator statusesFirst, StatusIterator statusesLast,
                            TargetIterator targetsFirst, TargetIterator targetsLast,
                            bool appendChannelName) = 0;
  // One status of one child.
  virtual void handleErrorsAndWarnings(int32_t status, ViSession vi, bool appendChannelName) = 0;
  virtual void handleErrors(int32_t status, ViSession vi, bool appendChannelName) = 0;
  // One status of a call that concerned every child of the range.
  virtual void handleErrorsAndWarnings(int32_t status, ViIterator first, ViIterator last,
                                       bool appendChannelName) = 0;
  virtual void handleErrors(int32_t status, ViIterator first, ViIterator last,
                            bool appendChannelName) = 0;
};

using TargetIterator = std::vector<DispatchTarget>::const_iterator;
using StatusIterator = std::vector<int32_t>::const_iterator;
using ViIterator = std::vector<ViSession>::const_iterator;
using StatusesHandlerInterface =
    DispatchStatusesHandlerInterface<TargetIterator, StatusIterator, ViIterator>;

}  // namespace cxp

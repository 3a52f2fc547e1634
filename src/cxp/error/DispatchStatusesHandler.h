// The statuses handler over the run-time bindings of libvexa and the IVI engine.
//
// A merged error goes to throwChildErrors: each child's primary error is read from its engine
// record; the first child whose primary error is negative gives the thrown code, with its
// elaboration (records from that child to the last are cleared, earlier ones keep theirs). When the
// elaboration does not name the child's resource descriptor, the entries are usage
// kUsageTypeDevice = descriptor (+ "/" + first channel name with appendChannelName), empty,
// elaboration (line 483); otherwise the elaboration alone (line 491). No child record with an
// error: the merged code at line 498. A record that cannot be read: the merged code, line 420
// (primary error) or 440 (elaboration). Elaborations are read into 1024 bytes, descriptors and
// channel names into 256, always NUL-terminated.
#pragma once

#include "cxp/error/DispatchStatusesHandlerInterface.h"
#include "ivi_wrapper/IVILibrary.h"
#include "vexa_wrapper/VexaLibrary.h"

namespace cxp {

template <class Library, class TargetIter, class StatusIter, class ViIter>
class DispatchStatusesHandler
    : public DispatchStatusesHandlerInterface<TargetIter, StatusIter, ViIter> {
 public:
  DispatchStatusesHandler(const ivi_wrapper::IVILibraryInterface& ivi, const Library& library,
                          ViSession parentVi)
      : ivi_(ivi), library_(library), parentVi_(parentVi) {}

  void handleErrorsAndWarnings(StatusIter statusesFirst, StatusIter statusesLast,
                               TargetIter targetsFirst, TargetIter targetsLast,
                               bool appendChannelName) override;
  void handleErrors(StatusIter statusesFirst, StatusIter statusesLast, TargetIter targetsFirst,
                    TargetIter targetsLast, bool appendChannelName) override;
  void handleErrorsAndWarnings(int32_t status, ViSession vi, bool appendChannelName) override;
  void handleErrors(int32_t status, ViSession vi, bool appendChannelName) override;
  void handleErrorsAndWarnings(int32_t status, ViIter first, ViIter last,
                               bool appendChannelName) override;
  void handleErrors(int32_t status, ViIter first, ViIter last, bool appendChannelName) override;

  // The common error path: never returns when mergedCode is negative.
  template <class ChildIter>
  void throwChildErrors(ChildIter first, ChildIter last, int32_t mergedCode,
                        bool appendChannelName);

 private:
  void handleMerged(StatusIter statusesFirst, StatusIter statusesLast, TargetIter targetsFirst,
                    bool appendChannelName, bool keepWarning);
  void handleOne(int32_t status, const ViSession* first, const ViSession* last,
                 bool appendChannelName, bool keepWarning);

  const ivi_wrapper::IVILibraryInterface& ivi_;
  const Library& library_;
  ViSession parentVi_;
};

using StatusesHandler = DispatchStatusesHandler<vexa_wrapper::VexaLibraryInterface, TargetIterator,
                                                StatusIterator, ViIterator>;
extern template class DispatchStatusesHandler<vexa_wrapper::VexaLibraryInterface, TargetIterator,
                                              StatusIterator, ViIterator>;

}  // namespace cxp

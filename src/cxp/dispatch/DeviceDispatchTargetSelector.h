// The channel string names instruments (ignoring case), each item one target with channel list
// "", in the caller's order. "" gives every child; white space alone gives every instrument of
// the session. An unknown item throws cxp::errors::kErrorUseDeviceNameNotChannelName
// (0xBFFA8BFC, kUsageTypeChannel = item) when it holds a '/', else
// zumxl::kErrorDeviceEntryNotFound (0xBFFA917F: kUsageTypeDevice = item; empty;
// kUsageTypeSpecifiedValue = the string).
#pragma once

#include "cxp/dispatch/DispatchTargetSelectorInterface.h"
#include "cxp/dispatch/dispatchErrors.h"
#include "cxp/resolver/RepCapResolverInterface.h"
#include "cxp/session/ChildSessionInfo.h"

namespace cxp {

template <class ChildIter, bool Unused>
class DeviceDispatchTargetSelector : public DispatchTargetSelectorInterface<ChildIter> {
 public:
  explicit DeviceDispatchTargetSelector(RepCapResolverInterface& resolver) : resolver_(resolver) {}
  std::vector<DispatchTarget> select(ChildIter first, ChildIter last,
                                     const std::string& channels) override;

 private:
  RepCapResolverInterface& resolver_;
};

extern template class DeviceDispatchTargetSelector<ChildIterator, false>;

}  // namespace cxp

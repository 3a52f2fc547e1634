// The trigger master's child alone, with "" (none when no child has its handle). A non-empty
// channel string throws ivierrors::ERR_CHANNEL_NAME_NOT_ALLOWED with kUsageTypeString.
#pragma once

#include "cxp/dispatch/DispatchTargetSelectorInterface.h"
#include "cxp/session/ChildSessionInfo.h"
#include "cxp/trigger/MigratableTriggerMasterInterface.h"

namespace cxp {

template <class ChildIter>
class MasterDispatchTargetSelector : public DispatchTargetSelectorInterface<ChildIter> {
 public:
  explicit MasterDispatchTargetSelector(MigratableTriggerMasterInterface& master)
      : master_(master) {}
  std::vector<DispatchTarget> select(ChildIter first, ChildIter last,
                                     const std::string& channels) override;

 private:
  MigratableTriggerMasterInterface& master_;
};

extern template class MasterDispatchTargetSelector<ChildIterator>;

}  // namespace cxp

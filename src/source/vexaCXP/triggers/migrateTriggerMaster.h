// The trigger master follows the trigger source: a source that belongs to exactly one instrument
// makes that instrument the master.
#pragma once

#include "cxp/dispatch/DispatchTargetSelectorInterface.h"
#include "cxp/session/ChildSessionInfo.h"
#include "cxp/session/ChildSessionManagerInterface.h"
#include "cxp/trigger/MigratableTriggerMasterInterface.h"

namespace vexacxp {

namespace errors {
constexpr int32_t kErrorTriggerSourceNeedsInstrument = static_cast<int32_t>(0xBFFA40BBu);
}  // namespace errors

// Places source (locale encoding; null counts as "") with pinOrChannel; when that raises any
// status, with terminal instead. Exactly one target moves the master there; none or several
// leave it. A source that terminal cannot place either (0xBFFA8BF6) raises
// errors::kErrorTriggerSourceNeedsInstrument with kUsageTypeInvalidValue = source as given.
void migrateTriggerMaster(const char* source, const cxp::ChildSessionManagerInterface& children,
                          cxp::MigratableTriggerMasterInterface& triggerMaster,
                          cxp::DispatchTargetSelectorInterface<cxp::ChildIterator>& pinOrChannel,
                          cxp::DispatchTargetSelectorInterface<cxp::ChildIterator>& terminal);

}  // namespace vexacxp

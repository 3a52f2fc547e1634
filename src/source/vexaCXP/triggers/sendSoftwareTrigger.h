// The software trigger of a multi-instrument session.
#pragma once

#include "cxp/dispatch/DispatchTargetSelectorInterface.h"
#include "cxp/error/DispatchStatusesHandlerInterface.h"
#include "cxp/session/ChildSessionInfo.h"
#include "cxp/session/ChildSessionManagerInterface.h"
#include "vexa_wrapper/VexaLibrary.h"

namespace vexacxp {

// whichTrigger 0 goes to the first child whichever child is the master, 1 and 2 to the master;
// any other value throws 0xBFFA8BF3 with kUsageTypeValidValues = whichTrigger and sends nothing.
// The child's error is thrown, its warning recorded on the parent.
void sendSoftwareTrigger(ViInt32 whichTrigger, const vexa_wrapper::VexaLibraryInterface& library,
                         const cxp::ChildSessionManagerInterface& children,
                         cxp::DispatchTargetSelectorInterface<cxp::ChildIterator>& first,
                         cxp::DispatchTargetSelectorInterface<cxp::ChildIterator>& master,
                         cxp::StatusesHandlerInterface& statusesHandler);

}  // namespace vexacxp

/*
 * Sends a software trigger edge through the library to the children a selector picks. Trigger
 * index 0 uses the first-child selector and the other indexes use the master selector, and every
 * chosen child runs the same call in turn. The per-child statuses go to the statuses handler
 * together with their targets.
 */
#include "source/vexaCXP/triggers/sendSoftwareTrigger.h"

#include <cstdint>
#include <vector>

#include "cxp/attribute/attributeOperations.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "source/vexaCXP/error/sessionErrors.h"

namespace vexacxp {

void sendSoftwareTrigger(ViInt32 whichTrigger, const vexa_wrapper::VexaLibraryInterface& library,
                         const cxp::ChildSessionManagerInterface& children,
                         cxp::DispatchTargetSelectorInterface<cxp::ChildIterator>& first,
                         cxp::DispatchTargetSelectorInterface<cxp::ChildIterator>& master,
                         cxp::StatusesHandlerInterface& statusesHandler) {
  // Valid indexes are 0, 1 and 2; for example 3 or -1 throws before any selection or library call.
  if (whichTrigger < 0 || whichTrigger > 2) {
    static const zuerr::SourceLocation kLocation = {
        "triggers/sendSoftwareTrigger", 104, VEXA_COMPONENT,
        "cxp::errors::kErrorFunctionNotSupportedInMultiInstrumentSession"};
    zuerr::throwError(cxp::errors::kErrorFunctionNotSupportedInMultiInstrumentSession, kLocation,
                      [&](zuerr::Status& status) {
                        zuerr::openOrderedData(zuerr::kTranslatorName, status)
                            .addUsage("kUsageTypeValidValues", static_cast<int32_t>(whichTrigger));
                      });
  }
  // The first trigger belongs to the first instrument, the others follow the trigger master.
  auto& selector = whichTrigger == 0 ? first : master;
  const std::vector<cxp::DispatchTarget> targets =
      selector.select(children.begin(), children.end(), "");
  // Each target gets one tuple holding whichTrigger as its sole input beside the child's session.
  auto tuples =
      cxp::ChildParamsAllocator<cxp::TargetIterator, cxp::InputScalarParam<ViInt32>>().allocate(
          targets.cbegin(), targets.cend(), cxp::InputScalarParam<ViInt32>{whichTrigger});
  // On the serial queue the children are called one after another, giving one status per target;
  // statuses and targets are then handed over as parallel ranges.
  const std::vector<int32_t> statuses = cxp::attributedetail::runOnChildren<cxp::ReadQueue::Serial>(
      library, &vexa_wrapper::VexaLibraryInterface::vexa_SendSoftwareTriggerEdge, tuples);
  statusesHandler.handleErrorsAndWarnings(statuses.cbegin(), statuses.cend(), targets.cbegin(),
                                          targets.cend(), false);
}

}  // namespace vexacxp

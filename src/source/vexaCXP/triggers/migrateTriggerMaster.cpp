/*
 * Picks the trigger master from a trigger source. The source is converted to UTF-8 and placed with
 * the pin-or-channel selector; if that raises a status exception, the terminal selector is used
 * instead. Only a result of exactly one dispatch target changes the master. The anonymous helper
 * turns the terminal selector's no-instrument status into this module's own error.
 */
#include "source/vexaCXP/triggers/migrateTriggerMaster.h"

#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "zusstutf8/mbsToUtf8.h"

namespace vexacxp {

namespace {

std::vector<cxp::DispatchTarget> terminalTargets(
    const char* source, const std::string& utf8, cxp::ChildIterator first, cxp::ChildIterator last,
    cxp::DispatchTargetSelectorInterface<cxp::ChildIterator>& terminal) {
  try {
    return terminal.select(first, last, utf8);
  } catch (const zuerr::Exception& error) {
    // Any other status from the terminal selector propagates unchanged; only the no-instrument one
    // falls through to the replacement error below.
    if (error.status.code != cxp::errors::kErrorNoInstrumentSpecifiedInTerminalName) throw;
  }
  static const zuerr::SourceLocation kLocation = {
      "triggers/migrateTriggerMaster", 100, VEXA_COMPONENT,
      "((((-2147483647L-1) + 0x3FFA0000L) + 0x4000) + 187L)"};
  zuerr::throwError(errors::kErrorTriggerSourceNeedsInstrument, kLocation,
                    [&](zuerr::Status& status) {
                      zuerr::openOrderedData(zuerr::kTranslatorName, status)
                          .addUsage("kUsageTypeInvalidValue", source);
                    });
}

}  // namespace

void migrateTriggerMaster(const char* source, const cxp::ChildSessionManagerInterface& children,
                          cxp::MigratableTriggerMasterInterface& triggerMaster,
                          cxp::DispatchTargetSelectorInterface<cxp::ChildIterator>& pinOrChannel,
                          cxp::DispatchTargetSelectorInterface<cxp::ChildIterator>& terminal) {
  // A null source is selected as the empty string; a conversion that throws leaves before any
  // selector runs, so the master is untouched.
  const std::string utf8 =
      source == nullptr ? std::string() : zusstutf8::mbsToUtf8OrThrow(source, 0);
  const cxp::ChildIterator first = children.begin();
  const cxp::ChildIterator last = children.end();
  std::vector<cxp::DispatchTarget> targets;
  try {
    targets = pinOrChannel.select(first, last, utf8);
  } catch (const zuerr::Exception&) {
    // Not channels of the session: a terminal, a special value or a bare name.
    targets = terminalTargets(source == nullptr ? "" : source, utf8, first, last, terminal);
  }
  // Two instruments named by one source, for example channels on both, give two targets and leave
  // the master where it was.
  if (targets.size() == 1) triggerMaster.setMaster(targets.front().vi);
}

}  // namespace vexacxp

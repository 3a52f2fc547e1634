// The session's attribute writes: set, reset, the set-by-user query and signal export. Each
// method looks the id up in its generated rule table before anything else happens, then refuses,
// or runs the rule's first step and writes on the children that the rule's selector picks.
#include "cxp/attribute/attributeOperations.h"
#include "cxp/utilities/channelNameAdapters.h"
#include "cxp/utilities/resourceValidations.h"
#include "source/vexaCXP/routing/exportSignal.h"
#include "source/vexaCXP/session/Session.h"
#include "source/vexaCXP/startup/StartupObjects.h"
#include "source/vexaCXP/triggers/migrateTriggerMaster.h"

namespace vexacxp {

using attributerules::FirstStep;
using attributerules::Kind;
using attributerules::Queue;
using attributerules::Rule;
using attributerules::Table;
using Library = vexa_wrapper::VexaLibraryInterface;

namespace {

const Rule& writeRuleOf(const Table& table, ViAttr id) {
  const Rule* rule = attributerules::find(table, id);
  // This is stricter than the read side: every kind but Dispatch is refused, Forward included, so
  // there are no forward paths among the writes. A null rule goes to refuse as it is.
  if (rule == nullptr || rule->kind != Kind::Dispatch) attributerules::refuse(table, rule, id);
  return *rule;
}

}  // namespace

// T is deduced from both the member pointer and value, so they must name the same type; each
// caller passes its own parameter straight through. Writes carry no merge: only the rule's queue
// and selector are used.
template <class T>
void Session::writeAttribute(const Rule& rule,
                             ViStatus (Library::*function)(ViSession, ViConstString, ViAttr, T)
                                 const,
                             ViConstString channelName, ViAttr attributeId, T value) {
  DispatchTargetSelector& selector = attributeSelector(rule.selector);
  const cxp::ChildIterator last = childSessionManager->end();
  const cxp::ChildIterator first = childSessionManager->begin();
  // Serial picks the serial setAttribute and every other queue value the parallel one; the queue
  // enum comes from cxp::ReadQueue for writes too.
  if (rule.queue == Queue::Serial) {
    cxp::setAttribute<T, cxp::ReadQueue::Serial>(library, *statusesHandler, function, selector,
                                                 first, last, channelName, attributeId, value);
  } else {
    cxp::setAttribute<T, cxp::ReadQueue::Parallel>(library, *statusesHandler, function, selector,
                                                   first, last, channelName, attributeId, value);
  }
}

ViInt32 Session::SetAttributeViInt32(ViConstString channelList, ViAttr attributeId, ViInt32 value) {
  const Rule& rule = writeRuleOf(attributerules::kSetAttributeViInt32, attributeId);
  writeAttribute(rule, &Library::vexa_SetAttributeViInt32, channelList, attributeId, value);
  // The write's own outcome is not returned; the result is always 0.
  return 0;
}

ViInt32 Session::SetAttributeViInt64(ViConstString channelList, ViAttr attributeId, ViInt64 value) {
  const Rule& rule = writeRuleOf(attributerules::kSetAttributeViInt64, attributeId);
  writeAttribute(rule, &Library::vexa_SetAttributeViInt64, channelList, attributeId, value);
  return 0;
}

ViInt32 Session::SetAttributeViReal64(ViConstString channelList, ViAttr attributeId,
                                      ViReal64 value) {
  const Rule& rule = writeRuleOf(attributerules::kSetAttributeViReal64, attributeId);
  writeAttribute(rule, &Library::vexa_SetAttributeViReal64, channelList, attributeId, value);
  return 0;
}

ViInt32 Session::SetAttributeViBoolean(ViConstString channelList, ViAttr attributeId,
                                       ViBoolean value) {
  const Rule& rule = writeRuleOf(attributerules::kSetAttributeViBoolean, attributeId);
  writeAttribute(rule, &Library::vexa_SetAttributeViBoolean, channelList, attributeId, value);
  return 0;
}

ViInt32 Session::SetAttributeViString(ViConstString channelList, ViAttr attributeId,
                                      ViConstString value) {
  const Rule& rule = writeRuleOf(attributerules::kSetAttributeViString, attributeId);
  // The first step runs once, before any child is written, and then every case falls to the same
  // writeAttribute.
  switch (rule.step) {
    case FirstStep::TerminalCheck:
      // The check reads the text; a null one is refused before any child is written.
      cxp::checkNotNull(value, "value");
      // The value is checked against the special terminal values held by the startup objects
      // before the write below.
      cxp::throwIfAmbiguousTerminals(value, startup::specialTerminalValuesBegin(),
                                     startup::specialTerminalValuesEnd());
      break;
    case FirstStep::MigrateTriggerMaster:
      // This step gets the new value together with the pinOrChannel and terminal selectors,
      // whatever selector the rule names for the write that follows.
      migrateTriggerMaster(value, *childSessionManager, *triggerMaster, *selectors.pinOrChannel,
                           *selectors.terminal);
      break;
    case FirstStep::None: break;
  }
  writeAttribute(rule, &Library::vexa_SetAttributeViString, channelList, attributeId, value);
  return 0;
}

ViInt32 Session::ResetAttribute(ViConstString channelList, ViAttr attributeId) {
  const Rule& rule = writeRuleOf(attributerules::kResetAttribute, attributeId);
  DispatchTargetSelector& selector = attributeSelector(rule.selector);
  const cxp::ChildIterator last = childSessionManager->end();
  const cxp::ChildIterator first = childSessionManager->begin();
  // This uses the same queue choice as writeAttribute, but with vexa_ResetAttribute fixed and no
  // value to pass.
  if (rule.queue == Queue::Serial) {
    cxp::resetAttribute<cxp::ReadQueue::Serial>(library, *statusesHandler,
                                                &Library::vexa_ResetAttribute, selector, first,
                                                last, channelList, attributeId);
  } else {
    cxp::resetAttribute<cxp::ReadQueue::Parallel>(library, *statusesHandler,
                                                  &Library::vexa_ResetAttribute, selector, first,
                                                  last, channelList, attributeId);
  }
  return 0;
}

ViInt32 Session::AttributeWasSetByUser(ViConstString channelList, ViAttr attributeId,
                                       ViBoolean* wasSetByUser) {
  const Rule& rule = writeRuleOf(attributerules::kAttributeWasSetByUser, attributeId);
  // This is refused unless Dispatch, like a write, though it only reads. The rule's queue is not
  // looked at, because this cxp call takes none.
  cxp::attributeWasSetByUser(library, *statusesHandler, attributeSelector(rule.selector),
                             childSessionManager->begin(), childSessionManager->end(), channelList,
                             attributeId, wasSetByUser);
  return 0;
}

ViInt32 Session::ExportSignal(ViInt32 signal, ViConstString /*signalIdentifier*/,
                              ViConstString outputTerminal) {
  // signalIdentifier is ignored and the signal alone picks the attribute. An id of 0 means nothing
  // is written: 0 is returned and no child is touched.
  const ViAttr attributeId = exportSignalAttribute(signal);
  if (attributeId == 0) return 0;
  // The export is a string write with a null channel list, so it passes through
  // SetAttributeViString's rule table and first step like any other write.
  return SetAttributeViString(nullptr, attributeId, outputTerminal);
}

}  // namespace vexacxp

// The session's attribute reads: each method looks the id up in its generated rule table before
// anything else happens, then refuses, forwards to a read of the session's own, or reads from the
// children that the rule's selector picks.
#include <new>
#include <string>

#include "cxp/attribute/attributeOperations.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "miivi/utility/stringUtilities.h"
#include "source/vexaCXP/session/Session.h"
#include "vexa.h"
#include "zusstutf8/mbsToUtf8.h"

namespace vexacxp {

using attributerules::Kind;
using attributerules::Merge;
using attributerules::Queue;
using attributerules::Rule;
using attributerules::Table;
using Library = vexa_wrapper::VexaLibraryInterface;

namespace {

// The rule of id, or the refusal; a forward or dispatch rule is returned.
const Rule& ruleOf(const Table& table, ViAttr id) {
  // An id the table lacks leaves find with null, and that null rule is handed to refuse as it is.
  // Only NotSupported and NotWritable are refused by kind, so Forward and Dispatch rules, and any
  // other kind, come back to the caller.
  const Rule* rule = attributerules::find(table, id);
  if (rule == nullptr || rule->kind == Kind::NotSupported || rule->kind == Kind::NotWritable) {
    attributerules::refuse(table, rule, id);
  }
  return *rule;
}

// Carries one queue and merge pair as compile-time constants in an empty type, so a generic lambda
// can read them back through decltype and pass them as template arguments to the cxp read
// functions.
template <cxp::ReadQueue Q, cxp::ReadMerge M>
struct ReadMode {
  static constexpr cxp::ReadQueue queue = Q;
  static constexpr cxp::ReadMerge merge = M;
};

// Calls call with the read mode of rule as a type.
template <class Call>
decltype(auto) withReadMode(const Rule& rule, Call&& call) {
  using cxp::ReadMerge;
  using cxp::ReadQueue;
  // Turns the two runtime fields into one of four instantiations of call. Only FirstTarget selects
  // that merge and only Serial selects that queue; every other value of either field falls to
  // AllEqual or Parallel. All four branches must return the same type, because decltype(auto)
  // deduces one type across every return.
  if (rule.merge == Merge::FirstTarget) {
    if (rule.queue == Queue::Serial)
      return call(ReadMode<ReadQueue::Serial, ReadMerge::FirstTarget>());
    return call(ReadMode<ReadQueue::Parallel, ReadMerge::FirstTarget>());
  }
  if (rule.queue == Queue::Serial) return call(ReadMode<ReadQueue::Serial, ReadMerge::AllEqual>());
  return call(ReadMode<ReadQueue::Parallel, ReadMerge::AllEqual>());
}

}  // namespace

// Hands back a reference into the session's selectors. SingleChannel, None and any value not named
// in the switch all fall through to the single-channel selector below.
DispatchTargetSelector& Session::attributeSelector(attributerules::Selector selector) const {
  using attributerules::Selector;
  switch (selector) {
    case Selector::All: return *selectors.all;
    case Selector::Device: return *selectors.device;
    case Selector::First: return *selectors.first;
    case Selector::Master: return *selectors.master;
    case Selector::PinOrChannel: return *selectors.pinOrChannel;
    case Selector::SingleChannel:
    case Selector::None: break;
  }
  return *selectors.singleChannel;
}

// Options is either empty or the one optionFlags value of the WithOptions reads. Its size picks
// the cxp call at compile time, and the discarded branch is never instantiated, so each pairing of
// Function and Options only has to compile against one cxp call.
template <class T, class Function, class... Options>
void Session::readScalar(const Rule& rule, Function function, ViConstString channelName,
                         ViAttr attributeId, T* value, Options... options) {
  DispatchTargetSelector& selector = attributeSelector(rule.selector);
  // The whole child range is passed on; which children are read is left to the selector, not to
  // the range.
  const cxp::ChildIterator last = childSessionManager->end();
  const cxp::ChildIterator first = childSessionManager->begin();
  withReadMode(rule, [&](auto mode) {
    using Mode = decltype(mode);
    if constexpr (sizeof...(Options) == 0) {
      cxp::getAttribute<T, Mode::queue, Mode::merge>(library, *statusesHandler, function, selector,
                                                     first, last, channelName, attributeId, value);
    } else {
      // The options are placed between attributeId and value, so optionFlags reaches the cxp call
      // ahead of the output pointer.
      cxp::getAttributeWithOptions<T, Mode::queue, Mode::merge>(library, *statusesHandler, function,
                                                                selector, first, last, channelName,
                                                                attributeId, options..., value);
    }
  });
}

template <class Function, class... Options>
ViInt32 Session::readString(const Rule& rule, Function function, ViConstString channelName,
                            ViAttr attributeId, ViInt32 bufferSize, ViChar value[],
                            Options... options) {
  DispatchTargetSelector& selector = attributeSelector(rule.selector);
  const cxp::ChildIterator last = childSessionManager->end();
  const cxp::ChildIterator first = childSessionManager->begin();
  // The explicit ViInt32 return lets all four read modes agree on one type for withReadMode, and
  // the cxp string call's result goes back to the caller unchanged.
  return withReadMode(rule, [&](auto mode) -> ViInt32 {
    using Mode = decltype(mode);
    if constexpr (sizeof...(Options) == 0) {
      return cxp::getAttributeString<Mode::queue, Mode::merge>(library, *statusesHandler, function,
                                                               selector, first, last, channelName,
                                                               attributeId, bufferSize, value);
    } else {
      return cxp::getAttributeWithOptionsString<Mode::queue, Mode::merge>(
          library, *statusesHandler, function, selector, first, last, channelName, attributeId,
          options..., bufferSize, value);
    }
  });
}

ViInt32 Session::GetAttributeViInt32(ViConstString channelList, ViAttr attributeId,
                                     ViInt32* value) {
  const Rule& rule = ruleOf(attributerules::kGetAttributeViInt32, attributeId);
  // Of the scalar reads, only the ViInt32 pair tests for Forward. A forward rule is answered with
  // the channel count from channelNameGetter, whatever rule.forward holds, and no child is asked.
  if (rule.kind == Kind::Forward) {
    getChannelCount(channelList, attributeId, value);
  } else {
    readScalar(rule, &Library::vexa_GetAttributeViInt32, channelList, attributeId, value);
  }
  // Nothing from the read itself is returned; the result is always 0.
  return 0;
}

ViInt32 Session::GetAttributeWithOptionsViInt32(ViConstString channelList, ViAttr attributeId,
                                                ViInt32 optionFlags, ViInt32* value) {
  const Rule& rule = ruleOf(attributerules::kGetAttributeWithOptionsViInt32, attributeId);
  if (rule.kind == Kind::Forward) {
    getChannelCountWithOptions(channelList, attributeId, optionFlags, value);
  } else {
    readScalar(rule, &Library::vexa_GetAttributeWithOptionsViInt32, channelList, attributeId, value,
               optionFlags);
  }
  return 0;
}

ViInt32 Session::GetAttributeViInt64(ViConstString channelList, ViAttr attributeId,
                                     ViInt64* value) {
  const Rule& rule = ruleOf(attributerules::kGetAttributeViInt64, attributeId);
  // There is no Forward branch here: any rule that ruleOf lets through, Forward included, goes to
  // readScalar.
  readScalar(rule, &Library::vexa_GetAttributeViInt64, channelList, attributeId, value);
  return 0;
}

ViInt32 Session::GetAttributeWithOptionsViInt64(ViConstString channelList, ViAttr attributeId,
                                                ViInt32 optionFlags, ViInt64* value) {
  const Rule& rule = ruleOf(attributerules::kGetAttributeWithOptionsViInt64, attributeId);
  readScalar(rule, &Library::vexa_GetAttributeWithOptionsViInt64, channelList, attributeId, value,
             optionFlags);
  return 0;
}

ViInt32 Session::GetAttributeViReal64(ViConstString channelList, ViAttr attributeId,
                                      ViReal64* value) {
  const Rule& rule = ruleOf(attributerules::kGetAttributeViReal64, attributeId);
  readScalar(rule, &Library::vexa_GetAttributeViReal64, channelList, attributeId, value);
  return 0;
}

ViInt32 Session::GetAttributeWithOptionsViReal64(ViConstString channelList, ViAttr attributeId,
                                                 ViInt32 optionFlags, ViReal64* value) {
  const Rule& rule = ruleOf(attributerules::kGetAttributeWithOptionsViReal64, attributeId);
  readScalar(rule, &Library::vexa_GetAttributeWithOptionsViReal64, channelList, attributeId, value,
             optionFlags);
  return 0;
}

ViInt32 Session::GetAttributeViBoolean(ViConstString channelList, ViAttr attributeId,
                                       ViBoolean* value) {
  const Rule& rule = ruleOf(attributerules::kGetAttributeViBoolean, attributeId);
  readScalar(rule, &Library::vexa_GetAttributeViBoolean, channelList, attributeId, value);
  return 0;
}

ViInt32 Session::GetAttributeWithOptionsViBoolean(ViConstString channelList, ViAttr attributeId,
                                                  ViInt32 optionFlags, ViBoolean* value) {
  const Rule& rule = ruleOf(attributerules::kGetAttributeWithOptionsViBoolean, attributeId);
  readScalar(rule, &Library::vexa_GetAttributeWithOptionsViBoolean, channelList, attributeId, value,
             optionFlags);
  return 0;
}

ViInt32 Session::GetAttributeViString(ViConstString channelList, ViAttr attributeId,
                                      ViInt32 bufSize, ViChar value[]) {
  using attributerules::Forward;
  const Rule& rule = ruleOf(attributerules::kGetAttributeViString, attributeId);
  // Branches on rule.forward rather than rule.kind: three forwards are answered by the session
  // itself, while ChannelCount and None drop through to the child read. Unlike the scalar reads,
  // the string reads return what the chosen path returns.
  switch (rule.forward) {
    case Forward::DriverSetup: return getDriverSetup(channelList, attributeId, bufSize, value);
    case Forward::ResourceDescriptor:
      return getResourceDescriptor(channelList, attributeId, bufSize, value);
    case Forward::EnabledChannels:
      return getEnabledChannels(channelList, attributeId, bufSize, value);
    case Forward::ChannelCount:
    case Forward::None: break;
  }
  return readString(rule, &Library::vexa_GetAttributeViString, channelList, attributeId, bufSize,
                    value);
}

ViInt32 Session::GetAttributeWithOptionsViString(ViConstString channelList, ViAttr attributeId,
                                                 ViInt32 optionFlags, ViInt32 bufSize,
                                                 ViChar value[]) {
  using attributerules::Forward;
  const Rule& rule = ruleOf(attributerules::kGetAttributeWithOptionsViString, attributeId);
  switch (rule.forward) {
    case Forward::DriverSetup:
      return getDriverSetupWithOptions(channelList, attributeId, optionFlags, bufSize, value);
    case Forward::ResourceDescriptor:
      return getResourceDescriptorWithOptions(channelList, attributeId, optionFlags, bufSize,
                                              value);
    case Forward::EnabledChannels:
      return getEnabledChannelsWithOptions(channelList, attributeId, optionFlags, bufSize, value);
    case Forward::ChannelCount:
    case Forward::None: break;
  }
  return readString(rule, &Library::vexa_GetAttributeWithOptionsViString, channelList, attributeId,
                    bufSize, value, optionFlags);
}

// The attribute id is ignored: cxp::getChannelCount sees only channelNameGetter and the channel
// name.
void Session::getChannelCount(ViConstString channelName, ViAttr /*attributeId*/, ViInt32* value) {
  cxp::getChannelCount(*channelNameGetter, channelName, value);
}

void Session::getChannelCountWithOptions(ViConstString channelName, ViAttr attributeId,
                                         ViInt32 /*optionFlags*/, ViInt32* value) {
  // optionFlags is dropped, so the options read answers exactly as the plain one does.
  getChannelCount(channelName, attributeId, value);
}

// Resource Descriptor and Driver Setup: the values that opening stored on the parent's own
// engine record, not a child's.
ViInt32 Session::getResourceDescriptor(ViConstString channelName, ViAttr attributeId,
                                       ViInt32 bufferSize, ViChar value[]) {
  // This is the same wrapper call as getDriverSetup: the attribute id alone picks which stored
  // string comes back, and both go to the parent's wrapper rather than to the children.
  return getIviWrapper()->getAttributeViString(channelName, attributeId, 0, bufferSize, value, 0);
}

ViInt32 Session::getResourceDescriptorWithOptions(ViConstString channelName, ViAttr attributeId,
                                                  ViInt32 /*optionFlags*/, ViInt32 bufferSize,
                                                  ViChar value[]) {
  return getResourceDescriptor(channelName, attributeId, bufferSize, value);
}

ViInt32 Session::getDriverSetup(ViConstString channelName, ViAttr attributeId, ViInt32 bufferSize,
                                ViChar value[]) {
  return getIviWrapper()->getAttributeViString(channelName, attributeId, 0, bufferSize, value, 0);
}

ViInt32 Session::getDriverSetupWithOptions(ViConstString channelName, ViAttr attributeId,
                                           ViInt32 /*optionFlags*/, ViInt32 bufferSize,
                                           ViChar value[]) {
  return getDriverSetup(channelName, attributeId, bufferSize, value);
}

// The session's enabled channels, fully qualified, joined by ",", in channel order.
ViInt32 Session::getEnabledChannels(ViConstString /*channelName*/, ViAttr /*attributeId*/,
                                    ViInt32 bufferSize, ViChar value[]) {
  // As every other string read of the session: a negative size with a buffer is an allocation
  // failure, before anything is asked or written.
  if (bufferSize < 0 && value != nullptr) throw std::bad_array_new_length();
  // The count comes through the session's own ViInt32 read with an empty channel list, so it obeys
  // whatever rule the table holds for the channel count attribute.
  ViInt32 count = 0;
  GetAttributeViInt32("", VEXA_ATTR_CHANNEL_COUNT, &count);
  std::string text;
  // Channel indices run from 1 to count inclusive. With count 3 and only the first and third
  // channels, named A and C, enabled, text ends as "A,C"; a count of 0 or less leaves it empty.
  for (ViInt32 index = 1; index <= count; ++index) {
    const std::string name = channelNameGetter->getChannelName(index);
    ViBoolean enabled = 0;
    GetAttributeViBoolean(name.c_str(), VEXA_ATTR_CHANNEL_ENABLED, &enabled);
    // Only a value of exactly 1 counts as enabled; any other nonzero value is skipped like 0.
    if (enabled != 1) continue;
    // A comma goes only between names, never first or last.
    if (!text.empty()) text += ',';
    text += name;
  }
  // The joined UTF-8 text is turned into multibyte text before the copy, so the bytes copied and
  // the value returned describe the converted string, not text.
  const std::string converted = zusstutf8::utf8ToMbsOrThrow(text.c_str(), 0);
  // A negative bufferSize only gets this far with a null value. It is sign-extended before the
  // unsigned cast, so -1 becomes 2^64-1 rather than 2^32-1, and the copy's result is narrowed back
  // to ViInt32.
  return static_cast<ViInt32>(miivi::copyToUserBuffer(
      converted.c_str(), static_cast<uint64_t>(static_cast<int64_t>(bufferSize)), value));
}

ViInt32 Session::getEnabledChannelsWithOptions(ViConstString channelName, ViAttr attributeId,
                                               ViInt32 /*optionFlags*/, ViInt32 bufferSize,
                                               ViChar value[]) {
  // optionFlags is dropped; the enabled list does not depend on it.
  return getEnabledChannels(channelName, attributeId, bufferSize, value);
}

}  // namespace vexacxp

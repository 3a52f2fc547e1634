// The session's rule for each attribute identifier, per attribute method: constant tables
// generated from api/attributes.api, sorted by identifier. A refusing rule carries the line of
// its own arm in the generated source, which its error names.
#pragma once

#include <cstdint>

namespace vexacxp {
namespace attributerules {

enum class Kind : uint8_t { Dispatch, Forward, NotSupported, NotWritable };
enum class Selector : uint8_t { None, All, Device, First, Master, PinOrChannel, SingleChannel };
enum class Queue : uint8_t { Serial, Parallel };
// FirstTarget: the one target's value; AllEqual: every target must report the same.
enum class Merge : uint8_t { FirstTarget, AllEqual };
enum class Forward : uint8_t {
  None,
  ChannelCount,
  DriverSetup,
  ResourceDescriptor,
  EnabledChannels
};
enum class FirstStep : uint8_t { None, TerminalCheck, MigrateTriggerMaster };

struct Rule {
  uint32_t id;
  Kind kind;
  Selector selector;
  Queue queue;
  Merge merge;
  Forward forward;
  FirstStep step;
  uint32_t line;
};

struct Table {
  const Rule* first;
  const Rule* last;
  uint32_t unknownLine;  // the line of the method's arm for identifiers it does not know
};

extern const char* const kSourceFile;

extern const Table kGetAttributeViInt32;
extern const Table kGetAttributeWithOptionsViInt32;
extern const Table kGetAttributeViInt64;
extern const Table kGetAttributeWithOptionsViInt64;
extern const Table kGetAttributeViReal64;
extern const Table kGetAttributeWithOptionsViReal64;
extern const Table kGetAttributeViBoolean;
extern const Table kGetAttributeWithOptionsViBoolean;
extern const Table kGetAttributeViString;
extern const Table kGetAttributeWithOptionsViString;
extern const Table kAttributeWasSetByUser;
extern const Table kSetAttributeViInt32;
extern const Table kSetAttributeViInt64;
extern const Table kSetAttributeViReal64;
extern const Table kSetAttributeViBoolean;
extern const Table kSetAttributeViString;
extern const Table kResetAttribute;

// The rule of id in table, or null when the method does not know id.
const Rule* find(const Table& table, uint32_t id) noexcept;

// Throws the refusal of id: ERR_INVALID_ATTRIBUTE at the table's unknown arm when rule is null,
// else the rule's not-writable or not-supported code at its own arm. The one usage item
// kUsageTypeAttributeId is the id as "uint32_t" (unknown), as "int32_t" (not writable, inherent
// range) or as "int64_t" decimal text (every other refusal).
[[noreturn]] void refuse(const Table& table, const Rule* rule, uint32_t id);

}  // namespace attributerules
}  // namespace vexacxp

// The key of one attribute entry of a configuration document, the row of an attribute that can be
// exported, and the IVI type codes by which values are typed.
#pragma once

#include <cstdint>
#include <string>

namespace impexp {

struct AttributeKey {
  std::uint32_t id = 0;
  // "" for a session-wide value, else one fully qualified channel name of the session.
  std::string channel;
};

// Same id and the same channel bytes (case-sensitive, untrimmed).
inline bool operator==(const AttributeKey& a, const AttributeKey& b) {
  return a.id == b.id && a.channel == b.channel;
}
inline bool operator!=(const AttributeKey& a, const AttributeKey& b) { return !(a == b); }

// IVI type codes.
enum IviTypeCode : std::int32_t {
  kViInt32 = 1,
  kViInt64 = 2,
  kViReal64 = 4,
  kViString = 5,
  kViAddr = 10,
  kViSession = 11,
  kViBoolean = 13,
};

// Scopes of an exportable attribute.
enum AttributeScope : std::uint32_t { kSessionWide = 0, kPerChannel = 2 };

struct AttributeInformation {
  std::uint32_t attributeId;
  const char* name;  // the attribute's constant name, in constant storage
  std::uint32_t type;
  std::uint32_t scope;
};

}  // namespace impexp

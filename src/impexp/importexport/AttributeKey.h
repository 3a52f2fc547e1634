// The key of one attribute entry of a configuration document, the row of an attribute that can be
// exported, and the IVI type codes by which values are typed.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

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

// A type code and the C++ type that holds its values.
template <class T, std::int32_t Code>
struct CodedType {
  using type = T;
  static constexpr std::int32_t code = Code;
};

template <class... Entries>
struct CodedTypeList {
  // Calls f(entry) with the entry of code; false, calling nothing, for a code of no value type.
  template <class F>
  static bool visit(std::int32_t code, F&& f) {
    return ((code == Entries::code && (f(Entries{}), true)) || ...);
  }
  // The code of the values that T holds (0 for a type of none).
  template <class T>
  static constexpr std::int32_t codeOf =
      ((std::is_same<T, typename Entries::type>::value ? Entries::code : 0) + ...);
};

// The one list from which every code-to-type switch of the library is made.
using ValueTypes =
    CodedTypeList<CodedType<int, kViInt32>, CodedType<long, kViInt64>, CodedType<double, kViReal64>,
                  CodedType<std::string, kViString>, CodedType<void*, kViAddr>,
                  CodedType<unsigned int, kViSession>, CodedType<unsigned short, kViBoolean> >;

// Scopes of an exportable attribute.
enum AttributeScope : std::uint32_t { kSessionWide = 0, kPerChannel = 2 };

struct AttributeInformation {
  std::uint32_t attributeId;
  const char* name;  // the attribute's constant name, in constant storage
  std::uint32_t type;
  std::uint32_t scope;
};

}  // namespace impexp

/*
 * Holds the document schema as constexpr tables of rules and properties that point at one another,
 * and checks a parsed value against them recursively. conformsTo dispatches on the rule type.
 * conformsToObject pairs each member with a property by exact name, checks it, and records which
 * properties were seen, so that required ones can be tested afterwards. Every rule refers only to
 * constants of this file, so checking allocates nothing.
 */
#include "impexp/parser/DocumentSchemaCheck.h"

namespace impexp {
namespace {

constexpr std::size_t kMostProperties = 8;

template <std::size_t N>
constexpr SchemaRule objectOf(const SchemaProperty (&properties)[N]) {
  // Keeps every rule within the fixed-size seen array of conformsToObject. The document rule uses
  // 7 of the 8 slots.
  static_assert(N <= kMostProperties, "a rule holds at most kMostProperties properties");
  return SchemaRule{SchemaRule::kObject, properties, N, nullptr};
}

constexpr SchemaRule arrayOf(const SchemaRule& items) {
  // Stores the address of items, so it may only be given objects that outlive the rule, as the
  // namespace constants here do.
  return SchemaRule{SchemaRule::kArray, nullptr, 0, &items};
}

constexpr SchemaRule kAny{SchemaRule::kAny, nullptr, 0, nullptr};
constexpr SchemaRule kInteger{SchemaRule::kInteger, nullptr, 0, nullptr};
constexpr SchemaRule kString{SchemaRule::kString, nullptr, 0, nullptr};

constexpr SchemaProperty kSessionProperties[] = {
    {"resourceName", &kString, false},
    {"channels", &kString, true},
    {"optionString", &kString, true},
};
constexpr SchemaRule kSession = objectOf(kSessionProperties);

constexpr SchemaProperty kGeneratedByProperties[] = {
    {"name", &kString, true},
    {"version", &kString, true},
};
constexpr SchemaRule kGeneratedBy = objectOf(kGeneratedByProperties);

constexpr SchemaProperty kDeviceProperties[] = {
    {"alias", &kString, false},
    {"modelNumber", &kInteger, true},
};
constexpr SchemaRule kDevice = objectOf(kDeviceProperties);
constexpr SchemaRule kDevices = arrayOf(kDevice);

constexpr SchemaProperty kAttributeProperties[] = {
    {"id", &kInteger, true},
    {"channel", &kString, true},
    {"value", &kAny, true},
};
constexpr SchemaRule kAttribute = objectOf(kAttributeProperties);
constexpr SchemaRule kAttributes = arrayOf(kAttribute);

constexpr SchemaProperty kDocumentProperties[] = {
    {"formatVersion", &kInteger, true},   {"oldestCompatibleFormatVersion", &kInteger, true},
    {"timeStamp", &kString, true},        {"session", &kSession, true},
    {"generatedBy", &kGeneratedBy, true}, {"devices", &kDevices, true},
    {"attributes", &kAttributes, true},
};

// Names are a few bytes long: compared in place, the first byte sorting out most of them.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool conformsToObject(const rapidjson::Value& value, const SchemaRule& rule) {
  if (!value.IsObject()) return false;
  // seen is indexed by property position in the rule, starting all false.
  bool seen[kMostProperties] = {};
  for (const auto& member : value.GetObject()) {
    const std::string_view name(member.name.GetString(), member.name.GetStringLength());
    for (std::size_t i = 0; i < rule.propertyCount; ++i) {
      const std::string_view property = rule.properties[i].name;
      // Members that match no property are skipped unchecked, so extra members do not make a
      // document fail.
      if (!sameName(property, name)) continue;
      // A repeated member is checked each time it appears; any failing copy fails the object.
      if (!conformsTo(member.value, *rule.properties[i].rule)) return false;
      seen[i] = true;
      // Property names within one rule are distinct, so the first match is the only one.
      break;
    }
  }
  for (std::size_t i = 0; i < rule.propertyCount; ++i)
    if (rule.properties[i].required && !seen[i]) return false;
  return true;
}

}  // namespace

const SchemaRule kDocumentSchemaRule = objectOf(kDocumentProperties);

bool conformsTo(const rapidjson::Value& value, const SchemaRule& rule) {
  switch (rule.type) {
    case SchemaRule::kAny: return true;
    // rapidjson marks numbers written with a fraction or exponent as doubles, so 3 passes and 3.0
    // or 3e0 fails.
    case SchemaRule::kInteger: return value.IsNumber() && !value.IsDouble();
    case SchemaRule::kString: return value.IsString();
    case SchemaRule::kObject: return conformsToObject(value, rule);
    case SchemaRule::kArray:
      if (!value.IsArray()) return false;
      for (const rapidjson::Value& item : value.GetArray())
        if (!conformsTo(item, *rule.items)) return false;
      return true;
  }
  // Reached only for a type value outside the enumeration.
  return false;
}

}  // namespace impexp

// The whole-document schema as a table compiled into the library, and a check of a parsed
// document against it that needs no schema document and no validator: it answers exactly as
// the validator does whether a document conforms, walking only the values that the schema
// describes. The string parser uses it when its schema text is this schema; a document that
// does not conform goes to the validator, which names the violation.
#pragma once

#include <cstddef>
#include <string_view>

#include "rapidjson/document.h"

namespace impexp {

struct SchemaProperty;

// One schema: its type ("integer" takes numbers that were written without fraction or exponent,
// as the validator does) and, for an object, its properties, for an array, its items.
struct SchemaRule {
  enum Type { kAny, kInteger, kString, kObject, kArray };
  Type type;
  const SchemaProperty* properties;
  std::size_t propertyCount;
  const SchemaRule* items;
};

struct SchemaProperty {
  std::string_view name;
  const SchemaRule* rule;
  bool required;
};

// The rule of the schema text that composeSchemaText gives for the attributes entity.
extern const SchemaRule kDocumentSchemaRule;

// Whether value conforms to rule. Members are matched by their exact bytes, every member of an
// object is checked (a repeated one too), and values the rule does not describe are not visited.
bool conformsTo(const rapidjson::Value& value, const SchemaRule& rule);

}  // namespace impexp

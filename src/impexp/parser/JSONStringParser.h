// The whole-document schema, composed from the header schema and each entity's schema, and the
// parse and validation of a document text against it.
#pragma once

#include <boost/noncopyable.hpp>
#include <memory>
#include <string>

#include "impexp/importexport/ExportableAttributeInformation.h"
#include "rapidjson/document.h"

namespace impexp {

// A document that has passed the whole-document schema; copies share it.
using ParsedDocument = std::shared_ptr<const rapidjson::Document>;

// Deeper nesting than this is refused as not JSON, so that neither the parse nor the validation
// recurses without bound.
constexpr int kMaximumNestingDepth = 256;

class SchemaGeneratorInterface {
 public:
  virtual ~SchemaGeneratorInterface() = default;
  virtual void addEntity(const std::string& name, const std::string& entitySchemaText,
                         bool required) = 0;
  virtual std::string text() = 0;
};

class JSONSchemaGenerator : public SchemaGeneratorInterface, private boost::noncopyable {
 public:
  JSONSchemaGenerator();  // starts from the header schema
  // Appends the entity's schema to "properties" and, when required, its name to "required".
  void addEntity(const std::string& name, const std::string& entitySchemaText,
                 bool required) override;
  // The schema as compact JSON.
  std::string text() override;

 private:
  std::shared_ptr<rapidjson::Document> document;
};

// The whole-document schema text: the header schema with the "attributes" entity added.
std::string composeSchemaText(ExportableAttributeInformation& information);

class JSONStringParserInterface {
 public:
  virtual ~JSONStringParserInterface() = default;
  virtual ParsedDocument parse(const char* text) = 0;
};

class JSONStringParser : public JSONStringParserInterface {
 public:
  explicit JSONStringParser(const std::string& schemaText) : schemaText(schemaText) {}
  // Strict JSON up to the first NUL byte, validated; raises errors::corruptedFormat for text that
  // is not one JSON value (or nests deeper than kMaximumNestingDepth) and errors::invalidSchema
  // with the violated rule, the keyword and the value's path for a schema violation.
  ParsedDocument parse(const char* text) override;

 private:
  // Raises errors::invalidSchema with the validator's texts unless document conforms.
  void validate(const rapidjson::Document& document) const;

  std::string schemaText;
};

}  // namespace impexp

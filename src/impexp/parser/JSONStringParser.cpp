#include "impexp/parser/JSONStringParser.h"

#include <cstring>

#include "impexp/importexport/AttributeConfigurationEntityFactory.h"
#include "impexp/importexport/errors.h"
#include "impexp/importexport/schemas.h"
#include "impexp/parser/DocumentSchemaCheck.h"
#include "rapidjson/pointer.h"
#include "rapidjson/schema.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace impexp {
namespace {

const zuerr::SourceLocation kNullText = {"impexp/parser/JSONStringParser", 54, VEXA_COMPONENT,
                                         "zumxl::kErrorNULLPtr"};
const zuerr::SourceLocation kNotJson = {"impexp/parser/JSONStringParser", 78, VEXA_COMPONENT,
                                        "errors::corruptedFormat"};
const zuerr::SourceLocation kSchemaViolation = {"impexp/parser/JSONStringParser", 104,
                                                VEXA_COMPONENT, "errors::invalidSchema"};

// Whether the brackets and braces of text, outside its strings, nest deeper than the limit. For a
// text that is JSON this is its exact depth; any other text is refused by the parse anyway.
bool nestsTooDeep(const char* text) {
  int depth = 0;
  const char* p = text;
  for (;;) {
    p += std::strcspn(p, "\"[]{}");
    switch (*p++) {
      case '\0': return false;
      case '[':
      case '{':
        if (++depth > kMaximumNestingDepth) return true;
        break;
      case ']':
      case '}': --depth; break;
      default:  // a string: up to its closing quote, escapes skipped
        for (;;) {
          p += std::strcspn(p, "\"\\");
          if (*p == '\0') return false;
          if (*p++ == '"') break;
          if (*p++ == '\0') return false;
        }
    }
  }
}

std::string uriFragment(const rapidjson::Pointer& pointer) {
  rapidjson::StringBuffer buffer;
  pointer.StringifyUriFragment(buffer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

JSONSchemaGenerator::JSONSchemaGenerator() : document(std::make_shared<rapidjson::Document>()) {
  document->Parse(kHeaderSchemaText);
}

void JSONSchemaGenerator::addEntity(const std::string& name, const std::string& entitySchemaText,
                                    bool required) {
  rapidjson::Document::AllocatorType& allocator = document->GetAllocator();
  rapidjson::Document entity(&allocator);
  entity.Parse(entitySchemaText.c_str());
  rapidjson::Value key(name.c_str(), allocator);
  (*document)["properties"].AddMember(key, entity.Move(), allocator);
  if (required) {
    rapidjson::Value item(name.c_str(), allocator);
    (*document)["required"].PushBack(item, allocator);
  }
}

std::string JSONSchemaGenerator::text() {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document->Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::string composeSchemaText(ExportableAttributeInformation& information) {
  AttributeConfigurationEntityFactory entities(information, false);
  JSONSchemaGenerator generator;
  generator.addEntity(entities.getEntityName(), entities.getEntitySchema(), true);
  return generator.text();
}

ParsedDocument JSONStringParser::parse(const char* text) {
  if (text == nullptr) raiseWithComment(kErrNullPointer, kNullText, kInvalidJsonComment);
  if (nestsTooDeep(text)) raiseWithComment(errors::corruptedFormat, kNotJson, kInvalidJsonComment);

  std::shared_ptr<rapidjson::Document> document = std::make_shared<rapidjson::Document>();
  document->Parse<rapidjson::kParseIterativeFlag>(text);
  if (document->HasParseError())
    raiseWithComment(errors::corruptedFormat, kNotJson, kInvalidJsonComment);

  // The compiled check answers as the validator would; only a document that it refuses, or a
  // schema it does not hold, needs the schema document and the validator, which name the
  // violation.
  if (schemaText == kDocumentSchemaText && conformsTo(*document, kDocumentSchemaRule))
    return document;
  validate(*document);
  return document;
}

void JSONStringParser::validate(const rapidjson::Document& document) const {
  rapidjson::Document schemaJson;
  schemaJson.Parse(schemaText.c_str());
  const rapidjson::SchemaDocument schema(schemaJson);
  rapidjson::SchemaValidator validator(schema);
  if (document.Accept(validator)) return;
  const std::string rule = uriFragment(validator.GetInvalidSchemaPointer());
  const std::string keyword = validator.GetInvalidSchemaKeyword();
  const std::string path = uriFragment(validator.GetInvalidDocumentPointer());
  raise(errors::invalidSchema, kSchemaViolation, [&](zuerr::OrderedDataWriter& writer) {
    writer.addUsage("impexp_kUsageTypeSchemaRuleViolation", rule.c_str())
        .addUsage("impexp_kUsageTypeSchemaViolationType", keyword.c_str())
        .addUsage("impexp_kUsageTypeSchemaErrorPath", path.c_str());
  });
}

}  // namespace impexp

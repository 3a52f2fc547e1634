/*
 * Turns document text into a shared rapidjson document and checks it against a JSON schema, and
 * builds that schema from the header schema plus entity schemas. JSONStringParser::parse first
 * reads the text with a depth-limited builder that does not recurse, raising corruptedFormat when
 * the text is not one JSON value, and then validates it. When the parser holds the document schema
 * text, a compiled check is tried first. Only when that check refuses, or for any other schema
 * text, validate builds a rapidjson SchemaValidator and raises invalidSchema with the violated
 * rule, keyword and path. JSONSchemaGenerator grows one document: each addEntity edits the header
 * schema's "properties" and "required" in place, and text serializes the result.
 */
#include "impexp/parser/JSONStringParser.h"

#include <cstdint>

#include "impexp/importexport/AttributeConfigurationEntityFactory.h"
#include "impexp/importexport/errors.h"
#include "impexp/importexport/schemas.h"
#include "impexp/parser/DocumentSchemaCheck.h"
#include "rapidjson/pointer.h"
#include "rapidjson/reader.h"
#include "rapidjson/schema.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace impexp {
namespace {

// Each location pairs this file with the error name that the matching raise reports.
const zuerr::SourceLocation kNullText = {"impexp/parser/JSONStringParser", 54, VEXA_COMPONENT,
                                         "zumxl::kErrorNULLPtr"};
const zuerr::SourceLocation kNotJson = {"impexp/parser/JSONStringParser", 78, VEXA_COMPONENT,
                                        "errors::corruptedFormat"};
const zuerr::SourceLocation kSchemaViolation = {"impexp/parser/JSONStringParser", 104,
                                                VEXA_COMPONENT, "errors::invalidSchema"};

// Passes a parse on to the document and ends it, as a parse error, at a container that would nest
// deeper than kMaximumNestingDepth.
class DepthLimitedBuilder {
 public:
  // depth counts the containers open at the moment; the Reader calls the handlers in document
  // order, so it rises and falls with nesting.
  explicit DepthLimitedBuilder(rapidjson::Document& document) : document(document) {}
  bool Null() { return document.Null(); }
  bool Bool(bool b) { return document.Bool(b); }
  bool Int(int i) { return document.Int(i); }
  bool Uint(unsigned u) { return document.Uint(u); }
  bool Int64(std::int64_t i) { return document.Int64(i); }
  bool Uint64(std::uint64_t u) { return document.Uint64(u); }
  bool Double(double d) { return document.Double(d); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
    return document.RawNumber(text, length, copy);
  }
  bool String(const char* text, rapidjson::SizeType length, bool copy) {
    return document.String(text, length, copy);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) {
    return document.Key(text, length, copy);
  }
  // The increment comes before the test, so a container at depth kMaximumNestingDepth is accepted
  // and the next one refused; returning false stops the Reader with an error, which parseInto
  // reports as not JSON.
  bool StartObject() { return ++depth <= kMaximumNestingDepth && document.StartObject(); }
  // The Reader calls the End handlers only for containers whose Start succeeded, so depth returns
  // to zero after a complete value.
  bool EndObject(rapidjson::SizeType members) {
    --depth;
    return document.EndObject(members);
  }
  bool StartArray() { return ++depth <= kMaximumNestingDepth && document.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) {
    --depth;
    return document.EndArray(elements);
  }

 private:
  rapidjson::Document& document;
  int depth = 0;
};

// Strict JSON up to the first NUL, parsed without recursion and no deeper than the limit; false
// when the text is not one such value.
bool parseInto(rapidjson::Document& document, const char* text) {
  // Populate keeps only whether the generator returned true, so the parse outcome is carried out
  // through this flag.
  bool parsed = false;
  auto generator = [text, &parsed](rapidjson::Document& target) {
    rapidjson::Reader reader;
    rapidjson::StringStream stream(text);
    DepthLimitedBuilder builder(target);
    // The iterative flag makes the Reader use its own stack instead of recursion; no
    // relaxed-syntax flags are given, and the StringStream ends at the first NUL.
    parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(stream, builder).IsError();
    return parsed;
  };
  document.Populate(generator);
  return parsed;
}

// Renders a JSON pointer in URI fragment form, starting with #, for the error report.
std::string uriFragment(const rapidjson::Pointer& pointer) {
  rapidjson::StringBuffer buffer;
  pointer.StringifyUriFragment(buffer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

// addEntity relies on the header schema having a "properties" object and a "required" array.
JSONSchemaGenerator::JSONSchemaGenerator() : document(std::make_shared<rapidjson::Document>()) {
  document->Parse(kHeaderSchemaText);
}

void JSONSchemaGenerator::addEntity(const std::string& name, const std::string& entitySchemaText,
                                    bool required) {
  rapidjson::Document::AllocatorType& allocator = document->GetAllocator();
  // The entity is parsed with the schema document's allocator, so the value moved into
  // "properties" keeps its strings valid inside that document.
  rapidjson::Document entity(&allocator);
  entity.Parse(entitySchemaText.c_str());
  // The key is copied into the allocator, so name need not outlive the call.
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

// Builds a schema with the attributes entity as its only added, required entity.
std::string composeSchemaText(ExportableAttributeInformation& information) {
  AttributeConfigurationEntityFactory entities(information, false);
  JSONSchemaGenerator generator;
  generator.addEntity(entities.getEntityName(), entities.getEntitySchema(), true);
  return generator.text();
}

ParsedDocument JSONStringParser::parse(const char* text) {
  // A null text is refused before any document is created.
  if (text == nullptr) raiseWithComment(kErrNullPointer, kNullText, kInvalidJsonComment);
  std::shared_ptr<rapidjson::Document> document = std::make_shared<rapidjson::Document>();
  if (!parseInto(*document, text))
    raiseWithComment(errors::corruptedFormat, kNotJson, kInvalidJsonComment);

  // The compiled check answers as the validator would; only a document that it refuses, or a
  // schema it does not hold, needs the schema document and the validator, which name the
  // violation.
  if (schemaText == kDocumentSchemaText && conformsTo(*document, kDocumentSchemaRule))
    return document;
  // Reached also when the compiled check refuses, so the error carries the validator's description
  // of the violation.
  validate(*document);
  return document;
}

void JSONStringParser::validate(const rapidjson::Document& document) const {
  // The schema text is parsed again on each call, so any schemaText the parser was built with can
  // be validated against.
  rapidjson::Document schemaJson;
  schemaJson.Parse(schemaText.c_str());
  const rapidjson::SchemaDocument schema(schemaJson);
  rapidjson::SchemaValidator validator(schema);
  // Accept drives the whole document through the validator; true means it conforms.
  if (document.Accept(validator)) return;
  // Read after a failed Accept, these give the schema rule, keyword and document location the
  // validator reports.
  const std::string rule = uriFragment(validator.GetInvalidSchemaPointer());
  const std::string keyword = validator.GetInvalidSchemaKeyword();
  const std::string path = uriFragment(validator.GetInvalidDocumentPointer());
  // The three usages are added in the order rule, keyword, path, and the lambda captures the
  // strings by reference while raise runs.
  raise(errors::invalidSchema, kSchemaViolation, [&](zuerr::OrderedDataWriter& writer) {
    writer.addUsage("impexp_kUsageTypeSchemaRuleViolation", rule.c_str())
        .addUsage("impexp_kUsageTypeSchemaViolationType", keyword.c_str())
        .addUsage("impexp_kUsageTypeSchemaErrorPath", path.c_str());
  });
}

}  // namespace impexp

// The schema texts of a configuration document, written once: the header's properties and required
// names and the "attributes" entity, as literal pieces that the plug-in's start-up also composes
// into the whole document's schema.
#pragma once

#define IMPEXP_HEADER_SCHEMA_PROPERTIES                                           \
  R"("formatVersion":{"type":"integer"},)"                                        \
  R"("oldestCompatibleFormatVersion":{"type":"integer"},)"                        \
  R"("timeStamp":{"type":"string"},)"                                             \
  R"("session":{"type":"object","properties":{"resourceName":{"type":"string"},)" \
  R"("channels":{"type":"string"},"optionString":{"type":"string"}},)"            \
  R"("required":["channels","optionString"]},)"                                   \
  R"("generatedBy":{"type":"object","properties":{"name":{"type":"string"},)"     \
  R"("version":{"type":"string"}},"required":["name","version"]},)"               \
  R"("devices":{"type":"array","items":{"type":"object","properties":{)"          \
  R"("alias":{"type":"string"},"modelNumber":{"type":"integer"}},)"               \
  R"("required":["modelNumber"]}})"

#define IMPEXP_HEADER_SCHEMA_REQUIRED                                                       \
  R"("formatVersion","oldestCompatibleFormatVersion","timeStamp","session","generatedBy",)" \
  R"("devices")"

#define IMPEXP_ATTRIBUTES_SCHEMA                                        \
  R"({"type":"array","items":{"type":"object","properties":{)"          \
  R"("id":{"type":"integer"},"channel":{"type":"string"},"value":{}},)" \
  R"("required":["id","channel","value"]}})"

namespace impexp {

extern const char* const kHeaderSchemaText;
extern const char* const kAttributesSchemaText;
// The whole document's schema: the header's with the "attributes" entity added, as
// composeSchemaText writes it.
extern const char* const kDocumentSchemaText;

}  // namespace impexp

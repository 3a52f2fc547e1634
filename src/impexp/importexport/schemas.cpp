/*
 * Builds the three schema texts at compile time by joining adjacent string literals from the
 * header's macros. The document schema is the header schema with "attributes" added as a property
 * and as a required name.
 */
#include "impexp/importexport/schemas.h"

namespace impexp {

const char* const kHeaderSchemaText =
    R"({"type":"object","properties":{)" IMPEXP_HEADER_SCHEMA_PROPERTIES
    R"(},"required":[)" IMPEXP_HEADER_SCHEMA_REQUIRED "]}";

const char* const kAttributesSchemaText = IMPEXP_ATTRIBUTES_SCHEMA;

const char* const kDocumentSchemaText =
    R"({"type":"object","properties":{)" IMPEXP_HEADER_SCHEMA_PROPERTIES
    R"(,"attributes":)" IMPEXP_ATTRIBUTES_SCHEMA R"(},"required":[)" IMPEXP_HEADER_SCHEMA_REQUIRED
    R"(,"attributes"]})";

}  // namespace impexp

#include "impexp/importexport/schemas.h"

namespace impexp {

const char* const kHeaderSchemaText =
    R"({"type":"object","properties":{)" IMPEXP_HEADER_SCHEMA_PROPERTIES
    R"(},"required":[)" IMPEXP_HEADER_SCHEMA_REQUIRED "]}";

const char* const kAttributesSchemaText = IMPEXP_ATTRIBUTES_SCHEMA;

}  // namespace impexp

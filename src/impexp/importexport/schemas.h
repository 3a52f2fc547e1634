// The two fixed schema texts of a configuration document: the header and the "attributes" entity.
#pragma once

namespace impexp {

extern const char* const kHeaderSchemaText;
extern const char* const kAttributesSchemaText;

}  // namespace impexp

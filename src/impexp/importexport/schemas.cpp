#include "impexp/importexport/schemas.h"

namespace impexp {

const char* const kHeaderSchemaText =
    R"({"type":"object","properties":{)"
    R"("formatVersion":{"type":"integer"},)"
    R"("oldestCompatibleFormatVersion":{"type":"integer"},)"
    R"("timeStamp":{"type":"string"},)"
    R"("session":{"type":"object","properties":{"resourceName":{"type":"string"},)"
    R"("channels":{"type":"string"},"optionString":{"type":"string"}},)"
    R"("required":["channels","optionString"]},)"
    R"("generatedBy":{"type":"object","properties":{"name":{"type":"string"},)"
    R"("version":{"type":"string"}},"required":["name","version"]},)"
    R"("devices":{"type":"array","items":{"type":"object","properties":{)"
    R"("alias":{"type":"string"},"modelNumber":{"type":"integer"}},"required":["modelNumber"]}}},)"
    R"("required":["formatVersion","oldestCompatibleFormatVersion","timeStamp","session",)"
    R"("generatedBy","devices"]})";

const char* const kAttributesSchemaText =
    R"({"type":"array","items":{"type":"object","properties":{)"
    R"("id":{"type":"integer"},"channel":{"type":"string"},"value":{}},)"
    R"("required":["id","channel","value"]}})";

}  // namespace impexp

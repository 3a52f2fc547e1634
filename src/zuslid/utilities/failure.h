// Recording a failure of the DriverSetup code in a status: the code with its source location,
// the translator stamp "mxlator_vexa" and at most one item. Shared by the DriverSetup units.
#pragma once

#include <cstdint>

#include "foundation/Status.h"

namespace zuslid {
namespace failure {

enum class Item { none, usage, elaboration };

// Sets code with location (code precedence applies); when the code changed, stamps the status and
// adds the item: a string usage item {key, text} or an elaboration item naming key.
void set(zuerr::Status& status, std::int32_t code, const zuerr::SourceLocation& location,
         Item item = Item::none, const char* key = nullptr, const char* text = nullptr);

// The same on a fresh status, thrown as zuerr::Exception.
[[noreturn]] void raise(std::int32_t code, const zuerr::SourceLocation& location,
                        Item item = Item::none, const char* key = nullptr,
                        const char* text = nullptr);

// Throws status as zuerr::Exception, unchanged; the status is left without payload.
[[noreturn]] void raise(zuerr::Status& status);

}  // namespace failure
}  // namespace zuslid

/*
 * Adds usage items whose value is a number to an ordered-data writer. Each item is one JSON object
 * with "type", "usage", "value" and "value_type" fields. The number is written in decimal, and
 * value_type names its C type.
 */
#include "cxp/utilities/usageItems.h"

#include <cstdio>

namespace cxp {
namespace {

zuerr::OrderedDataWriter& addTyped(zuerr::OrderedDataWriter& writer, const char* key,
                                   const char* value, const char* type) noexcept {
  // Each jsonz call returns the next cursor, which is passed on. writer.cursor is updated only
  // once the object is closed.
  char* c = jsonz_beginObject(writer.cursor, nullptr, writer.grower);
  c = jsonz_addString(c, "type", "usage", writer.grower);
  c = jsonz_addString(c, "usage", key, writer.grower);
  c = jsonz_addString(c, "value", value, writer.grower);
  c = jsonz_addString(c, "value_type", type, writer.grower);
  writer.cursor = jsonz_endObject(c);
  return writer;
}

}  // namespace

zuerr::OrderedDataWriter& addInt32Usage(zuerr::OrderedDataWriter& writer, const char* key,
                                        int32_t value) noexcept {
  char text[16];
  // 16 bytes hold the longest int32_t text, "-2147483648", and its NUL.
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return addTyped(writer, key, text, "int32_t");
}

zuerr::OrderedDataWriter& addUInt32Usage(zuerr::OrderedDataWriter& writer, const char* key,
                                         uint32_t value) noexcept {
  char text[16];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
  return addTyped(writer, key, text, "uint32_t");
}

}  // namespace cxp

#include "foundation/OrderedDataWriter.h"

#include <cstring>

#include "foundation/format.h"

namespace zuerr {

OrderedDataWriter& OrderedDataWriter::addUsage(const char* key, uint64_t value) noexcept {
  char text[100];
  formatUnsigned64(text, sizeof text, value);
  char* c = jsonz_beginObject(cursor, nullptr, grower);
  c = jsonz_addString(c, "type", "usage", grower);
  c = jsonz_addString(c, "usage", key, grower);
  c = jsonz_addString(c, "value", text, grower);
  c = jsonz_addString(c, "value_type", "uint64_t", grower);
  cursor = jsonz_endObject(c);
  return *this;
}

OrderedDataWriter& OrderedDataWriter::addUsage(const char* key, const char* value) noexcept {
  char* c = jsonz_beginObject(cursor, nullptr, grower);
  c = jsonz_addString(c, "type", "usage", grower);
  c = jsonz_addString(c, "usage", key, grower);
  c = jsonz_addString(c, "value", value, grower);
  c = jsonz_addString(c, "value_type", "string", grower);
  cursor = jsonz_endObject(c);
  return *this;
}

OrderedDataWriter& OrderedDataWriter::addElaboration(const char* key) noexcept {
  char* c = jsonz_beginObject(cursor, nullptr, grower);
  c = jsonz_addString(c, "type", "elaboration", grower);
  c = jsonz_addString(c, "usage", key, grower);
  cursor = jsonz_endObject(c);
  return *this;
}

OrderedDataWriter& OrderedDataWriter::addComment(const char* text) noexcept {
  char* c = jsonz_beginObject(cursor, nullptr, grower);
  c = jsonz_addString(c, "type", "comment", grower);
  c = jsonz_addString(c, "comment", text, grower);
  cursor = jsonz_endObject(c);
  return *this;
}

OrderedDataWriter writeDefaultTranslatorInfo(OrderedDataWriter writer) noexcept {
  char* c = jsonz_addString(writer.cursor, "is_debug", "0", writer.grower);
  writer.cursor = jsonz_addInt(c, "version", 1, writer.grower);
  return writer;
}

namespace {

// Writes the translator information and an empty "ordered_data" at the cursor inside
// "translator_info"; the writer ends at the array's closing bracket.
OrderedDataWriter writeInfoAndOrderedData(OrderedDataWriter writer,
                                          TranslatorInfoWriter writeInfo) noexcept {
  if (!writer.cursor) return writer;
  writer = writeInfo(writer);
  writer.cursor = jsonz_beginArray(writer.cursor, "ordered_data", writer.grower);
  return writer;
}

}  // namespace

OrderedDataWriter openOrderedData(const char* translator, Status& status,
                                  TranslatorInfoWriter writeInfo) noexcept {
  OrderedDataWriter writer{nullptr, status.grower()};
  char* top = status.jsonAppendPoint(2);
  if (!top || !translator) return writer;

  const char* stamp = jsonz_findMember(status.json, "translator");
  if (stamp) {
    size_t length = 0;
    const char* name = jsonz_getString(stamp, nullptr, &length);
    if (!name || length != std::strlen(translator) || std::memcmp(name, translator, length) != 0)
      return writer;  // stamped for another translator
    char* info = jsonz_findMember(status.json, "translator_info");
    if (info) {
      if (char* ordered = jsonz_findMember(info, "ordered_data")) {
        writer.cursor = jsonz_containerEnd(ordered);
        return writer;
      }
      if (*info != '{') return writer;
      writer.cursor = info;  // insert at the beginning of the existing object
      return writeInfoAndOrderedData(writer, writeInfo);
    }
  } else {
    top = jsonz_addString(top, "translator", translator, writer.grower);
  }
  writer.cursor = jsonz_beginObject(top, "translator_info", writer.grower);
  return writeInfoAndOrderedData(writer, writeInfo);
}

OrderedDataWriter openOrderedData(const char* translator, Status& status) noexcept {
  return openOrderedData(translator, status, &writeDefaultTranslatorInfo);
}

}  // namespace zuerr

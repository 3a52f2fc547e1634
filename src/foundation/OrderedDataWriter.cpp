/*
 * Builds the translator stamp and the "ordered_data" array inside a status payload, then appends
 * items to it. openOrderedData finds or creates the stamp, the "translator_info" object and the
 * array, and returns an OrderedDataWriter whose cursor sits at the array's closing bracket. Each
 * add method writes one object there through jsonz and stores the cursor jsonz returns, so calls
 * chain and items keep their call order. The grower copied from the status lets jsonz enlarge the
 * buffer in the middle of a write, moving the cursor with it.
 */
#include "foundation/OrderedDataWriter.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/format.h"

namespace zuerr {

OrderedDataWriter& OrderedDataWriter::addUsage(const char* key, uint64_t value) noexcept {
  // The 64-bit value is stored as quoted decimal text rather than as a JSON number.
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

namespace {

// {"type":"usage","usage":key,"value":<written by writeValue>,"value_type":type}
template <class WriteValue>
char* usageItem(char* cursor, jsonz_Grower grower, const char* key, const char* type,
                WriteValue writeValue) noexcept {
  char* c = jsonz_beginObject(cursor, nullptr, grower);
  c = jsonz_addString(c, "type", "usage", grower);
  c = jsonz_addString(c, "usage", key, grower);
  c = writeValue(c);
  c = jsonz_addString(c, "value_type", type, grower);
  return jsonz_endObject(c);
}

// {"type": type} and, when member is not null, "member": text.
char* plainItem(char* cursor, jsonz_Grower grower, const char* type, const char* member,
                const char* text) noexcept {
  char* c = jsonz_beginObject(cursor, nullptr, grower);
  c = jsonz_addString(c, "type", type, grower);
  if (member) c = jsonz_addString(c, member, text, grower);
  return jsonz_endObject(c);
}

}  // namespace

OrderedDataWriter& OrderedDataWriter::addUsage(const char* key, int32_t value) noexcept {
  // The lambda writes the "value" member as a JSON number between "usage" and "value_type".
  const jsonz_Grower g = grower;
  cursor = usageItem(cursor, g, key, "int32_t",
                     [&](char* c) { return jsonz_addInt(c, "value", value, g); });
  return *this;
}

OrderedDataWriter& OrderedDataWriter::addUsage(const char* key, uint32_t value) noexcept {
  const jsonz_Grower g = grower;
  cursor = usageItem(cursor, g, key, "uint32_t",
                     [&](char* c) { return jsonz_addUInt(c, "value", value, g); });
  return *this;
}

OrderedDataWriter& OrderedDataWriter::addUsage(const char* key, uint16_t value) noexcept {
  const jsonz_Grower g = grower;
  // 16-bit values are tagged "uint32_t", the same value_type as 32-bit unsigned values.
  cursor = usageItem(cursor, g, key, "uint32_t",
                     [&](char* c) { return jsonz_addUInt16(c, "value", value, g); });
  return *this;
}

OrderedDataWriter& OrderedDataWriter::addUsage(const char* key, int64_t value) noexcept {
  // The value becomes quoted decimal text, so -5 is written as "-5".
  char text[100];
  formatSigned64(text, sizeof text, value);
  const jsonz_Grower g = grower;
  cursor = usageItem(cursor, g, key, "int64_t",
                     [&](char* c) { return jsonz_addString(c, "value", text, g); });
  return *this;
}

OrderedDataWriter& OrderedDataWriter::addUsage(const char* key, double value) noexcept {
  char text[100];
  // Anything below -max or above max is an infinity and gets a fixed word, as NaN does; other
  // values use engineering notation with precision 6, so 12345.678 gives "12.345678e3". The
  // value_type is "float" even though the value is a double.
  const double largest = std::numeric_limits<double>::max();
  if (std::isnan(value))
    std::strcpy(text, "NaN");
  else if (value < -largest)
    std::strcpy(text, "-Infinity");
  else if (value > largest)
    std::strcpy(text, "Infinity");
  else
    formatEngineering(text, sizeof text, 6, value);
  const jsonz_Grower g = grower;
  cursor = usageItem(cursor, g, key, "float",
                     [&](char* c) { return jsonz_addString(c, "value", text, g); });
  return *this;
}

OrderedDataWriter& OrderedDataWriter::addEmpty() noexcept {
  // A null member leaves the object holding only its type.
  cursor = plainItem(cursor, grower, "empty", nullptr, nullptr);
  return *this;
}

OrderedDataWriter& OrderedDataWriter::addElaboration(const char* key) noexcept {
  cursor = plainItem(cursor, grower, "elaboration", "usage", key);
  return *this;
}

OrderedDataWriter& OrderedDataWriter::addComment(const char* text) noexcept {
  cursor = plainItem(cursor, grower, "comment", "comment", text);
  return *this;
}

// The writer goes in and out by value; the cursor after "version" is handed back so the caller can
// open the array there.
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
  // A null cursor, for example when the "translator_info" object could not be begun, skips both
  // the info and the array.
  if (!writer.cursor) return writer;
  writer = writeInfo(writer);
  // The cursor ends inside the new empty array, which is where items go.
  writer.cursor = jsonz_beginArray(writer.cursor, "ordered_data", writer.grower);
  return writer;
}

}  // namespace

OrderedDataWriter openOrderedData(const char* translator, Status& status,
                                  TranslatorInfoWriter writeInfo) noexcept {
  // The writer starts with a null cursor, so every early return hands back a writer that adds
  // nothing.
  OrderedDataWriter writer{nullptr, status.grower()};
  // This creates {} when the status has no payload and gives the top-level closing bracket; a null
  // result means there is no buffer.
  char* top = status.jsonAppendPoint(2);
  if (!top || !translator) return writer;

  // An existing stamp must name the same translator exactly; both length and bytes are compared,
  // so a prefix does not match.
  const char* stamp = jsonz_findMember(status.json, "translator");
  if (stamp) {
    size_t length = 0;
    const char* name = jsonz_getString(stamp, nullptr, &length);
    if (!name || length != std::strlen(translator) || std::memcmp(name, translator, length) != 0)
      return writer;  // stamped for another translator
    char* info = jsonz_findMember(status.json, "translator_info");
    if (info) {
      // On reopening, the cursor goes to the end of the existing array, so new items follow the
      // items already there.
      if (char* ordered = jsonz_findMember(info, "ordered_data")) {
        writer.cursor = jsonz_containerEnd(ordered);
        return writer;
      }
      // A "translator_info" that is not an object is left untouched, and the writer stays null.
      if (*info != '{') return writer;
      writer.cursor = info;  // insert at the beginning of the existing object
      return writeInfoAndOrderedData(writer, writeInfo);
    }
  } else {
    top = jsonz_addString(top, "translator", translator, writer.grower);
  }
  // This is reached after a fresh stamp, and also for a matching stamp that has no
  // "translator_info"; top is still the top-level end from jsonAppendPoint.
  writer.cursor = jsonz_beginObject(top, "translator_info", writer.grower);
  return writeInfoAndOrderedData(writer, writeInfo);
}

OrderedDataWriter openOrderedData(const char* translator, Status& status) noexcept {
  // The default info adds "is_debug" and "version" ahead of the array.
  return openOrderedData(translator, status, &writeDefaultTranslatorInfo);
}

}  // namespace zuerr

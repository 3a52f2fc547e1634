/*
 * Implements the typed writer calls on RapidJSON, the UTC time stamp and the rendering of a whole
 * configuration document. Each named write emits a key and then its value, so it belongs inside an
 * object. The array writers emit a bracketed array without a key, so inside an object a writeKey
 * must come first. render opens the top object, writes the header, session, generatedBy and
 * devices members, and lets each entity add its members in list order. It then closes the object
 * and copies out the buffer.
 */
#include "impexp/importexport/WriterHelper.h"

#include <time.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <cstring>
#include <stdexcept>

#include "impexp/importexport/errors.h"

namespace impexp {
namespace {

// Texts are written up to their first NUL; the C library finds it faster than the writer would.
rapidjson::SizeType lengthOf(const char* text) {
  return static_cast<rapidjson::SizeType>(std::strlen(text));
}

}  // namespace

void WriterHelper::writeInt32(const char* name, const std::int32_t& value) {
  writer->Key(name, lengthOf(name));
  writer->Int(value);
}

void WriterHelper::writeInt64(const char* name, const std::int64_t& value) {
  writer->Key(name, lengthOf(name));
  writer->Int64(value);
}

void WriterHelper::writeUInt32(const char* name, const std::uint32_t& value) {
  writer->Key(name, lengthOf(name));
  writer->Uint(value);
}

void WriterHelper::writeDouble(const char* name, const double& value) {
  writer->Key(name, lengthOf(name));
  writer->Double(value);
}

void WriterHelper::writeString(const char* name, const std::string& value) {
  writer->Key(name, lengthOf(name));
  // The length comes from c_str, not size(): a 4-byte value a, b, NUL, c is written as the
  // 2-character text ab.
  writer->String(value.c_str(), lengthOf(value.c_str()));
}

void WriterHelper::writeBoolean(const char* name, const std::uint16_t& value) {
  writer->Key(name, lengthOf(name));
  // Any nonzero value is true: 2 writes true and 0 writes false.
  writer->Bool(value != 0);
}

void WriterHelper::writeInt32Array(const std::vector<std::int32_t>& values) {
  // Opening and closing in one call keeps the brackets balanced, and an empty vector writes [].
  startArray();
  for (const std::int32_t value : values) writer->Int(value);
  endArray();
}

void WriterHelper::writeInt64Array(const std::vector<std::int64_t>& values) {
  startArray();
  for (const std::int64_t value : values) writer->Int64(value);
  endArray();
}

void WriterHelper::writeUInt32Array(const std::vector<std::uint32_t>& values) {
  startArray();
  for (const std::uint32_t value : values) writer->Uint(value);
  endArray();
}

void WriterHelper::writeDoubleArray(const std::vector<double>& values) {
  startArray();
  for (const double value : values) writer->Double(value);
  endArray();
}

void WriterHelper::writeStringArray(const std::vector<std::string>& values) {
  startArray();
  for (const std::string& value : values) writer->String(value.c_str(), lengthOf(value.c_str()));
  endArray();
}

void WriterHelper::writeBooleanArray(const std::vector<std::uint16_t>& values) {
  startArray();
  for (const std::uint16_t value : values) writer->Bool(value != 0);
  endArray();
}

void WriterHelper::writeKey(const char* name) { writer->Key(name, lengthOf(name)); }
void WriterHelper::startObject() { writer->StartObject(); }
void WriterHelper::endObject() { writer->EndObject(); }
void WriterHelper::startArray() { writer->StartArray(); }
void WriterHelper::endArray() { writer->EndArray(); }

std::string UTCTimeGetter::getTime() {
  const time_t now = ::time(nullptr);
  struct tm broken = {};
  // A failed conversion throws std::runtime_error instead of taking the library's raise path.
  if (::gmtime_r(&now, &broken) == nullptr)
    throw std::runtime_error("could not convert calendar time to UTC time");
  // tm holds whole seconds, so the ISO text carries no fractional part.
  const boost::posix_time::ptime stamp = boost::posix_time::ptime_from_tm(broken);
  return boost::posix_time::to_iso_extended_string(stamp);
}

std::string ConfigurationBufferRenderer::render(const EntityRendererList& entities) {
  rapidjson::StringBuffer buffer;
  // pretty writes into buffer, and writer wraps pretty by address, so all three stay in this frame
  // until the text is copied out.
  PrettyWriter pretty(buffer);
  pretty.SetIndent(' ', 3);
  WriterHelper writer(pretty);
  writer.startObject();
  writeHeader(writer);
  writeSession(writer);
  writeGeneratedBy(writer);
  writeDevices(writer);
  // Entities write straight into the top-level object after devices, so each must emit key and
  // value pairs and leave its objects and arrays closed.
  for (const auto& entity : entities) entity->render(writer);
  writer.endObject();
  return std::string(buffer.GetString());
}

void ConfigurationBufferRenderer::writeHeader(WriterHelper& writer) {
  writer.writeInt32("formatVersion", description->formatVersion);
  writer.writeInt32("oldestCompatibleFormatVersion", description->oldestCompatibleFormatVersion);
  // The time source is asked once per render, so two renders of one session may differ only in
  // timeStamp.
  writer.writeString("timeStamp", timeGetter->getTime());
}

void ConfigurationBufferRenderer::writeSession(WriterHelper& writer) {
  writer.writeKey("session");
  writer.startObject();
  writer.writeString("resourceName", description->resourceName);
  writer.writeString("channels", description->channels);
  writer.writeString("optionString", description->optionString);
  writer.endObject();
}

void ConfigurationBufferRenderer::writeGeneratedBy(WriterHelper& writer) {
  writer.writeKey("generatedBy");
  writer.startObject();
  // The library's own name and version come from the constants defined next to the raise
  // functions.
  writer.writeString("name", kLibraryFileName);
  writer.writeString("version", kLibraryVersionText);
  writer.endObject();
}

void ConfigurationBufferRenderer::writeDevices(WriterHelper& writer) {
  writer.writeKey("devices");
  writer.startArray();
  // An empty device list still writes the member, as devices: [].
  for (const DeviceDescription& device : description->devices) {
    writer.startObject();
    writer.writeString("alias", device.alias);
    writer.writeInt32("modelNumber", device.modelNumber);
    writer.endObject();
  }
  writer.endArray();
}

}  // namespace impexp

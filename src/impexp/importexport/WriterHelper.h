// The document writer: a typed facade over RapidJSON's pretty writer (3-space indent) into a
// string buffer, the entity renderer interface, the time stamp source and the whole-document
// renderer.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "impexp/importexport/SessionDescription.h"
#include "rapidjson/prettywriter.h"
#include "rapidjson/stringbuffer.h"

namespace impexp {

using PrettyWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

class WriterHelper : private boost::noncopyable {
 public:
  explicit WriterHelper(PrettyWriter& writer) : writer(&writer) {}
  virtual ~WriterHelper() = default;
  virtual void writeInt32(const char* name, const std::int32_t& value);
  virtual void writeInt64(const char* name, const std::int64_t& value);
  virtual void writeUInt32(const char* name, const std::uint32_t& value);
  virtual void writeDouble(const char* name, const double& value);
  // Strings end at their first NUL byte.
  virtual void writeString(const char* name, const std::string& value);
  virtual void writeBoolean(const char* name, const std::uint16_t& value);
  virtual void writeInt32Array(const std::vector<std::int32_t>& values);
  virtual void writeInt64Array(const std::vector<std::int64_t>& values);
  virtual void writeUInt32Array(const std::vector<std::uint32_t>& values);
  virtual void writeDoubleArray(const std::vector<double>& values);
  virtual void writeStringArray(const std::vector<std::string>& values);
  virtual void writeBooleanArray(const std::vector<std::uint16_t>& values);
  virtual void writeKey(const char* name);
  virtual void startObject();
  virtual void endObject();
  virtual void startArray();
  virtual void endArray();

 private:
  PrettyWriter* writer;
};

// Writes one configuration entity's member (name and value) of the document.
class ExportableConfigurationEntityRendererInterface {
 public:
  virtual ~ExportableConfigurationEntityRendererInterface() = default;
  virtual void render(WriterHelper& writer) = 0;
};

using EntityRendererList =
    std::vector<std::shared_ptr<ExportableConfigurationEntityRendererInterface> >;

class UTCTimeGetterInterface {
 public:
  virtual ~UTCTimeGetterInterface() = default;
  // "YYYY-MM-DDThh:mm:ss" in UTC.
  virtual std::string getTime() = 0;
};

class UTCTimeGetter : public UTCTimeGetterInterface, private boost::noncopyable {
 public:
  std::string getTime() override;
};

class ConfigurationBufferRendererInterface {
 public:
  virtual ~ConfigurationBufferRendererInterface() = default;
  virtual std::string render(const EntityRendererList& entities) = 0;
};

class ConfigurationBufferRenderer : public ConfigurationBufferRendererInterface,
                                    private boost::noncopyable {
 public:
  ConfigurationBufferRenderer(const SessionDescription& description,
                              UTCTimeGetterInterface& timeGetter)
      : description(&description), timeGetter(&timeGetter) {}
  // The whole document text, without a NUL or a line feed after it.
  std::string render(const EntityRendererList& entities) override;

 private:
  void writeHeader(WriterHelper& writer);
  void writeSession(WriterHelper& writer);
  void writeGeneratedBy(WriterHelper& writer);
  void writeDevices(WriterHelper& writer);

  const SessionDescription* description;
  UTCTimeGetterInterface* timeGetter;
};

}  // namespace impexp

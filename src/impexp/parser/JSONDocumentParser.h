// Whether a validated document may be applied to the importing session: format versions, channel
// lists, model numbers and the writer's version text; then the retargeting maps, and each entity
// parser in turn. Holds the string value retargeters by attribute id.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>
#include <string>

#include "impexp/importexport/RetargetingMaps.h"
#include "impexp/importexport/SessionDescription.h"
#include "impexp/parser/AttributeJSONParser.h"
#include "impexp/parser/JSONStringParser.h"

namespace impexp {

// Whether text begins with major.minor.update, a letter a, b, d or f and a build number, each a
// decimal without leading zeros within 255, 15, 15 and 16383.
bool isLibraryVersionText(const char* text);

class JSONDocumentParserInterface {
 public:
  virtual ~JSONDocumentParserInterface() = default;
  virtual void parse(const ParsedDocument& document, const EntityParserList& entities) = 0;
  virtual void addRetargeter(std::uint32_t id, const AttributeValueRetargeterMap::Pointer& r) = 0;
};

class JSONDocumentParser : public JSONDocumentParserInterface, private boost::noncopyable {
 public:
  explicit JSONDocumentParser(const SessionDescription& description) : description(description) {}

  // Header integers that are not 32-bit signed values are refused as errors::corruptedFormat.
  // When the alias lists that the retargeters pair differ in length, only the positions that both
  // hold are paired.
  void parse(const ParsedDocument& document, const EntityParserList& entities) override;
  void addRetargeter(std::uint32_t id, const AttributeValueRetargeterMap::Pointer& r) override;

 private:
  void checkFormatVersions(const rapidjson::Document& document);
  void checkModelNumbers(const rapidjson::Document& document, const ChannelMap& channelMap);
  void checkGeneratorVersion(const rapidjson::Document& document);

  const SessionDescription& description;
  AttributeValueRetargeterMap retargeters;
};

}  // namespace impexp

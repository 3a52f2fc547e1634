/*
 * Checks a parsed configuration document against the session description and then hands it to each
 * entity parser. parse collects the device aliases of the file and of the session, checks the
 * format versions, and builds RetargetingMaps from both channel lists. It then checks model
 * numbers for the mapped channels and checks the generator version text. Entities run only after
 * every check has passed, each getting a copy of the channel map and the retargeters registered
 * through addRetargeter. Failures are raised as errors carrying usage data.
 */
#include "impexp/parser/JSONDocumentParser.h"

#include <algorithm>
#include <vector>

#include "impexp/importexport/errors.h"
#include "impexp/importexport/names.h"

namespace impexp {
namespace {

constexpr const char* kFile = "impexp/parser/JSONDocumentParser";
const zuerr::SourceLocation kCorrupted = {kFile, 60, VEXA_COMPONENT, "errors::corruptedFormat"};
const zuerr::SourceLocation kOutOfDate = {kFile, 66, VEXA_COMPONENT, "errors::libraryOutOfDate"};
const zuerr::SourceLocation kModelNumber = {kFile, 110, VEXA_COMPONENT,
                                            "errors::incompatibleModelNumber"};
const zuerr::SourceLocation kVersionFormat = {kFile, 150, VEXA_COMPONENT,
                                              "errors::invalidVersionFormat"};
const zuerr::SourceLocation kNotInt32 = {kFile, 40, VEXA_COMPONENT, "errors::corruptedFormat"};

std::int32_t int32Of(const rapidjson::Value& value) {
  // Rejects values outside the int range, unsigned values above it, and doubles with
  // errors::corruptedFormat.
  if (!value.IsInt()) raiseWithComment(errors::corruptedFormat, kNotInt32, kInvalidJsonComment);
  return value.GetInt();
}

// Reads a decimal at text without a leading zero and at most limit; false when there is none.
bool readNumber(const char*& text, std::uint32_t limit) {
  // A leading '0' stands alone, so "01" fails. Value is checked against limit after each digit, so
  // it stays at most limit times 10 plus 9 and cannot overflow. On success, text points past the
  // digits.
  if (*text < '0' || *text > '9') return false;
  if (*text == '0') {
    ++text;
    return *text < '0' || *text > '9';
  }
  std::uint32_t value = 0;
  while (*text >= '0' && *text <= '9') {
    value = value * 10 + static_cast<std::uint32_t>(*text - '0');
    if (value > limit) return false;
    ++text;
  }
  return true;
}

// Unlike instrumentPart, this does not trim.
std::string instrumentOf(const std::string& channel) {
  const std::size_t slash = channel.find('/');
  return slash == std::string::npos ? std::string() : channel.substr(0, slash);
}

}  // namespace

bool isLibraryVersionText(const char* text) {
  // Major is at most 255, minor and fix at most 15, then one of a, b, d or f and a build of at
  // most 16383. "20.7.0f123" passes; "20.16.0f1" fails at the minor.
  if (!readNumber(text, 255) || *text++ != '.') return false;
  if (!readNumber(text, 15) || *text++ != '.') return false;
  if (!readNumber(text, 15)) return false;
  const char letter = *text++;
  if (letter != 'a' && letter != 'b' && letter != 'd' && letter != 'f') return false;
  return readNumber(text, 16383);
}

void JSONDocumentParser::addRetargeter(std::uint32_t id,
                                       const AttributeValueRetargeterMap::Pointer& r) {
  retargeters.add(id, r);
}

void JSONDocumentParser::parse(const ParsedDocument& parsed, const EntityParserList& entities) {
  const rapidjson::Document& document = *parsed;
  std::vector<std::string> fileAliases;
  // Devices without an "alias" member add nothing, so fileAliases need not line up with the device
  // array.
  for (const rapidjson::Value& device : document["devices"].GetArray()) {
    const auto alias = device.FindMember("alias");
    if (alias != device.MemberEnd()) fileAliases.emplace_back(alias->value.GetString());
  }
  std::vector<std::string> sessionAliases;
  for (const DeviceDescription& device : description.devices)
    sessionAliases.push_back(device.alias);

  // Version checks come before the channel maps are built, so a document of an incompatible format
  // fails on that first.
  checkFormatVersions(document);
  const RetargetingMaps maps(document["session"]["channels"].GetString(),
                             description.channels.c_str(), fileAliases, sessionAliases);
  checkModelNumbers(document, maps.channelMap);
  checkGeneratorVersion(document);

  maps.listInstrumentMap(fileAliases, sessionAliases);
  // Truncated to the session alias count, so pairing [fileFirst, fileLast) by position with
  // sessionFirst never runs past sessionAliases.
  fileAliases.resize(std::min(fileAliases.size(), sessionAliases.size()));
  for (const auto& entity : entities) {
    const ChannelMap channelMap = maps.channelMap;
    entity->parse(document, channelMap, retargeters, fileAliases.begin(), fileAliases.end(),
                  sessionAliases.begin());
  }
}

void JSONDocumentParser::checkFormatVersions(const rapidjson::Document& document) {
  const std::int32_t format = int32Of(document["formatVersion"]);
  const std::int32_t oldest = int32Of(document["oldestCompatibleFormatVersion"]);
  // A document claiming compatibility with formats newer than its own is corrupted.
  if (format < oldest) raise(errors::corruptedFormat, kCorrupted);
  // The library is out of date when its own format is older than the document requires. For
  // example, a document oldest of 3 against a library formatVersion of 2 raises this.
  if (description.formatVersion < oldest) {
    raise(errors::libraryOutOfDate, kOutOfDate, [&](zuerr::OrderedDataWriter& writer) {
      writer
          .addUsage("impexp_kUsageTypeAttributeConfigurationOldestCompatibleVersion",
                    description.oldestCompatibleFormatVersion)
          .addUsage("impexp_kUsageTypeAttributeConfigurationExpectedVersion", oldest);
    });
  }
}

void JSONDocumentParser::checkModelNumbers(const rapidjson::Document& document,
                                           const ChannelMap& channelMap) {
  const rapidjson::Value& devices = document["devices"];
  // Every modelNumber is validated as an int32 here, so the later GetInt calls read checked
  // values.
  for (const rapidjson::Value& device : devices.GetArray()) int32Of(device["modelNumber"]);
  // With zero or one file device, the only device must match the first session device, and an
  // empty list on either side fails.
  if (devices.Size() < 2) {
    if (devices.Empty() || description.devices.empty() ||
        devices[0]["modelNumber"].GetInt() != description.devices.front().modelNumber)
      raise(errors::incompatibleModelNumber, kModelNumber);
    return;
  }
  // With two or more devices, each mapped file channel's instrument must name a file device by
  // alias, ignoring case. That device's model must equal that of the session device named by the
  // target channel's instrument.
  for (const auto& pair : channelMap) {
    const std::string fileInstrument = instrumentOf(pair.first);
    const rapidjson::Value* fileDevice = nullptr;
    for (const rapidjson::Value& device : devices.GetArray()) {
      const auto alias = device.FindMember("alias");
      if (alias != device.MemberEnd() &&
          equalIgnoringCase(alias->value.GetString(), fileInstrument)) {
        fileDevice = &device;
        break;
      }
    }
    if (fileDevice == nullptr) {
      raise(errors::incompatibleModelNumber, kModelNumber, [&](zuerr::OrderedDataWriter& writer) {
        writer.addUsage(kUsageChannelName, pair.first.c_str());
      });
    }
    const std::string sessionInstrument = instrumentOf(pair.second);
    // Stays 0 when no session alias matches the target instrument.
    std::int32_t sessionModel = 0;
    for (const DeviceDescription& device : description.devices) {
      if (equalIgnoringCase(device.alias, sessionInstrument)) {
        sessionModel = device.modelNumber;
        break;
      }
    }
    if ((*fileDevice)["modelNumber"].GetInt() != sessionModel) {
      // Reports both the file channel name and the session channel name.
      raise(errors::incompatibleModelNumber, kModelNumber, [&](zuerr::OrderedDataWriter& writer) {
        writer.addUsage(kUsageChannelName, pair.first.c_str())
            .addUsage(kUsageChannelName, pair.second.c_str());
      });
    }
  }
}

void JSONDocumentParser::checkGeneratorVersion(const rapidjson::Document& document) {
  const char* version = document["generatedBy"]["version"].GetString();
  if (isLibraryVersionText(version)) return;
  // version points into the document, which stays alive while the error is raised.
  raise(errors::invalidVersionFormat, kVersionFormat, [version](zuerr::OrderedDataWriter& writer) {
    writer.addUsage("impexp_kUsageTypeAttributeConfigurationVersion", version);
  });
}

}  // namespace impexp

#include "impexp/parser/AttributeJSONParser.h"

#include "impexp/importexport/errors.h"

namespace impexp {
namespace {

const zuerr::SourceLocation kBadId = {"impexp/parser/AttributeJSONParser", 40, VEXA_COMPONENT,
                                      "errors::corruptedFormat"};
const zuerr::SourceLocation kBadValue = {"impexp/parser/AttributeJSONParser", 90, VEXA_COMPONENT,
                                         "errors::corruptedFormat"};

[[noreturn]] void raiseBadValue(std::uint32_t id) {
  raise(errors::corruptedFormat, kBadValue, [id](zuerr::OrderedDataWriter& writer) {
    writer.addComment(kInvalidJsonComment).addUsage(kUsageAttributeId, id);
  });
}

}  // namespace

void AttributeJSONParser::parse(const rapidjson::Document& document, const ChannelMap& channelMap,
                                AttributeValueRetargeterMap& retargeters, NameIterator fileFirst,
                                NameIterator fileLast, NameIterator sessionFirst) {
  (void)defaultValueGetter;
  const rapidjson::Value& attributes = document["attributes"];
  for (const rapidjson::Value& element : attributes.GetArray())
    readElement(element, channelMap, retargeters, fileFirst, fileLast, sessionFirst);
  copier.importAttributes(facadeFactory, container);
}

void AttributeJSONParser::readElement(const rapidjson::Value& element, const ChannelMap& channelMap,
                                      AttributeValueRetargeterMap& retargeters,
                                      NameIterator fileFirst, NameIterator fileLast,
                                      NameIterator sessionFirst) {
  const rapidjson::Value& idValue = element["id"];
  if (!idValue.IsUint()) raiseWithComment(errors::corruptedFormat, kBadId, kInvalidJsonComment);
  const std::uint32_t id = idValue.GetUint();
  const auto nameMember = element.FindMember("name");
  const std::string name = nameMember != element.MemberEnd() && nameMember->value.IsString()
                               ? std::string(nameMember->value.GetString())
                               : std::string();
  std::string channel = element["channel"].GetString();
  const auto translated = channelMap.find(channel);
  if (translated != channelMap.end()) channel = translated->second;

  const AttributeKey key{id, channel};
  const std::int32_t type = typeGetter.getType(key);
  container.add(key, static_cast<std::uint32_t>(type), name);

  const rapidjson::Value& value = element["value"];
  switch (type) {
    case kViInt32:
      if (!value.IsInt()) raiseBadValue(id);
      container.setViInt32(key, value.GetInt());
      break;
    case kViInt64:
      if (!value.IsInt64()) raiseBadValue(id);
      container.setViInt64(key, static_cast<long>(value.GetInt64()));
      break;
    case kViReal64:
      if (!value.IsNumber()) raiseBadValue(id);
      container.setViReal64(key, value.GetDouble());
      break;
    case kViString: {
      if (!value.IsString()) raiseBadValue(id);
      std::string text = value.GetString();
      if (fileFirst != fileLast)
        text = retargeters.get(id).retarget(fileFirst, fileLast, sessionFirst, channel, text);
      container.setViString(key, text);
      break;
    }
    case kViSession:
      if (!value.IsUint()) raiseBadValue(id);
      container.setViSession(key, value.GetUint());
      break;
    case kViBoolean:
      if (!value.IsBool()) raiseBadValue(id);
      container.setViBoolean(key, value.GetBool() ? 1 : 0);
      break;
    default: break;  // no document form: the entry keeps no value
  }
}

}  // namespace impexp

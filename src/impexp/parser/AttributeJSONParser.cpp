#include "impexp/parser/AttributeJSONParser.h"

#include <cstring>
#include <string_view>

#include "impexp/importexport/KeyIndex.h"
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

// The first member of each name that the reading of an element uses, found in one pass over its
// members: as a lookup by name would find them.
struct ElementMembers {
  explicit ElementMembers(const rapidjson::Value& element) {
    for (const auto& member : element.GetObject()) {
      const char* name = member.name.GetString();
      const rapidjson::Value** found = nullptr;
      switch (member.name.GetStringLength()) {
        case 2: found = std::memcmp(name, "id", 2) == 0 ? &id : nullptr; break;
        case 4: found = std::memcmp(name, "name", 4) == 0 ? &this->name : nullptr; break;
        case 5: found = std::memcmp(name, "value", 5) == 0 ? &value : nullptr; break;
        case 7: found = std::memcmp(name, "channel", 7) == 0 ? &channel : nullptr; break;
        default: break;
      }
      if (found != nullptr && *found == nullptr) *found = &member.value;
    }
  }

  const rapidjson::Value* id = nullptr;
  const rapidjson::Value* name = nullptr;
  const rapidjson::Value* channel = nullptr;
  const rapidjson::Value* value = nullptr;
};

}  // namespace

// The channel map's keys in an open-addressed table: one hash per element in place of a walk
// down the map's tree. Built for one parse from the map it reads.
class ChannelTranslation {
 public:
  explicit ChannelTranslation(const ChannelMap& map) {
    std::size_t count = 16;
    while (count < 2 * map.size()) count *= 2;
    slots.assign(count, nullptr);
    const std::size_t mask = count - 1;
    for (const auto& pair : map) {
      std::size_t i = hashOf(pair.first) & mask;
      while (slots[i] != nullptr) i = (i + 1) & mask;
      slots[i] = &pair;
    }
  }

  // The channel the map gives for the key equal to channel, byte for byte; null when none.
  const std::string* find(std::string_view channel) const {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hashOf(channel) & mask; slots[i] != nullptr; i = (i + 1) & mask)
      if (slots[i]->first == channel) return &slots[i]->second;
    return nullptr;
  }

 private:
  std::vector<const ChannelMap::value_type*> slots;  // a power of two of them, at most half used
};

void AttributeJSONParser::parse(const rapidjson::Document& document, const ChannelMap& channelMap,
                                AttributeValueRetargeterMap& retargeters, NameIterator fileFirst,
                                NameIterator fileLast, NameIterator sessionFirst) {
  (void)defaultValueGetter;
  const rapidjson::Value& attributes = document["attributes"];
  const ChannelTranslation channels(channelMap);
  std::string name;  // one buffer for the names of all elements
  for (const rapidjson::Value& element : attributes.GetArray())
    readElement(element, channels, retargeters, fileFirst, fileLast, sessionFirst, name);
  if (beforeCopy) beforeCopy();
  copier.importAttributes(facadeFactory, container);
}

void AttributeJSONParser::readElement(const rapidjson::Value& element,
                                      const ChannelTranslation& channels,
                                      AttributeValueRetargeterMap& retargeters,
                                      NameIterator fileFirst, NameIterator fileLast,
                                      NameIterator sessionFirst, std::string& name) {
  // The schema made the element an object with "id", "channel" and "value".
  const ElementMembers members(element);
  const rapidjson::Value& idValue = *members.id;
  if (!idValue.IsUint()) raiseWithComment(errors::corruptedFormat, kBadId, kInvalidJsonComment);
  const std::uint32_t id = idValue.GetUint();
  if (members.name != nullptr && members.name->IsString())
    name.assign(members.name->GetString());  // up to a NUL
  else
    name.clear();
  const std::string_view written = members.channel->GetString();  // up to a NUL
  const std::string* translated = channels.find(written);
  const AttributeKey key{id, translated != nullptr ? *translated : std::string(written)};
  const std::string& channel = key.channel;
  const std::int32_t type = typeGetter.getType(key);
  container.add(key, static_cast<std::uint32_t>(type), name);

  const rapidjson::Value& value = *members.value;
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

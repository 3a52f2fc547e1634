// Reading a validated document: the entity parser interface and the parser of "attributes", which
// fills a fresh container element by element (translating channels, typing values by the session's
// exportable attributes, retargeting strings) and only then, after an optional step of the caller,
// copies it into the session.
#pragma once

#include <boost/noncopyable.hpp>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "impexp/importexport/ExportableAttributeInformation.h"
#include "impexp/importexport/RetargetingMaps.h"
#include "rapidjson/document.h"

namespace impexp {

using ChannelMap = std::map<std::string, std::string>;
using NameIterator = std::vector<std::string>::const_iterator;

class ImportableConfigurationEntityParserInterface {
 public:
  virtual ~ImportableConfigurationEntityParserInterface() = default;
  // [fileFirst, fileLast) pairs by position with the names from sessionFirst.
  virtual void parse(const rapidjson::Document& document, const ChannelMap& channelMap,
                     AttributeValueRetargeterMap& retargeters, NameIterator fileFirst,
                     NameIterator fileLast, NameIterator sessionFirst) = 0;
};

class ChannelTranslation;

using EntityParserList =
    std::vector<std::shared_ptr<ImportableConfigurationEntityParserInterface> >;

class AttributeJSONParser : public ImportableConfigurationEntityParserInterface,
                            private boost::noncopyable {
 public:
  AttributeJSONParser(AttributeTypeGetterInterface& typeGetter,
                      AttributeDefaultValueGetterInterface* defaultValueGetter,
                      ImportableAttributeCopierInterface& copier,
                      AttributeFacadeFactoryInterface& facadeFactory,
                      JSONAttributeContainerInterface& container, std::function<void()> beforeCopy)
      : typeGetter(typeGetter),
        defaultValueGetter(defaultValueGetter),
        copier(copier),
        facadeFactory(facadeFactory),
        container(container),
        beforeCopy(std::move(beforeCopy)) {}

  // An "id" that is not an unsigned 32-bit integer, or a "value" whose JSON type or range does not
  // fit the attribute's type, is refused as errors::corruptedFormat before anything reaches the
  // session. A "name" that is not a string is taken as "". beforeCopy, when not empty, runs after
  // the last element was read and before the first value is copied; its failure copies nothing.
  void parse(const rapidjson::Document& document, const ChannelMap& channelMap,
             AttributeValueRetargeterMap& retargeters, NameIterator fileFirst,
             NameIterator fileLast, NameIterator sessionFirst) override;

 private:
  void readElement(const rapidjson::Value& element, const ChannelTranslation& channels,
                   AttributeValueRetargeterMap& retargeters, NameIterator fileFirst,
                   NameIterator fileLast, NameIterator sessionFirst, std::string& name);

  AttributeTypeGetterInterface& typeGetter;
  AttributeDefaultValueGetterInterface* defaultValueGetter;  // unused: defaults are disabled
  ImportableAttributeCopierInterface& copier;
  AttributeFacadeFactoryInterface& facadeFactory;
  JSONAttributeContainerInterface& container;
  std::function<void()> beforeCopy;
};

}  // namespace impexp

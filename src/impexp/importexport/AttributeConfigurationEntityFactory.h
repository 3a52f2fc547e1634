// The one configuration entity, "attributes", for one operation: it owns the container of values
// and hands out the entity's name, schema, writer and parser, all over that container.
#pragma once

#include <boost/noncopyable.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "impexp/importexport/AttributeJSONRenderer.h"
#include "impexp/importexport/ExportableAttributeInformation.h"
#include "impexp/parser/AttributeJSONParser.h"

namespace impexp {

class ImportExportConfigurationEntityFactoryInterface {
 public:
  virtual ~ImportExportConfigurationEntityFactoryInterface() = default;
  virtual std::string getEntityName() = 0;
  virtual std::string getEntitySchema() = 0;
  virtual std::shared_ptr<ExportableConfigurationEntityRendererInterface> createRenderer() = 0;
  // beforeCopy (when not empty) runs once the whole entity was read, before its values are copied.
  virtual std::shared_ptr<ImportableConfigurationEntityParserInterface> createParser(
      const std::function<void()>& beforeCopy) = 0;
};

class AttributeConfigurationEntityFactory : public ImportExportConfigurationEntityFactoryInterface,
                                            private boost::noncopyable {
 public:
  AttributeConfigurationEntityFactory(ExportableAttributeInformation& information,
                                      bool defaultValuesEnabled)
      : information(information),
        container(entries),
        facadeFactory(container),
        defaultValuesEnabled(defaultValuesEnabled) {}
  ~AttributeConfigurationEntityFactory() override;

  std::string getEntityName() override;
  std::string getEntitySchema() override;
  // Neither may outlive this factory: both work on its container.
  std::shared_ptr<ExportableConfigurationEntityRendererInterface> createRenderer() override;
  std::shared_ptr<ImportableConfigurationEntityParserInterface> createParser(
      const std::function<void()>& beforeCopy) override;

 private:
  ExportableAttributeInformation& information;
  std::vector<IviAttributeBaseInterface*> entries;  // owned
  JSONAttributeContainer container;
  JSONAttributeFacadeFactory facadeFactory;
  bool defaultValuesEnabled;
};

}  // namespace impexp

/*
 * Supplies the "attributes" entity. The destructor frees every entry the container gathered. Each
 * renderer and parser it makes works over this factory's one information object, container and
 * facade factory, so they all share one set of values.
 */
#include "impexp/importexport/AttributeConfigurationEntityFactory.h"

#include "impexp/importexport/schemas.h"

namespace impexp {

AttributeConfigurationEntityFactory::~AttributeConfigurationEntityFactory() {
  for (IviAttributeBaseInterface* entry : entries) delete entry;
}

std::string AttributeConfigurationEntityFactory::getEntityName() { return "attributes"; }

std::string AttributeConfigurationEntityFactory::getEntitySchema() { return kAttributesSchemaText; }

std::shared_ptr<ExportableConfigurationEntityRendererInterface>
AttributeConfigurationEntityFactory::createRenderer() {
  return std::make_shared<AttributeJSONRenderer>(information, facadeFactory, container);
}

std::shared_ptr<ImportableConfigurationEntityParserInterface>
AttributeConfigurationEntityFactory::createParser(const std::function<void()>& beforeCopy) {
  // The information object serves as both copier and lookup here; the defaults argument is the
  // same object only when defaultValuesEnabled, else null.
  return std::make_shared<AttributeJSONParser>(information,
                                               defaultValuesEnabled ? &information : nullptr,
                                               information, facadeFactory, container, beforeCopy);
}

}  // namespace impexp

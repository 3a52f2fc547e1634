// The session's exportable attributes as a table of session facades, and the two copies between
// the live session and a container: export copies what the user set, in table order; import
// copies every container entry, in container order.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>
#include <memory>
#include <vector>

#include "impexp/importexport/AttributeKey.h"
#include "impexp/importexport/IviAttributeInterface.h"
#include "impexp/importexport/JSONAttributeFacade.h"
#include "impexp/importexport/KeyIndex.h"

namespace impexp {

class AttributeTypeGetterInterface {
 public:
  virtual ~AttributeTypeGetterInterface() = default;
  virtual std::int32_t getType(const AttributeKey& key) = 0;
};

class AttributeDefaultValueGetterInterface {
 public:
  virtual ~AttributeDefaultValueGetterInterface() = default;
  virtual std::int32_t getDefaultValue(const AttributeKey& key, std::int32_t& out) = 0;
};

class ExportableAttributeCopierInterface {
 public:
  virtual ~ExportableAttributeCopierInterface() = default;
  virtual void exportAttributes(AttributeFacadeFactoryInterface& factory,
                                JSONAttributeContainerInterface& container) = 0;
};

class ImportableAttributeCopierInterface {
 public:
  virtual ~ImportableAttributeCopierInterface() = default;
  virtual void importAttributes(AttributeFacadeFactoryInterface& factory,
                                JSONAttributeContainerInterface& container) = 0;
};

// Makes the facade of one exportable entry of the live session from its key and table row.
class SessionAttributeFactoryInterface {
 public:
  virtual ~SessionAttributeFactoryInterface() = default;
  virtual std::shared_ptr<IviAttributeBaseInterface> create(
      const AttributeKey& key, const AttributeInformation& information) = 0;
};

// Copies the value of source into destination, both of the type of code; another code copies
// nothing.
void copyAttributeValue(std::int32_t code, const IviAttributeBaseInterface& source,
                        IviAttributeBaseInterface& destination);

class ExportableAttributeInformation : public AttributeTypeGetterInterface,
                                       public AttributeDefaultValueGetterInterface,
                                       public ExportableAttributeCopierInterface,
                                       public ImportableAttributeCopierInterface,
                                       private boost::noncopyable {
 public:
  // list[i] has its row rows[i]; an entry without a row (null) is left out, and so is a key seen
  // before.
  ExportableAttributeInformation(const std::vector<AttributeKey>& list,
                                 const std::vector<const AttributeInformation*>& rows,
                                 SessionAttributeFactoryInterface& factory);

  std::int32_t getType(const AttributeKey& key) override;
  void importAttributes(AttributeFacadeFactoryInterface& factory,
                        JSONAttributeContainerInterface& container) override;
  void exportAttributes(AttributeFacadeFactoryInterface& factory,
                        JSONAttributeContainerInterface& container) override;
  std::int32_t getDefaultValue(const AttributeKey& key, std::int32_t& out) override;

 private:
  struct Facade {
    std::shared_ptr<IviAttributeBaseInterface> facade;
    AttributeKey key;
  };

  IviAttributeBaseInterface& findSessionAttribute(const AttributeKey& key);

  // The session attribute table: facades in insertion order, keys unique, found by hash.
  std::vector<Facade> table;
  KeyIndex index;
};

}  // namespace impexp

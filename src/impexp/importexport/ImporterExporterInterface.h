// One import or export of a session's attribute configuration document, in a buffer or a file.
#pragma once

#include <cstdint>
#include <functional>

#include "impexp/importexport/RetargetingMaps.h"

namespace impexp {

// What an import runs once it has read and accepted the whole document, just before the first
// value goes into the session: a failure up to then leaves the session untouched, and a failure
// of this step imports nothing. Empty: no step.
using ImportReset = std::function<void()>;

class ImporterExporterInterface {
 public:
  virtual ~ImporterExporterInterface() = default;
  virtual void importBuffer(std::int32_t size, const char* configuration,
                            const ImportReset& reset = ImportReset()) = 0;
  // The needed size (text and NUL) when size is 0, else 0.
  virtual std::int32_t exportBuffer(std::int32_t size, char* configuration) = 0;
  virtual void importFile(const char* path, const ImportReset& reset = ImportReset()) = 0;
  virtual void exportFile(const char* path) = 0;
  // The first registration of an id stays.
  virtual void addRetargeter(std::uint32_t id,
                             const AttributeValueRetargeterMap::Pointer& retargeter) = 0;
};

// What importBuffer refuses before it reads the text: a negative size (0xBFFA0010 naming "size"),
// then a null buffer (the same naming "configuration"). For callers that would rather refuse such
// a call before they build an importer.
void checkImportBufferArguments(std::int32_t size, const char* configuration);

}  // namespace impexp

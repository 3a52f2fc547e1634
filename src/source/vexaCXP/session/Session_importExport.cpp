// Attribute configuration import and export: each call works on an importer/exporter made for it
// alone, so the exportable list and the facades always match the children as they are now.
#include "cxp/utilities/channelNameAdapters.h"
#include "impexp/importexport/ImporterExporterInterface.h"
#include "source/vexaCXP/session/Session.h"

namespace vexacxp {

ViInt32 Session::ExportAttributeConfigurationBuffer(ViInt32 sizeInBytes, ViInt8 configuration[]) {
  return importerExporterFactory->create(*this)->exportBuffer(
      sizeInBytes, reinterpret_cast<char*>(configuration));
}

// An import starts from every child's default values: a failed reset imports nothing. The
// arguments are checked before the reset, so that a refused call leaves the session as it was.
ViInt32 Session::ImportAttributeConfigurationBuffer(ViInt32 sizeInBytes, ViInt8 configuration[]) {
  const char* text = reinterpret_cast<const char*>(configuration);
  impexp::checkImportBufferArguments(sizeInBytes, text);
  ResetAllAttributes();
  importerExporterFactory->create(*this)->importBuffer(sizeInBytes, text);
  return 0;
}

ViInt32 Session::ExportAttributeConfigurationFile(ViConstString filePath) {
  cxp::checkNotNull(filePath, "filePath");
  importerExporterFactory->create(*this)->exportFile(filePath);
  return 0;
}

ViInt32 Session::ImportAttributeConfigurationFile(ViConstString filePath) {
  cxp::checkNotNull(filePath, "filePath");
  ResetAllAttributes();
  importerExporterFactory->create(*this)->importFile(filePath);
  return 0;
}

}  // namespace vexacxp

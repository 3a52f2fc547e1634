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

// An import applies its document to every child's default values. The importer resets the
// children only once it has read and accepted the whole document, so that a document that cannot
// be imported (a mistyped path, a file of another session) leaves every setting as it was; a
// failed reset imports nothing.
ViInt32 Session::ImportAttributeConfigurationBuffer(ViInt32 sizeInBytes, ViInt8 configuration[]) {
  const char* text = reinterpret_cast<const char*>(configuration);
  impexp::checkImportBufferArguments(sizeInBytes, text);
  importerExporterFactory->create(*this)->importBuffer(sizeInBytes, text,
                                                       [this] { ResetAllAttributes(); });
  return 0;
}

ViInt32 Session::ExportAttributeConfigurationFile(ViConstString filePath) {
  cxp::checkNotNull(filePath, "filePath");
  importerExporterFactory->create(*this)->exportFile(filePath);
  return 0;
}

ViInt32 Session::ImportAttributeConfigurationFile(ViConstString filePath) {
  cxp::checkNotNull(filePath, "filePath");
  importerExporterFactory->create(*this)->importFile(filePath, [this] { ResetAllAttributes(); });
  return 0;
}

}  // namespace vexacxp

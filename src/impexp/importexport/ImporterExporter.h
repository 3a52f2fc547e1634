// The importer/exporter of one call: it owns every piece of the import and export machinery, built
// afresh over the session's exportable attributes, and strings the steps together. Nothing of it
// outlives the call.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "impexp/file/TextFile.h"
#include "impexp/importexport/ExportableAttributeInformation.h"
#include "impexp/importexport/ImporterExporterInterface.h"
#include "impexp/importexport/WriterHelper.h"
#include "impexp/parser/JSONDocumentParser.h"
#include "impexp/parser/JSONStringParser.h"

namespace impexp {

// The steps shared by the four operations, over the parsers and the renderer.
class ImporterExporterImplementation {
 public:
  ImporterExporterImplementation(JSONStringParserInterface& stringParser,
                                 JSONDocumentParserInterface& documentParser,
                                 ConfigurationBufferRendererInterface& renderer)
      : stringParser(&stringParser), documentParser(&documentParser), renderer(&renderer) {}

  void restoreFromText(const EntityParserList& parsers, const std::string& text);
  // The text up to its first NUL.
  void restoreFromText(const EntityParserList& parsers, const char* text);
  void restoreFromReader(const EntityParserList& parsers, TextFileReaderInterface& reader);
  void restoreFromBuffer(const EntityParserList& parsers, std::int32_t size,
                         const char* configuration);
  std::string render(const EntityRendererList& renderers);
  void saveToWriter(const EntityRendererList& renderers, TextFileWriterInterface& writer);
  // Renders first; then size < 0 is refused ("size"), 0 answers the needed size, a size below it
  // is refused as errors::bufferTooSmall, and a null buffer is refused ("configuration").
  std::int32_t saveToBuffer(const EntityRendererList& renderers, std::int32_t size,
                            char* configuration);

 private:
  JSONStringParserInterface* stringParser;
  JSONDocumentParserInterface* documentParser;
  ConfigurationBufferRendererInterface* renderer;
};

class ImporterExporter : public ImporterExporterInterface, private boost::noncopyable {
 public:
  // list[i] is an exportable entry of the session with its table row rows[i]; factory makes the
  // session facades (used only here). The description must outlive this object.
  ImporterExporter(const std::vector<AttributeKey>& list,
                   const std::vector<const AttributeInformation*>& rows,
                   SessionAttributeFactoryInterface& factory,
                   const SessionDescription& description);

  // The reset runs after every element was read, just before the values are copied.
  void importBuffer(std::int32_t size, const char* configuration,
                    const ImportReset& reset = ImportReset()) override;
  std::int32_t exportBuffer(std::int32_t size, char* configuration) override;
  void importFile(const char* path, const ImportReset& reset = ImportReset()) override;
  // Renders the whole document before the file is touched.
  void exportFile(const char* path) override;
  void addRetargeter(std::uint32_t id,
                     const AttributeValueRetargeterMap::Pointer& retargeter) override;

 private:
  UTCTimeGetter timeGetter;
  ExportableAttributeInformation information;
  JSONStringParser stringParser;
  JSONDocumentParser documentParser;
  ConfigurationBufferRenderer renderer;
  ImporterExporterImplementation implementation;
};

}  // namespace impexp

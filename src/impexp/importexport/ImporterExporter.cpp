/*
 * Carries out the import and export steps and wires them over the session's exportable attributes.
 * An import turns text into a parsed document with the string parser, then hands that document and
 * the entity parsers to the document parser. An export renders the whole text first, then writes
 * it to a file writer or copies it into the caller's buffer after the size checks.
 * ImporterExporter builds its members in the header's declaration order, and each of its
 * operations makes a fresh entity factory over the same attribute information.
 */
#include "impexp/importexport/ImporterExporter.h"

#include <cstring>
#include <limits>

#include "impexp/importexport/AttributeConfigurationEntityFactory.h"
#include "impexp/importexport/errors.h"

namespace impexp {
namespace {

const zuerr::SourceLocation kImportSize = {"impexp/importexport/ImporterExporterImplementation", 34,
                                           VEXA_COMPONENT, "ivierrors::ERR_INVALID_VALUE"};
const zuerr::SourceLocation kImportBuffer = {"impexp/importexport/ImporterExporterImplementation",
                                             39, VEXA_COMPONENT, "ivierrors::ERR_INVALID_VALUE"};
const zuerr::SourceLocation kExportSize = {"impexp/importexport/StringUtility", 38, VEXA_COMPONENT,
                                           "ivierrors::ERR_INVALID_VALUE"};
const zuerr::SourceLocation kTooSmall = {"impexp/importexport/StringUtility", 53, VEXA_COMPONENT,
                                         "errors::bufferTooSmall"};
const zuerr::SourceLocation kExportBuffer = {"impexp/importexport/StringUtility", 60,
                                             VEXA_COMPONENT, "ivierrors::ERR_INVALID_VALUE"};
const zuerr::SourceLocation kTooLong = {"impexp/importexport/StringUtility", 45, VEXA_COMPONENT,
                                        "ivierrors::ERR_INVALID_VALUE"};

// Raises kErrInvalidValue at the given location and records the offending parameter name as usage
// data. It never returns, so code after each check runs only when the check passed.
[[noreturn]] void raiseParameter(const zuerr::SourceLocation& location, const char* name) {
  raise(kErrInvalidValue, location,
        [name](zuerr::OrderedDataWriter& writer) { writer.addUsage(kUsageParameterName, name); });
}

}  // namespace

// The size is checked before the pointer, so a call with a negative size and a null buffer is
// refused naming "size".
void checkImportBufferArguments(std::int32_t size, const char* configuration) {
  if (size < 0) raiseParameter(kImportSize, "size");
  if (configuration == nullptr) raiseParameter(kImportBuffer, "configuration");
}

void ImporterExporterImplementation::restoreFromText(const EntityParserList& parsers,
                                                     const std::string& text) {
  restoreFromText(parsers, text.c_str());
}

void ImporterExporterImplementation::restoreFromText(const EntityParserList& parsers,
                                                     const char* text) {
  // The document parser sees only what the string parser produced from the whole text.
  const ParsedDocument document = stringParser->parse(text);
  documentParser->parse(document, parsers);
}

void ImporterExporterImplementation::restoreFromReader(const EntityParserList& parsers,
                                                       TextFileReaderInterface& reader) {
  restoreFromText(parsers, reader.read());
}

void ImporterExporterImplementation::restoreFromBuffer(const EntityParserList& parsers,
                                                       std::int32_t size,
                                                       const char* configuration) {
  // For example, with size 10 and a NUL at offset 4, the first four bytes are parsed in place.
  // With no NUL among the 10 bytes, they are copied into a std::string so that parsing has a
  // terminator without reading past size. With size 0, memchr finds nothing and an empty text is
  // parsed.
  checkImportBufferArguments(size, configuration);
  // The text ends at its first NUL: a buffer that holds one within size is read where it lies.
  if (std::memchr(configuration, '\0', static_cast<std::size_t>(size)) != nullptr)
    restoreFromText(parsers, configuration);
  else
    restoreFromText(parsers, std::string(configuration, static_cast<std::size_t>(size)));
}

std::string ImporterExporterImplementation::render(const EntityRendererList& renderers) {
  return renderer->render(renderers);
}

void ImporterExporterImplementation::saveToWriter(const EntityRendererList& renderers,
                                                  TextFileWriterInterface& writer) {
  // The writer gets the rendered bytes and their count, without a terminating NUL.
  const std::string text = render(renderers);
  writer.write(text.data(), text.size());
}

std::int32_t ImporterExporterImplementation::saveToBuffer(const EntityRendererList& renderers,
                                                          std::int32_t size, char* configuration) {
  const std::string text = render(renderers);
  if (size < 0) raiseParameter(kExportSize, "size");
  // The sum is done in 64 bits so that adding one for the NUL cannot overflow, however long the
  // text is.
  const std::uint64_t needed = static_cast<std::uint64_t>(text.size()) + 1;
  // A document that no int32 size can hold cannot be delivered at all.
  if (needed > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
    raiseParameter(kTooLong, "configuration");
  // A text of 99 characters needs 100. Size 0 returns 100 before the null check, so a null buffer
  // is allowed for this size query. Size 50 raises bufferTooSmall carrying 50 and 100. Size 100 or
  // more copies and returns 0.
  if (size == 0) return static_cast<std::int32_t>(needed);
  if (static_cast<std::uint64_t>(size) < needed) {
    raise(errors::bufferTooSmall, kTooSmall, [size, needed](zuerr::OrderedDataWriter& writer) {
      writer.addUsage(kUsageInvalidValue, size).addUsage(kUsageMinValue, needed);
    });
  }
  if (configuration == nullptr) raiseParameter(kExportBuffer, "configuration");
  // Copying needed bytes from c_str() includes the terminating NUL.
  std::memcpy(configuration, text.c_str(), static_cast<std::size_t>(needed));
  return 0;
}

// Members are built in declaration order, not in this list's order. timeGetter and information
// come first, so composeSchemaText and the renderer receive objects that are already built.
// implementation comes last and keeps pointers to the three parsing and rendering members.
ImporterExporter::ImporterExporter(const std::vector<AttributeKey>& list,
                                   const std::vector<const AttributeInformation*>& rows,
                                   SessionAttributeFactoryInterface& factory,
                                   const SessionDescription& description)
    : information(list, rows, factory),
      stringParser(composeSchemaText(information)),
      documentParser(description),
      renderer(description, timeGetter),
      implementation(stringParser, documentParser, renderer) {}

void ImporterExporter::importBuffer(std::int32_t size, const char* configuration,
                                    const ImportReset& reset) {
  // The factory is rebuilt on every call, so no entity parser or renderer is carried from one
  // operation to the next.
  AttributeConfigurationEntityFactory entities(information, false);
  const EntityParserList parsers{entities.createParser(reset)};
  implementation.restoreFromBuffer(parsers, size, configuration);
}

std::int32_t ImporterExporter::exportBuffer(std::int32_t size, char* configuration) {
  AttributeConfigurationEntityFactory entities(information, false);
  const EntityRendererList renderers{entities.createRenderer()};
  return implementation.saveToBuffer(renderers, size, configuration);
}

void ImporterExporter::importFile(const char* path, const ImportReset& reset) {
  AttributeConfigurationEntityFactory entities(information, false);
  const EntityParserList parsers{entities.createParser(reset)};
  TextFileReader reader(path);
  implementation.restoreFromReader(parsers, reader);
}

void ImporterExporter::exportFile(const char* path) {
  AttributeConfigurationEntityFactory entities(information, false);
  const EntityRendererList renderers{entities.createRenderer()};
  TextFileWriter writer(path);
  implementation.saveToWriter(renderers, writer);
}

void ImporterExporter::addRetargeter(std::uint32_t id,
                                     const AttributeValueRetargeterMap::Pointer& retargeter) {
  // Forwarded to the document parser, so the retargeter affects imports only.
  documentParser.addRetargeter(id, retargeter);
}

}  // namespace impexp

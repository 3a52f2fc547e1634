// The configuration import pipeline (parse, validation, header checks, retargeting, reading of the
// elements, copy into the session) with any text, into a fixed two-instrument session held in
// memory. Besides what the sanitizers catch: a refused document must have reached the session
// with no value, since the session here refuses no write.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "MemorySession.h"
#include "cxp/impexp/ImporterExporterFactory.h"
#include "impexp/importexport/ImporterExporter.h"

namespace {

// One importer serves every input: an import keeps nothing from the one before.
impexp::ImporterExporter& importerOf(impexp_test::MemorySession& session) {
  static impexp::ImporterExporter* const importer = [&session] {
    auto* created =
        new impexp::ImporterExporter(session.list, session.rows, session, session.description);
    cxp::registerRetargeters(
        [created](std::uint32_t id, const impexp::AttributeValueRetargeterMap::Pointer& r) {
          created->addRetargeter(id, r);
        });
    return created;
  }();
  return *importer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static impexp_test::MemorySession* const session =
      new impexp_test::MemorySession({"DevA", "DevB"}, 2);
  session->resetAll();
  impexp::ImporterExporter& importer = importerOf(*session);
  const std::size_t limit = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  const std::int32_t length = static_cast<std::int32_t>(size < limit ? size : limit);
  try {
    importer.importBuffer(length, reinterpret_cast<const char*>(data));
  } catch (const zuerr::Exception&) {
    if (!session->writes.empty()) std::abort();
  }
  return 0;
}

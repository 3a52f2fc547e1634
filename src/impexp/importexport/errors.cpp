#include "impexp/importexport/errors.h"

namespace impexp {

const char* const kLibraryFileName = "libvexacxp.so.23.8.0";
const char* const kLibraryVersionText = "23.8.0f145";

void raise(std::int32_t code, const zuerr::SourceLocation& location) {
  raise(code, location, [](zuerr::OrderedDataWriter&) {});
}

void raiseWithComment(std::int32_t code, const zuerr::SourceLocation& location,
                      const char* comment) {
  raise(code, location,
        [comment](zuerr::OrderedDataWriter& writer) { writer.addComment(comment); });
}

}  // namespace impexp

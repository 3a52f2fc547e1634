/*
 * Defines the library name and version texts from build macros, and two short raise forms that
 * pass the template raise either no items or a single comment.
 */
#include "impexp/importexport/errors.h"

#include "vexa_version.h"

namespace impexp {

const char* const kLibraryFileName = VEXACXP_LIBRARY_FILE_NAME;
const char* const kLibraryVersionText = VEXA_VERSION_TEXT;

void raise(std::int32_t code, const zuerr::SourceLocation& location) {
  raise(code, location, [](zuerr::OrderedDataWriter&) {});
}

void raiseWithComment(std::int32_t code, const zuerr::SourceLocation& location,
                      const char* comment) {
  raise(code, location,
        [comment](zuerr::OrderedDataWriter& writer) { writer.addComment(comment); });
}

}  // namespace impexp

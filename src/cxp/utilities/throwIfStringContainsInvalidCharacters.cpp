/*
 * Refuses text that contains any byte at or above 0x80, scanning up to the terminating NUL.
 */
#include "cxp/utilities/resourceValidations.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"

namespace cxp {
namespace {
const zuerr::SourceLocation kInvalidChar = ZUERR_SOURCE_LOCATION(
    "cxp/utilities/throwIfStringContainsInvalidCharacters", 19, zumxl::kErrorInvalidCharInString);
}

void throwIfStringContainsInvalidCharacters(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    // The cast to unsigned char makes such bytes compare as large even where char is signed.
    if (static_cast<unsigned char>(*p) >= 0x80)
      zuerr::throwError(zumxl::kErrorInvalidCharInString, kInvalidChar, [](zuerr::Status& s) {
        zuerr::openOrderedData(zuerr::kTranslatorName, s);
      });
  }
}

}  // namespace cxp

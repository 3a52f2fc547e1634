/*
 * Copies text into a caller's buffer, truncating and reporting the size needed.
 */
#include "miivi/utility/stringUtilities.h"

#include <cstring>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"

namespace miivi {

uint64_t copyToUserBuffer(const char* text, uint64_t bufferSize, char* buffer) {
  // Null text copies as empty, so needed is 1.
  const char* source = text ? text : "";
  const uint64_t length = std::strlen(source);
  const uint64_t needed = length + 1;
  if (bufferSize == 0) return needed;
  if (!buffer) {
    static const zuerr::SourceLocation kLocation =
        ZUERR_SOURCE_LOCATION("miivi/utility/stringUtilities", 20, zumxl::kErrorNULLPtr);
    zuerr::throwError(zumxl::kErrorNULLPtr, kLocation, [](zuerr::Status& status) {
      zuerr::openOrderedData(zuerr::kTranslatorName, status).addComment("Buffer is null");
    });
  }
  // Example: "abc" needs 4; a size of 2 copies "a" plus NUL and returns 4, a size of 10 copies all
  // four bytes and returns 0.
  const uint64_t n = bufferSize < needed ? bufferSize : needed;
  std::memcpy(buffer, source, static_cast<size_t>(n - 1));
  buffer[n - 1] = '\0';
  return bufferSize < needed ? needed : 0;
}

}  // namespace miivi

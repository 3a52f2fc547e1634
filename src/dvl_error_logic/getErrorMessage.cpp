/*
 * Copies the translator's description of one status code into a caller's buffer under the IVI size
 * rules. The description is first written into a zeroed local buffer of 256 bytes. Its length then
 * decides both the size reported and how much is copied.
 */
#include "dvl_error_logic/getErrorMessage.h"

#include <cstring>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"

namespace {

constexpr std::uint32_t kDescriptionFlags = 0x40000000;
constexpr std::size_t kDescriptionRoom = 256;

[[noreturn]] void raiseMissingBuffer() {
  static const zuerr::SourceLocation kLocation = {
      "dvl_error_logic/getErrorMessage", 37, VEXA_COMPONENT, ivierrors::text::ERR_NULL_POINTER};
  zuerr::throwError(ivierrors::ERR_NULL_POINTER, kLocation, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeParameterName", "errorMessage");
  });
}

}  // namespace

std::int32_t getErrorMessage(miivi::ErrorAccessorInterface& errorAccessor, std::uint32_t language,
                             ViStatus code, ViInt32 bufferSize, char* buffer) {
  char description[kDescriptionRoom] = {};
  errorAccessor.describeErrorCode(language, code, description, kDescriptionFlags);
  // strnlen is bounded at 255, so needed is at most 256 even if the description fills the local
  // buffer.
  const std::int32_t needed =
      static_cast<std::int32_t>(strnlen(description, kDescriptionRoom - 1)) + 1;
  if (bufferSize == 0) return needed;
  // The null check comes after the size query, so a query with a null buffer succeeds.
  if (buffer == nullptr) raiseMissingBuffer();
  // With needed 20 and bufferSize 8, 8 bytes are copied and buffer[7] becomes NUL, leaving 7
  // characters. A negative size copies all 20 bytes.
  const std::int32_t n = (bufferSize < 0 || needed < bufferSize) ? needed : bufferSize;
  std::memcpy(buffer, description, static_cast<std::size_t>(n));
  buffer[n - 1] = '\0';
  return 0;
}

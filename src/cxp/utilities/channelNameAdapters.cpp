/*
 * Adapts the channel-name lookups to caller buffers. Each adapter asks the getter for the UTF-8
 * name, converts it to the multibyte encoding and copies it with copyToUserBuffer, which also
 * produces the result. checkNotNull refuses an absent pointer with ERR_NULL_POINTER.
 */
#include "cxp/utilities/channelNameAdapters.h"

#include <string>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "miivi/utility/stringUtilities.h"
#include "zusstutf8/mbsToUtf8.h"

namespace cxp {
namespace {

int32_t copyOut(const std::string& utf8, int32_t bufferSize, char* buffer) {
  // The conversion throws instead of returning a partial text, so nothing is copied when it fails.
  const std::string text = zusstutf8::utf8ToMbsOrThrow(utf8.c_str(), false);
  // A negative size is widened with its sign: a very large buffer.
  const uint64_t size = static_cast<uint64_t>(static_cast<int64_t>(bufferSize));
  // The copy's 64-bit result is narrowed back to the int32_t of the IVI interface.
  return static_cast<int32_t>(miivi::copyToUserBuffer(text.c_str(), size, buffer));
}

}  // namespace

void checkNotNull(const void* pointer, const char* name) {
  if (pointer) return;
  static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
      "hedera/parameterValidation/utilities", 38, ivierrors::ERR_NULL_POINTER);
  zuerr::throwError(ivierrors::ERR_NULL_POINTER, kLocation, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeParameterName", name);
  });
}

int32_t getChannelName(const ChannelNameGetterInterface& getter, int32_t index, int32_t bufferSize,
                       char* buffer) {
  // Errors from the getter pass through before the buffer is written.
  return copyOut(getter.getChannelName(index), bufferSize, buffer);
}

int32_t getChannelNameFromString(const ChannelNameGetterInterface& getter, const char* indices,
                                 int32_t bufferSize, char* buffer) {
  // The index text is checked before the getter is asked, so a null text never reaches the parser.
  checkNotNull(indices, "index");
  return copyOut(getter.getChannelNameFromString(indices), bufferSize, buffer);
}

}  // namespace cxp

// The session's error operations. errorHandler and GetError read the parent's engine record, where
// the exports and the statuses handler leave every failure; GetErrorMessage asks the first child,
// whose driver knows the device's codes.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cxp/dispatch/WorkQueue.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "foundation/zuhtl/BasicString.h"
#include "source/vexaCXP/error/sessionErrors.h"
#include "source/vexaCXP/session/Session.h"
#include "source/vexaCXP/startup/StartupObjects.h"
#include "zumxl/translateErrorStatus.h"

namespace vexacxp {
namespace {

constexpr const char* kFile = "error/sessionErrorHandler";
constexpr std::uint32_t kAccessorFlags = 0x40000000;
constexpr std::uint32_t kLabelFlags = 0x40000001;
// The caller's errorHandler buffer: 642 characters, the last always the terminating zero.
constexpr std::size_t kMessageSize = 642;
constexpr std::size_t kLastIndex = kMessageSize - 1;

// The string codes whose words label the parts of errorHandler's message.
constexpr std::int32_t kErrorLabel = 3191;
constexpr std::int32_t kWarningLabel = 3192;
constexpr std::int32_t kSourceLabel = 3194;
constexpr std::int32_t kDescriptionLabel = 3195;

[[noreturn]] void raise(std::int32_t code, std::uint64_t line, const char* constant) {
  const zuerr::SourceLocation location{kFile, line, VEXA_COMPONENT, constant};
  zuerr::throwError(code, location, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

// GetErrorMessage's buffer is missing while a size other than 0 asks for the text, refused as
// libvexa refuses it without a session.
[[noreturn]] void raiseMissingMessageBuffer() {
  static const zuerr::SourceLocation kLocation{kFile, 159, VEXA_COMPONENT,
                                               ivierrors::text::ERR_NULL_POINTER};
  zuerr::throwError(ivierrors::ERR_NULL_POINTER, kLocation, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeParameterName", "errorMessage");
  });
}

// The words of one string code in the language appended to text; nothing once textStatus holds
// an error. A failing translation still gives the translator's fallback text.
void appendLabel(std::int32_t stringCode, std::uint32_t language, zuhtl::String& text,
                 zuerr::Status& textStatus) {
  if (textStatus.isError()) return;
  static const zuerr::SourceLocation kLabel{kFile, 88, VEXA_COMPONENT, "stringCode"};
  zuerr::Status label;
  label.setCodeWithLocation(stringCode, kLabel);
  zuerr::openOrderedData(zuerr::kTranslatorName, label);
  zuhtl::String words;
  zuerr::Status translation;
  zumxl::translateErrorStatus(label, language, kLabelFlags, words, translation);
  text.append(words.c_str(), textStatus);
}

// Appends at most count characters of text behind the message and keeps it terminated.
void appendBounded(ViChar message[], const char* text, std::size_t count) {
  const std::size_t length = std::strlen(message);
  const std::size_t room = kLastIndex - std::min(length, kLastIndex);
  const std::size_t copied = std::min({std::strlen(text), count, room});
  std::memcpy(message + length, text, copied);
  message[length + copied] = '\0';
}

}  // namespace

ViInt32 Session::errorHandler(ViStatus errorCode, ViChar* errorSource,
                              ViChar errorDescription[642]) {
  const std::uint32_t language = getLanguage();
  miivi::IviWrapperInterface& wrapper = *getIviWrapper();
  const ViSession handle = wrapper.getViSession();
  if (errorDescription == nullptr) {
    iviLibrary.Ivi_SetErrorInfo(handle, VI_FALSE, errors::kInvalidParameter, VI_NULL, VI_NULL);
    raise(errors::kInvalidParameter, 61, "ivierrors::ERR_INVALID_PARAMETER");
  }
  if (errorCode == 0) {
    errorDescription[0] = '\0';
    return 0;
  }

  zuerr::Status textStatus;
  zuhtl::String text;
  appendLabel(errorCode < 0 ? kErrorLabel : kWarningLabel, language, text, textStatus);
  char scratch[256] = {};
  std::snprintf(scratch, 64, " %" PRIX64, static_cast<std::uint64_t>(std::int64_t{errorCode}));
  text.append(scratch, textStatus);
  if (errorSource != nullptr && errorSource[0] != '\0') {
    text.append(" ", textStatus);
    appendLabel(kSourceLabel, language, text, textStatus);
    text.append(" ", textStatus);
    text.append(errorSource, textStatus);
  }
  text.append(".\n\n", textStatus);
  appendLabel(kDescriptionLabel, language, text, textStatus);
  text.append("  \n", textStatus);

  const char* built = textStatus.isError() ? "" : text.c_str();
  const std::size_t builtLength = std::min(std::strlen(built), kLastIndex);
  std::memcpy(errorDescription, built, builtLength);
  errorDescription[builtLength] = '\0';
  errorDescription[kLastIndex] = '\0';
  const std::size_t length = builtLength;
  const std::size_t room = kLastIndex - length;

  miivi::ErrorAccessor& accessor = startup::requireErrorAccessor();
  if (wrapper.validateSession(1) != 0) {
    std::memset(scratch, 0, sizeof scratch);
    accessor.describeErrorCode(language, errorCode, scratch, kAccessorFlags);
    const std::size_t described = strnlen(scratch, sizeof scratch);
    if (described != 0 && described < room) appendBounded(errorDescription, scratch, room);
    return 0;
  }

  ViStatus primary = 0;
  const std::int32_t needed = accessor.getError(language, wrapper, isOpenedThroughQuivera(),
                                                &primary, 0, nullptr, kAccessorFlags);
  if (needed < 0) {
    iviLibrary.Ivi_SetErrorInfo(handle, VI_FALSE, errors::kPendingErrorUnreadable, VI_NULL,
                                VI_NULL);
    raise(errors::kPendingErrorUnreadable, 109,
          "((((-2147483647L-1) + 0x3FFA0000L) + 0x4000) + 1L)");
  }
  std::vector<ViChar> pending(static_cast<std::size_t>(needed) + 1, '\0');
  const std::int32_t result = accessor.getError(language, wrapper, isOpenedThroughQuivera(),
                                                &primary, needed, pending.data(), kAccessorFlags);
  const std::size_t pendingLength = strnlen(pending.data(), static_cast<std::size_t>(needed));
  pending[pendingLength] = '\0';
  if (kMessageSize - length > static_cast<std::size_t>(needed)) {
    appendBounded(errorDescription, pending.data(), pendingLength);
  } else {
    appendBounded(errorDescription, pending.data(), room);
    errorDescription[kLastIndex] = '\0';
  }
  if (result < 0) raise(result, 131, "result");
  return 0;
}

ViInt32 Session::GetError(ViStatus* errorCode, ViInt32 bufferSize, ViChar description[]) {
  return startup::requireErrorAccessor().getError(getLanguage(), *getIviWrapper(),
                                                  isOpenedThroughQuivera(), errorCode, bufferSize,
                                                  description, kAccessorFlags);
}

ViInt32 Session::GetErrorMessage(ViStatus errorCode, ViInt32 bufferSize, ViChar errorMessage[]) {
  if (bufferSize != 0 && errorMessage == nullptr) raiseMissingMessageBuffer();
  const std::vector<cxp::DispatchTarget> targets =
      selectors.first->select(childSessionManager->begin(), childSessionManager->end(), "");
  // One vexa_GetErrorMessage on the first child; its failure is thrown, a size is no failure.
  auto ask = [&](ViInt32 size, ViChar* buffer) -> ViInt32 {
    cxp::ParallelWorkQueue<int> queue(targets.size());
    for (const cxp::DispatchTarget& target : targets) {
      const ViSession child = target.vi;
      queue.enqueue([this, child, errorCode, size, buffer]() {
        return library.vexa_GetErrorMessage(child, errorCode, size, buffer);
      });
    }
    queue.run();
    const std::vector<int> statuses = queue.results();
    statusesHandler->handleErrors(statuses.cbegin(), statuses.cend(), targets.cbegin(),
                                  targets.cend(), false);
    return statuses.empty() ? 0 : statuses.front();
  };
  const ViInt32 needed = ask(0, nullptr);
  if (bufferSize == 0) return needed;
  // The child writes into a text of the size it needs, or of the caller's size when that is
  // smaller: a declared size may stand for far more than the text (no limit when negative).
  const ViInt32 textSize = std::max<ViInt32>(needed, 1);
  const ViInt32 childSize = bufferSize < 0 ? textSize : std::min(bufferSize, textSize);
  std::vector<ViChar> text(static_cast<std::size_t>(childSize), '\0');
  const ViInt32 result = ask(childSize, text.data());
  // The child may leave its text unterminated: never read or write past what it was given.
  const std::size_t length = strnlen(text.data(), static_cast<std::size_t>(childSize - 1));
  std::memcpy(errorMessage, text.data(), length);
  errorMessage[length] = '\0';
  // Without a limit the whole text was asked for: nothing was cut.
  return bufferSize < 0 ? 0 : result;
}

}  // namespace vexacxp

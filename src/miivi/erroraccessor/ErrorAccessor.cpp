/*
 * Turns an IVI session's error state into text. It joins translated descriptions of the primary
 * and secondary codes with the session's elaboration string, separated by a blank line. getError
 * and getErrorDescription both go through buildErrorText, which reads the codes and appends each
 * part through appendDescription into a FixedTextBuffer. A size of 0 makes the call a length query
 * that builds its text in a local scratch buffer.
 */
#include "miivi/erroraccessor/ErrorAccessor.h"

#include <memory>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "foundation/zuhtl/BasicString.h"

namespace miivi {
namespace {

constexpr std::uint32_t kStaticDescription = 0x1;
constexpr std::size_t kSizeQueryRoom = 4096;
constexpr const char* kSeparator = "\n\n";

[[noreturn]] void raiseNullPointer(const zuerr::SourceLocation& location) {
  zuerr::throwError(ivierrors::ERR_NULL_POINTER, location, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status).addComment("Null parameter received.");
  });
}

// A negative size means no limit (the caller promises room); see the header.
std::uint64_t capacityOf(std::int32_t size) {
  // Example: -1 gives UINT64_MAX, so writes are bounded by nothing; 300 gives 300.
  return size < 0 ? UINT64_MAX : static_cast<std::uint64_t>(size);
}

}  // namespace

void ErrorAccessor::appendDescription(std::uint32_t language, ViStatus code,
                                      FixedTextBuffer& target, std::uint32_t flags) {
  zuerr::Status status;
  // A zero code records nothing, so translate runs on a status with no error in it.
  if (code != 0) {
    static const zuerr::SourceLocation kLocation =
        ZUERR_SOURCE_LOCATION("miivi/erroraccessor/ErrorAccessor", 208, errorCode);
    const ViStatus errorCode = code;
    if (zuerr::recordError(status, errorCode, kLocation))
      zuerr::openOrderedData(zuerr::kTranslatorName, status);
  }
  zuhtl::String text;
  zuerr::Status result;
  // kStaticDescription is always added to the caller's flags. A failed translation is reported in
  // result rather than thrown, and the fixed fallback text is appended instead.
  mxl.translate(status, language, flags | kStaticDescription, text, result);
  target.append(result.isError() ? "Could not retrieve error description" : text.c_str());
}

void ErrorAccessor::describeErrorCode(std::uint32_t language, ViStatus code,
                                      ViChar description[256], std::uint32_t flags) {
  if (description == nullptr) {
    static const zuerr::SourceLocation kLocation = {
        "miivi/erroraccessor/ErrorAccessor", 42, VEXA_COMPONENT, ivierrors::text::ERR_NULL_POINTER};
    raiseNullPointer(kLocation);
  }
  FixedTextBuffer target(description, 256);
  appendDescription(language, code, target, flags);
}

ViStatus ErrorAccessor::readErrorCodes(IviWrapperInterface& wrapper, bool clear, std::int32_t size,
                                       ViStatus& primary, ViStatus& secondary) {
  // Only a real fetch with clear set goes through getErrorInfo; a size query reads the attributes
  // even when clear is set. The secondary code is read only if the primary read did not fail, and
  // the first failing status is returned.
  if (clear && size != 0) return wrapper.getErrorInfo(&primary, &secondary, nullptr, 1);
  ViStatus result = wrapper.getAttributeViInt32("", IVI_ATTR_PRIMARY_ERROR, 0, &primary, 1);
  if (result >= 0)
    result = wrapper.getAttributeViInt32("", IVI_ATTR_SECONDARY_ERROR, 0, &secondary, 1);
  return result;
}

bool ErrorAccessor::isSecondaryDescribed(IviWrapperInterface& wrapper, bool skipParameterErrors,
                                         ViStatus secondary) {
  if (secondary == 0) return false;
  if (!skipParameterErrors) return true;
  // With skipParameterErrors set, a secondary code equal to the wrapper's parameter-position error
  // for any position from 1 to 9 is left out.
  for (ViInt32 position = 1; position <= 9; ++position)
    if (secondary == wrapper.paramPositionError(position, 1)) return false;
  return true;
}

std::int32_t ErrorAccessor::buildErrorText(std::uint32_t language, IviWrapperInterface& wrapper,
                                           bool skipParameterErrors, ViStatus* primary,
                                           std::int32_t size, ViChar buffer[], std::uint32_t flags,
                                           bool clear) {
  if (size != 0 && (primary == nullptr || buffer == nullptr)) {
    static const zuerr::SourceLocation kLocation = {"miivi/erroraccessor/ErrorAccessor", 117,
                                                    VEXA_COMPONENT,
                                                    ivierrors::text::ERR_NULL_POINTER};
    raiseNullPointer(kLocation);
  }
  char elaboration[1024] = {};
  ViStatus result = wrapper.getAttributeViString("", IVI_ATTR_ERROR_ELABORATION, 0,
                                                 sizeof elaboration, elaboration, 1);
  // A negative status returns before the buffer or *primary is written. The last byte is then
  // forced to NUL whatever the wrapper stored.
  if (result < 0) return result;
  elaboration[sizeof elaboration - 1] = '\0';

  ViStatus primaryCode = 0;
  ViStatus secondaryCode = 0;
  result = readErrorCodes(wrapper, clear, size, primaryCode, secondaryCode);
  if (result < 0) return result;

  // The caller's buffer always ends up holding a string, even when no text fits in it.
  if (size != 0) buffer[0] = '\0';
  char scratch[kSizeQueryRoom];  // a size query builds the text here to measure it
  scratch[0] = '\0';
  // Size 0 writes into scratch with its fixed room. A positive size bounds writes to the caller's
  // count, and a negative size bounds them to nothing.
  FixedTextBuffer target(size == 0 ? scratch : buffer,
                         size == 0 ? kSizeQueryRoom : capacityOf(size));
  if (primaryCode != 0) appendDescription(language, primaryCode, target, flags);
  if (isSecondaryDescribed(wrapper, skipParameterErrors, secondaryCode)) {
    if (target.length() != 0) target.append(kSeparator);
    appendDescription(language, secondaryCode, target, flags);
  }
  if (elaboration[0] != '\0') {
    if (target.length() != 0) target.append(kSeparator);
    target.append(elaboration);
  }
  if (primary != nullptr) *primary = primaryCode;
  // A real fetch returns 0. A query returns the length plus the NUL. Example: primary text "abc"
  // and elaboration "xy" give 3 + 2 + 2 = 7 characters, so 8; no code and no text give 0.
  if (size != 0) return 0;
  return primaryCode != 0 || target.length() != 0 ? static_cast<std::int32_t>(target.length() + 1)
                                                  : 0;
}

std::int32_t ErrorAccessor::getError(std::uint32_t language, IviWrapperInterface& wrapper,
                                     bool skipParameterErrors, ViStatus* primary, std::int32_t size,
                                     ViChar buffer[], std::uint32_t flags) {
  // clear = true here versus false in getErrorDescription; the flag only changes how
  // readErrorCodes fetches the codes.
  return buildErrorText(language, wrapper, skipParameterErrors, primary, size, buffer, flags, true);
}

std::int32_t ErrorAccessor::getErrorDescription(std::uint32_t language,
                                                IviWrapperInterface& wrapper,
                                                bool skipParameterErrors, ViStatus* primary,
                                                std::int32_t size, ViChar buffer[],
                                                std::uint32_t flags) {
  return buildErrorText(language, wrapper, skipParameterErrors, primary, size, buffer, flags,
                        false);
}

void ErrorAccessor::getErrorMessageForNullSession(std::uint32_t language,
                                                  IviWrapperFactoryInterface& factory,
                                                  ViStatus code, std::int32_t size, ViChar buffer[],
                                                  std::uint32_t flags) {
  if (code == 0 || (buffer == nullptr && size > 0)) return;
  const std::unique_ptr<IviWrapperInterface> wrapper = factory.create(0);
  ViStatus primary = 0;
  // Reads the session-less wrapper's error with parameter-position errors skipped, discarding the
  // return value. If the primary code found is not the one asked about, text written for a
  // positive size is erased.
  getError(language, *wrapper, true, &primary, size, buffer, flags);
  if (primary != code && size > 0) buffer[0] = '\0';
}

}  // namespace miivi

#include "dvl_error_logic/nullSessionErrors.h"

#include "dvl_error_logic/getErrorMessage.h"
#include "miivi/erroraccessor/ErrorAccessor.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "miivi/session/LanguageAccessor.h"
#include "miivi/session/dvlSession.h"
#include "vexa.h"

namespace vexa {
namespace {

constexpr std::uint32_t kTranslationFlags = 0x40000000;
constexpr std::size_t kErrorHandlerLastByte = 641;

// Describing the process's error must not depend on the language accessor, which cannot be
// made when the session registry cannot: that failure is itself what there is to describe.
std::uint32_t processLanguage() {
  miivi::IviWrapper nullSession(VI_NULL);
  return miivi::LanguageAccessor<dvl::Session>::describingLanguage(nullSession);
}

}  // namespace

std::int32_t getNullSessionError(ViStatus* errorCode, ViInt32 bufferSize, ViChar* description) {
  const std::uint32_t language = processLanguage();
  miivi::MxlWrapper mxl;
  miivi::ErrorAccessor errors(mxl);
  miivi::IviWrapper nullSession(VI_NULL);
  return errors.getError(language, nullSession, true, errorCode, bufferSize, description,
                         kTranslationFlags);
}

std::int32_t getNullSessionErrorMessage(ViStatus code, ViInt32 bufferSize, ViChar* errorMessage) {
  const std::uint32_t language = processLanguage();
  miivi::MxlWrapper mxl;
  miivi::ErrorAccessor errors(mxl);
  return getErrorMessage(errors, language, code, bufferSize, errorMessage);
}

std::int32_t handleNullSessionError(ViStatus code, ViChar* errorDescription) {
  const std::uint32_t language = processLanguage();
  miivi::MxlWrapper mxl;
  miivi::ErrorAccessor errors(mxl);
  errors.describeErrorCode(language, code, errorDescription, kTranslationFlags);
  errorDescription[kErrorHandlerLastByte] = '\0';
  return 0;
}

std::int32_t fillErrorDescription(char* buffer, std::int32_t size) {
  ViStatus code = 0;
  const ViStatus result = vexa_GetError(VI_NULL, &code, size, buffer);
  // A failure is reported too, not turned into success.
  return (result < 0 || result > size) ? result : 0;
}

}  // namespace vexa

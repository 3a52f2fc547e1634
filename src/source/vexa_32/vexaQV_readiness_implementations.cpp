// The graphical-host readiness questions: as vexa_IsDeviceReady, but in the host's language,
// with this call's failure written into the caller's error-text buffer.
#include "foundation/Exception.h"
#include "foundation/Export.h"
#include "miivi/erroraccessor/ErrorAccessor.h"
#include "miivi/erroraccessor/MxlWrapper.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "source/vexa_32/sessionless/SessionlessCall.h"
#include "source/vexa_32/vexa_readiness_implementations.h"
#include "vexa.h"
#include "zumxl/hostLanguage.h"

namespace vexa {
namespace {

using namespace sessionless;

constexpr const char* kFile = "source/vexa_32/vexaQV_implementations";
constexpr const char* kNotSupported = "(((-2147483647L-1) + 0x3FFA0000L) + 0x11)";
const zuerr::SourceLocation kReadyMissing{kFile, 97, VEXA_COMPONENT, kNotSupported};
const zuerr::SourceLocation kReservedMissing{kFile, 131, VEXA_COMPONENT, kNotSupported};

enum class Question { kReady, kReserved };

ViStatus askPlugin(Question question, ViConstString resourceName, ViAddr pointer1, ViAddr pointer2,
                   ViInt32 errorTextSize, ViChar errorText[],
                   miivi::IviWrapperFactoryInterface& factory, DuvidDriverSetupParser& setup,
                   PluginResolverInterface& resolver) {
  {
    // The text returned at the end describes this call only.
    std::unique_ptr<miivi::IviWrapperInterface> processRecord = factory.create(VI_NULL);
    processRecord->clearErrorInfo(0);
  }
  miivi::LanguageAccessorInterface& languages = processLanguages();
  std::uint32_t language = zumxl::getHostLanguage();
  Plugin& plugin = findPluginForResource(setup, languages, "", false, resourceName, factory,
                                         resolver, &language);
  vexaQVWrapperInterface& functions = plugin.getQVWrapper();
  if (question == Question::kReady) {
    if (!functions.isQVIsDeviceReadyAvailable()) raiseNotSupported(kReadyMissing);
    return functions.QVIsDeviceReady(resourceName, pointer1, pointer2, errorTextSize, errorText);
  }
  if (!functions.isQVIsDeviceReservedAvailable()) raiseNotSupported(kReservedMissing);
  return functions.QVIsDeviceReserved(resourceName, pointer1, pointer2, errorTextSize, errorText);
}

// The pending VI_NULL error's text into the caller's buffer, in the process-wide language, by the
// buffer rules of vexa_GetError: size 0 writes nothing and leaves the error pending; any other
// size takes it. A failure here leaves the buffer as it is.
void describeProcessError(ViChar errorText[], ViInt32 errorTextSize) noexcept {
  try {
    miivi::IviWrapper wrapper(VI_NULL);
    const std::uint32_t language = processLanguages().getLanguage(wrapper);
    miivi::MxlWrapper mxl;
    miivi::ErrorAccessor errors(mxl);
    ViStatus primary = 0;
    (void)errors.getError(language, wrapper, true, &primary, errorTextSize, errorText,
                          kTranslationFlags);
  } catch (...) {
  }
}

ViStatus qvQuestion(Question question, ViConstString resourceName, ViAddr pointer1, ViAddr pointer2,
                    ViInt32 errorTextSize, ViChar errorText[]) noexcept {
  zuerr::Status status;
  ViStatus result = 0;
  try {
    miivi::IviWrapperFactory factory;
    DuvidDriverSetupParser setup;
    PluginResolverInterface& resolver = getPluginResolver();
    result = askPlugin(question, resourceName, pointer1, pointer2, errorTextSize, errorText,
                       factory, setup, resolver);
  } catch (...) {
    recordFailure(status, VI_NULL);
    result = 0;
  }
  if (status.code < 0 || (status.code > 0 && result >= 0)) {
    describeProcessError(errorText, errorTextSize);
    return status.code;
  }
  return result;
}

}  // namespace
}  // namespace vexa

extern "C" {

VEXA_EXPORT ViStatus vexa_QVIsDeviceReady(ViConstString resourceName, ViAddr pointer1,
                                          ViAddr pointer2, ViInt32 errorTextSize,
                                          ViChar errorText[]) {
  return vexa::qvQuestion(vexa::Question::kReady, resourceName, pointer1, pointer2, errorTextSize,
                          errorText);
}

VEXA_EXPORT ViStatus vexa_QVIsDeviceReserved(ViConstString resourceName, ViAddr pointer1,
                                             ViAddr pointer2, ViInt32 errorTextSize,
                                             ViChar errorText[]) {
  return vexa::qvQuestion(vexa::Question::kReserved, resourceName, pointer1, pointer2,
                          errorTextSize, errorText);
}

}  // extern "C"

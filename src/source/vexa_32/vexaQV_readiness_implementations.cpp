// The graphical-host readiness questions: as vexa_IsDeviceReady, but in the host's language,
// with this call's failure written into the caller's error-text buffer.
#include "dvl_error_logic/nullSessionErrors.h"
#include "foundation/Exception.h"
#include "foundation/Export.h"
#include "foundation/StatusCodes.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "source/vexa_32/ExportFrame.h"
#include "source/vexa_32/sessionless/SessionlessCall.h"
#include "source/vexa_32/vexa_readiness_implementations.h"
#include "vexa.h"
#include "zumxl/hostLanguage.h"

namespace vexa {
namespace {

using namespace sessionless;

constexpr const char* kFile = "source/vexa_32/vexaQV_implementations";
constexpr const char* kNotSupported = ivierrors::text::ERR_FUNCTION_NOT_SUPPORTED;
// Raised when the resolved plug-in lacks QVIsDeviceReady; kReservedMissing plays the same role for
// QVIsDeviceReserved.
const zuerr::SourceLocation kReadyMissing{kFile, 97, VEXA_COMPONENT, kNotSupported};
const zuerr::SourceLocation kReservedMissing{kFile, 131, VEXA_COMPONENT, kNotSupported};

enum class Question { kReady, kReserved };

// Resolves the plug-in from the resource name alone and asks it one of the two questions. The
// pointers and error buffer go to the plug-in untouched.
ViStatus askPlugin(Question question, ViConstString resourceName, ViAddr pointer1, ViAddr pointer2,
                   ViInt32 errorTextSize, ViChar errorText[],
                   miivi::IviWrapperFactoryInterface& factory, DuvidDriverSetupParser& setup,
                   PluginResolverInterface& resolver) {
  {
    // The text returned at the end describes this call only.
    std::unique_ptr<miivi::IviWrapperInterface> processRecord = factory.create(VI_NULL);
    // Cleared in its own scope so that the wrapper is released before the plug-in is resolved.
    processRecord->clearErrorInfo(0);
  }
  miivi::LanguageAccessorInterface& languages = processLanguages();
  std::uint32_t language = zumxl::getHostLanguage();
  // The option string is "" and the language starts as the host's; findPluginForResource may
  // change it through the pointer.
  Plugin& plugin = findPluginForResource(setup, languages, "", false, resourceName, factory,
                                         resolver, &language);
  vexaQVWrapperInterface& functions = plugin.getQVWrapper();
  // Each question checks its own availability before calling, so an unsupported question raises
  // instead of calling a missing entry.
  if (question == Question::kReady) {
    if (!functions.isQVIsDeviceReadyAvailable()) frame::raiseNotSupported(kReadyMissing);
    return functions.QVIsDeviceReady(resourceName, pointer1, pointer2, errorTextSize, errorText);
  }
  if (!functions.isQVIsDeviceReservedAvailable()) frame::raiseNotSupported(kReservedMissing);
  return functions.QVIsDeviceReserved(resourceName, pointer1, pointer2, errorTextSize, errorText);
}

// Noexcept boundary: anything askPlugin throws becomes a status recorded against VI_NULL. Example:
// a plug-in without QVIsDeviceReserved throws from raiseNotSupported, frameCode takes the recorded
// status, and result stays 0.
ViStatus qvQuestion(Question question, ViConstString resourceName, ViAddr pointer1, ViAddr pointer2,
                    ViInt32 errorTextSize, ViChar errorText[]) noexcept {
  zuerr::Status status;
  ViStatus result = 0;
  ViStatus frameCode = 0;
  try {
    miivi::IviWrapperFactory factory;
    DuvidDriverSetupParser setup;
    PluginResolverInterface& resolver = getPluginResolver();
    result = askPlugin(question, resourceName, pointer1, pointer2, errorTextSize, errorText,
                       factory, setup, resolver);
  } catch (...) {
    frameCode = frame::recordFailure(status, VI_NULL);
  }
  // When nothing was thrown, frameCode is 0 and mergeStatus combines it with the plug-in's answer.
  const ViStatus merged = frame::mergeStatus(frameCode, result);
  // This call's own failure replaced the plug-in's answer: its text goes into the caller's buffer.
  if (merged != result) (void)fillErrorDescription(errorText, errorTextSize);
  return merged;
}

}  // namespace
}  // namespace vexa

extern "C" {

// Both exports differ only in the Question passed, which decides the plug-in entry that askPlugin
// checks and calls.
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

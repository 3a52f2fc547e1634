// The two exports of the compatibility family that answer VI_NULL in libvexa: clearing the error
// information kept for no session, and describing a status code without a session. A real
// session takes the frame's ordinary road to its plug-in.
#include <cstdint>

#include "dvl_error_logic/nullSessionErrors.h"
#include "foundation/Export.h"
#include "miivi/erroraccessor/ErrorAccessor.h"
#include "miivi/erroraccessor/MxlWrapper.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "miivi/session/LanguageAccessor.h"
#include "miivi/session/dvlSession.h"
#include "source/vexa_32/ExportFrame.h"
#include "source/vexa_32/FrameServices.h"
#include "vexa.h"
#include "vexa_32/wrapforge_dvl_plugin/ExportLocations.h"
#include "vexa_32/wrapforge_dvl_plugin/Plugin.h"
#include "vexa_32/wrapforge_dvl_plugin/TraceDescriptors.h"

namespace {

using vexa::frame::TracedCall;

// Ivi_ClearErrorInfo(VI_NULL): a warning is also set as VI_NULL's error, an error is raised.
ViStatus clearNullSessionError() {
  miivi::IviWrapper wrapper(VI_NULL);
  return wrapper.clearErrorInfo(0);
}

// The description of code in the process-wide language, at most 255 characters and a zero; a
// failed translation leaves the translator's fallback text. A null buffer raises 0xBFFA0058.
ViStatus describeWithoutSession(ViStatus code, ViChar* buffer) {
  miivi::IviWrapper wrapper(VI_NULL);
  miivi::MxlWrapper mxl;
  miivi::ErrorAccessor accessor(mxl);
  const std::uint32_t language = miivi::LanguageAccessor<dvl::Session>::describingLanguage(wrapper);
  accessor.describeErrorCode(language, code, buffer, vexa::frame::kTranslationFlags);
  return 0;
}

}  // namespace

extern "C" VEXA_EXPORT ViStatus vexa_ClearError(ViSession vi) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_ClearError, vi, [&](TracedCall& t) { traceInputs_ClearError(t, vi); },
      [&]() -> ViStatus {
        return vexa::frame::guarded(vi, [&]() -> ViStatus {
          if (vexa::isNullSession(vi)) return clearNullSessionError();
          vexa::Plugin& plugin = vexa::frame::sessionPlugin(vi);
          if (!plugin.getObsoleteWrapper().isClearErrorAvailable()) {
            vexa::frame::raiseNotSupported(kLocation_ClearError);
          }
          return plugin.getObsoleteWrapper().ClearError(vi);
        });
      },
      [&](TracedCall& t) { traceOutputs_ClearError(t, vi); });
}

extern "C" VEXA_EXPORT ViStatus vexa_error_message(ViSession vi, ViStatus errorCode,
                                                   ViChar errorMessage[256]) {
  using namespace vexa::exports;
  return vexa::frame::tracedAround(
      kTrace_error_message, vi,
      [&](TracedCall& t) { traceInputs_error_message(t, vi, errorCode, errorMessage); },
      [&]() -> ViStatus {
        return vexa::frame::guarded(vi, [&]() -> ViStatus {
          if (vexa::isNullSession(vi)) {
            return describeWithoutSession(errorCode, errorMessage);
          }
          vexa::Plugin& plugin = vexa::frame::sessionPlugin(vi);
          if (!plugin.getObsoleteWrapper().iserror_messageAvailable()) {
            vexa::frame::raiseNotSupported(kLocation_error_message);
          }
          return plugin.getObsoleteWrapper().error_message(vi, errorCode, errorMessage);
        });
      },
      [&](TracedCall& t) { traceOutputs_error_message(t, vi, errorCode, errorMessage); });
}

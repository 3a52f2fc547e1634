// The frame's use of the session layer, the engine, the translator and the usage loggers.
#include "source/vexa_32/FrameServices.h"

#include <cstring>
#include <exception>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "ivi_engine.h"
#include "miivi/erroraccessor/ErrorAccessor.h"
#include "miivi/erroraccessor/MxlWrapper.h"
#include "miivi/erroraccessor/recordCurrentException.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "miivi/session/LanguageAccessor.h"
#include "miivi/session/SessionRegistry.h"
#include "miivi/session/dvlSession.h"
#include "miivi/utility/interchangeWarnings.h"
#include "source/vexa_32/ExportFrame.h"
#include "telemetry/IOTraceLinker.h"
#include "telemetry/Loggers.h"

namespace vexa {
namespace frame {

namespace {

using Registry = miivi::SessionRegistry<dvl::Session>;
using Languages = miivi::LanguageAccessor<dvl::Session>;

}  // namespace

bool tracingEnabled() noexcept { return iotracetools::traceGate().isEnabled(); }

Plugin& sessionPlugin(ViSession vi) {
  // Built once; a failed build raises here and is tried again on the next call.
  static Registry& registry = Registry::instance();
  // Plug-ins are never unloaded, so the plug-in outlives the session record and the lookup needs
  // no reference on the record (its count's add and subtract would be most of the lookup).
  Plugin* plugin = registry.withSession(vi, [](dvl::Session* session) -> Plugin* {
    return session ? session->getPlugin() : nullptr;
  });
  if (plugin) return *plugin;
  // The registry raises the unknown handle with its own record.
  return *registry.get(vi)->getPlugin();
}

void raiseNotSupported(const zuerr::SourceLocation& location) {
  zuerr::throwError(ivierrors::ERR_FUNCTION_NOT_SUPPORTED, location, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

ViStatus recordFailure(zuerr::Status& status, ViSession vi) noexcept {
  // The exception in flight becomes the status before anything that can throw runs: finding the
  // language needs the registry, whose failure to build may be the very exception in flight.
  miivi::takeCurrentException(status);
  try {
    miivi::IviWrapper wrapper(vi);
    const std::uint32_t language = Languages::describingLanguage(wrapper);
    miivi::MxlWrapper mxl;
    miivi::recordTakenException(status, wrapper, mxl, language, kTranslationFlags);
    return status.code;
  } catch (...) {
    // The code alone, recorded without a description.
  }
  const ViStatus code = status.code < 0 ? status.code : Errors::internalSoftwareError;
  (void)Ivi_SetErrorInfo(vi, VI_FALSE, code, 0, VI_NULL);
  return code;
}

void copyResourceName(ViSession vi, char (&buffer)[256]) noexcept {
  try {
    zuhtl::SharedPtr<dvl::Session> session = Registry::instance().find(vi);
    if (session) strncpy(buffer, session->getResourceName(), sizeof buffer);
  } catch (...) {
    memset(buffer, 0, sizeof buffer);
  }
  buffer[sizeof buffer - 1] = '\0';
}

void describeProcessError(char* buffer, size_t size) noexcept {
  try {
    miivi::IviWrapper wrapper(VI_NULL);
    const std::uint32_t language = Languages::describingLanguage(wrapper);
    miivi::MxlWrapper mxl;
    miivi::ErrorAccessor errors(mxl);
    ViStatus primary = 0;
    (void)errors.getErrorDescription(language, wrapper, true, &primary,
                                     static_cast<std::int32_t>(size), buffer, kTranslationFlags);
  } catch (...) {
  }
  buffer[size - 1] = '\0';
}

const char* collectWarnings(ViSession vi, std::string& text) noexcept {
  try {
    miivi::collectInterchangeWarnings(vi, text);
    return text.c_str();
  } catch (const std::exception& failure) {
    // The message outlives the handler only as a copy.
    try {
      const char* message = failure.what();
      if (!message) return nullptr;
      text = message;
      return text.c_str();
    } catch (...) {
      return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

void logFunctionUsage(ViSession vi, const char* name) noexcept {
  try {
    zuhtl::SharedPtr<dvl::Session> session = Registry::instance().find(vi);
    if (!session || !session->getUsageLogger()) return;
    ceipdrivertools::logFunctionInvoked(name, vexa::getFunctionLogger(),
                                        *session->getUsageLogger());
  } catch (...) {
  }
}

void logAttributeUsage(ViSession vi, ViAttr attributeId, int32_t value) noexcept {
  try {
    zuhtl::SharedPtr<dvl::Session> session = Registry::instance().find(vi);
    if (!session || !session->getUsageLogger()) return;
    ceipdrivertools::logAttributeSet(static_cast<int32_t>(attributeId), value,
                                     vexa::getAttributeLogger(), *session->getUsageLogger());
  } catch (...) {
  }
}

}  // namespace frame
}  // namespace vexa

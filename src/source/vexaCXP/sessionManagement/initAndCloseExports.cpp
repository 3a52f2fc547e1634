// The six exports that open and close multi-instrument sessions, around initSession and
// closeSession with the pieces of the export frame (ExportFrame.h).
//
// Two choices of this plug-in's own:
//  - an open never answers a status of 0 or more when it failed: a child that opened with a
//    warning fails the open, and the export answers 0xBFFA0000 with the warning's record nested,
//    so that libvexa never registers a session under the handle 0;
//  - a close disposes the engine record only of a session that the plug-in holds: a handle it
//    does not know answers 0xBFFA1190 and its record, someone else's, is left alone.
#include <string>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "miSysAPIAccessor/sysAPIPropertyBagRetriever/SysAPIPropertyBagRetriever.h"
#include "miivi/erroraccessor/recordCurrentException.h"
#include "source/vexaCXP/exports/ExportFrame.h"
#include "source/vexaCXP/exports/vexaCXP_exports.h"
#include "source/vexaCXP/sessionManagement/initAndClose.h"
#include "source/vexaCXP/startup/StartupObjects.h"
#include "zumxl/hostLanguage.h"
#include "zuslid/DriverSetupParser.h"
#include "zuslid/deviceFinder/expertNames.h"

namespace {

using vexacxp::frame::kTranslationFlags;

constexpr std::int32_t kDeviceNotFound = static_cast<std::int32_t>(0xBFFA0060u);

std::string searchTarget() { return std::string("//localhost/") + vexacxp::getExpertNames(); }

// A warning that failed an open becomes 0xBFFA0000 with the warning's record (and its code)
// nested. Leaves an error as it is.
void refuseWarning(zuerr::Status& status) noexcept {
  if (status.isError()) return;
  static const zuerr::SourceLocation kWarning =
      ZUERR_SOURCE_LOCATION("sessionManagement/initAndClose", 1, Errors::internalSoftwareError);
  zuerr::Status warning;
  (void)warning.assign(status);
  if (char* end = warning.jsonAppendPoint(2))
    (void)jsonz_addInt(end, "code", warning.code, warning.grower());
  zuerr::recordError(status, Errors::internalSoftwareError, kWarning);
  try {
    zuerr::OrderedDataWriter writer = zuerr::openOrderedData(zuerr::kTranslatorName, status);
    char* cursor = jsonz_endObject(jsonz_endArray(writer.cursor));
    cursor = jsonz_beginArray(cursor, "nested_error", writer.grower);
    (void)jsonz_addRawText(cursor, nullptr, warning.json, writer.grower);
  } catch (...) {  // NOLINT(bugprone-empty-catch): the code alone still fails the open
  }
}

// Inside a handler: the failed open's status, recorded on the null handle.
ViStatus failOpen(zuerr::Status& status) noexcept {
  miivi::takeCurrentException(status);
  refuseWarning(status);
  return vexacxp::frame::recordOnNullSession(status);
}

ViStatus openExport(ViConstString resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                    ViConstString optionString, ViSession* newVi) noexcept {
  zuerr::Status status;
  if (newVi != nullptr) *newVi = 0;
  try {
    miivi::IviWrapperFactory wrappers;
    vexacxp::SessionFactory factory;
    zuslid::DriverSetupParser parser;
    misysapiaccessor::SysAPIPropertyBagRetriever retriever(
        vexacxp::startup::requireFrameworkLoader().getFramework(), searchTarget(), kDeviceNotFound);
    vexacxp::initSession(resourceName, idQuery, resetDevice,
                         optionString == nullptr ? "" : optionString, 0, false, wrappers, factory,
                         parser, retriever, newVi);
  } catch (...) {
    return failOpen(status);
  }
  try {
    return vexacxp::pendingWarning(ivi_wrapper::getIVILibrary(), *newVi);
  } catch (...) {  // the engine was bound by the open itself
    return 0;
  }
}

// The null handle's pending error as text when it is code; nothing for code 0.
void writeErrorText(std::uint32_t language, ViStatus code, ViInt32 size, ViChar* text) noexcept {
  try {
    miivi::IviWrapperFactory wrappers;
    vexacxp::startup::requireErrorAccessor().getErrorMessageForNullSession(
        language, wrappers, code, size, text, kTranslationFlags);
  } catch (...) {  // NOLINT(bugprone-empty-catch): the code is the answer
  }
}

ViStatus qvOpen(ViConstString resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                ViConstString optionString, ViSession* newVi, ViInt32 errorTextSize,
                ViChar errorText[]) noexcept {
  zuerr::Status status;
  std::uint32_t textLanguage = 0;
  try {
    miivi::IviWrapper global(VI_NULL);
    textLanguage = vexacxp::getLanguageAccessor().getLanguage(global);
    miivi::IviWrapperFactory wrappers;
    vexacxp::SessionFactory factory;
    zuslid::DriverSetupParser parser;
    misysapiaccessor::SysAPIPropertyBagRetriever retriever(
        vexacxp::startup::requireFrameworkLoader().getFramework(), searchTarget(), kDeviceNotFound);
    vexacxp::initSession(resourceName, idQuery, resetDevice,
                         optionString == nullptr ? "" : optionString, zumxl::getHostLanguage(),
                         true, wrappers, factory, parser, retriever, newVi);
  } catch (...) {
    (void)failOpen(status);
  }
  writeErrorText(textLanguage, status.code, errorTextSize, errorText);
  return status.code;
}

// Closes vi's session under its lock; the text language is read under the lock when asked for.
// The engine record is disposed when the plug-in held the session.
ViStatus closeExport(ViSession vi, std::uint32_t* textLanguage) noexcept {
  bool held = false;
  zuerr::Status status;
  {
    miivi::IviWrapper closer(vi);
    miivi::IviWrapper wrapper(vi);
    try {
      vexacxp::ScopedSessionLock lock(wrapper);
      try {
        if (textLanguage != nullptr) {
          miivi::IviWrapper global(VI_NULL);
          *textLanguage = vexacxp::getLanguageAccessor().getLanguage(global);
        }
        held = static_cast<bool>(vexacxp::getSessionRegistry().find(vi));
        vexacxp::SessionFactory factory;
        vexacxp::closeSession(closer, factory);
      } catch (...) {
        (void)vexacxp::frame::recordOnSession(status, vi);
      }
    } catch (...) {
      (void)vexacxp::frame::recordOnNullSession(status);
    }
  }
  const ViStatus code = status.code;
  if (held) {
    try {
      miivi::IviWrapper closer(vi);
      (void)closer.dispose(1);
    } catch (...) {  // NOLINT(bugprone-empty-catch): the close's answer stands
    }
  }
  return code;
}

}  // namespace

extern "C" {

ViStatus vexaCXP_init(ViConstString resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                      ViSession* vi) {
  return openExport(resourceName, idQuery, resetDevice, "", vi);
}

ViStatus vexaCXP_InitWithOptions(ViConstString resourceName, ViBoolean idQuery,
                                 ViBoolean resetDevice, ViConstString optionString, ViSession* vi) {
  return openExport(resourceName, idQuery, resetDevice, optionString, vi);
}

ViStatus vexaCXP_close(ViSession vi) { return closeExport(vi, nullptr); }

ViStatus vexaCXP_QVInit(ViConstString resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                        ViSession* newVi, ViInt32 errorTextSize, ViChar errorText[]) {
  return qvOpen(resourceName, idQuery, resetDevice, "", newVi, errorTextSize, errorText);
}

ViStatus vexaCXP_QVInitWithOptions(ViConstString resourceName, ViBoolean idQuery,
                                   ViBoolean resetDevice, ViConstString optionString,
                                   ViSession* newVi, ViInt32 errorTextSize, ViChar errorText[]) {
  return qvOpen(resourceName, idQuery, resetDevice, optionString, newVi, errorTextSize, errorText);
}

ViStatus vexaCXP_QVClose(ViSession vi, ViInt32 errorTextSize, ViChar errorText[]) {
  std::uint32_t textLanguage = 0;
  const ViStatus code = closeExport(vi, &textLanguage);
  writeErrorText(textLanguage, code, errorTextSize, errorText);
  return code;
}

}  // extern "C"

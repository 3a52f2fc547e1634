// Test fixture of the export frame: plug-ins from the cache, sessions registered directly in the
// process-wide registry, and the call-logging stand-in's log read back.
//
// Plug-in keys: 3 the recording device stand-in (every function), 5 a stand-in that exports none of
// the table's functions, 7 the odd plug-in of this directory (throws, keeps its arguments).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestStatus.h"
#include "VigilLogFile.h"
#include "foundation/zuhtl/SharedPtr.h"
#include "ivi_engine.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "miivi/session/SessionRegistry.h"
#include "miivi/session/dvlSession.h"
#include "source/vexa_32/plugins/PluginFactory.h"
#include "telemetry/CeipInterface.h"
#include "telemetry/DelayLogger.h"
#include "vexa.h"

namespace frametest {

constexpr vexaPlugins::PluginKey kRecording = 3;
constexpr vexaPlugins::PluginKey kLacking = 5;
constexpr vexaPlugins::PluginKey kOdd = 7;

inline vexa::Plugin* plugin(vexaPlugins::PluginKey key) {
  return vexa::getPluginMultiton().get(key);
}

// Opens an engine session and registers a session of the plug-in under its handle; the usage
// logger (may be null) becomes the session's. Returns the handle, 0 on failure.
inline ViSession registerSession(vexaPlugins::PluginKey key, const std::string& name,
                                 ceipdrivertools::DelayLogger* usage = nullptr) {
  ViSession vi = 0;
  EXPECT_EQ(Ivi_SpecificDriverNew("vexa", "Simulate=1", &vi), 0);
  std::unique_ptr<miivi::IviWrapperInterface> wrapper(new miivi::IviWrapper(vi));
  std::unique_ptr<ceipdrivertools::DelayLogger> logger(usage);
  dvl::registerSession(wrapper, 0, false, plugin(key), name.c_str(), logger);
  return vi;
}

// The session's last reference goes here: its usage logger hands its events on.
inline void unregisterSession(ViSession vi) {
  dvl::unregisterSession(vi);
  Ivi_Dispose(vi);
}

// The lines the call-logging stand-in wrote (VIGIL_STANDIN_LOG), continuation lines joined.
using vigiltest::clearLog;
using vigiltest::logPath;
inline std::vector<std::string> logLines() { return vigiltest::logEntries(); }

}  // namespace frametest

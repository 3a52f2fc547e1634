// Opening and closing sessions of libvexa.
//
// A session is opened by the device plug-in that serves the resource: the plug-in's own opening
// function creates the engine session and writes its handle, and libvexa then registers a
// dvl::Session under that handle. All four openings (vexa_init, vexa_InitWithOptions, the
// graphical host's vexa_QVInit and the server's InitializeSessionForServer) run one sequence,
// openSession; what differs between them is data, one OpeningKind each:
//
//   opening           language stored and registered   slaveServer      plug-in function    QV
//   kInitOpening      0 (English)                      false            main InitWithOptions 0
//   kInitWithOptions  DriverSetup Language, else 0     DriverSetup tag  main InitWithOptions 0
//   kQvInitOpening    the graphical host's language    DriverSetup tag  qv QVInitWithOptions 1
//   kServerOpening    DriverSetup Language, else 0     DriverSetup tag  main InitWithOptions 0
//   kCalStartOpening  0 (English)                      false            cal CalStart         0
//                     (vexaCal_implementations: the caller's password goes to CalStart only)
//
// (the server opening queues no driver usage events). Each kind names the record raised when the
// plug-in lacks the function (0xBFFA0011, before the plug-in is called):
//   kInitOpening      source/vexa_32/vexa_implementations line 95
//   kInitWithOptions  objects/codegen/vexa_32/wrapforge_dvl_plugin/vexa line 231
//   kQvInitOpening    source/vexa_32/vexaQV_implementations line 109
//   kServerOpening    source/vexa_32/vexaRemoteDebug_implementations line 197
//
// The sequence: the language accessor; the process-wide language := the opening's language; a
// NULL resource name raises 0xBFFA0058 (the engine never sees it); the option-string facts; the
// DriverSetup; a usage queue; the resolver's key; the plug-in from the cache; the function check;
// the plug-in's opening. An error of the plug-in is returned and nothing registered. On success or
// warning the driver events are queued, a wrapper is made on the new handle and the session is
// registered with the queue. A plug-in that succeeds with a NULL handle pointer gives 0xBFFA0058
// and nothing is registered. When making the wrapper or registering fails after the plug-in
// opened, the plug-in's close is called on the new handle (its answer ignored) and the failure
// passes on, so no instrument session is left open. Every other failure is thrown; a thrown
// failure hands the queued usage events to the client.
#pragma once

#include <cstdint>

#include "foundation/SourceLocation.h"
#include "ivi_engine.h"
#include "miivi/iviwrapper/IviWrapperFactory.h"
#include "source/vexa_32/driversetupparser/DuvidDriverSetupParser.h"
#include "source/vexa_32/plugins/PluginResolver.h"

namespace vexa {

struct OpeningKind {
  enum class Language { english, driverSetup, host };
  enum class Function { mainInitWithOptions, qvInitWithOptions, calStart };

  Language language;
  bool readsSlaveServer;  // false: slaveServer false whatever the DriverSetup says
  Function function;
  bool openedThroughQuivera;
  bool logsDriverEnvironment;
  const zuerr::SourceLocation& notSupported;
};

extern const OpeningKind kInitOpening;
extern const OpeningKind kInitWithOptionsOpening;
extern const OpeningKind kQvInitOpening;
extern const OpeningKind kServerOpening;

// The arguments of one opening, passed to the plug-in unchanged. optionString may be NULL (read as
// ""); errorTextSize and errorText reach only the graphical host's function.
struct OpeningArguments {
  const char* resourceName;
  ViBoolean idQuery;
  ViBoolean resetDevice;
  const char* optionString;
  ViSession* vi;
  ViInt32 errorTextSize;
  ViChar* errorText;
  const char* password = nullptr;  // the calibration opening's, handed to the plug-in only
};

// The opening sequence. Returns the plug-in's result (an error of the plug-in included); every
// other failure is thrown.
ViStatus openSession(const OpeningKind& kind, const OpeningArguments& arguments,
                     miivi::IviWrapperFactoryInterface& factory, DuvidDriverSetupParser& setup,
                     PluginResolverInterface& resolver);

// The body of vexa_init: the sequence with option string "".
ViStatus initImplementation(const char* resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                            ViSession* vi, miivi::IviWrapperFactoryInterface& factory,
                            DuvidDriverSetupParser& setup, PluginResolverInterface& resolver);

// The body of the graphical host's vexa_QVInit: clears the engine's error record of VI_NULL (a
// failure of that is thrown), then the sequence with option string "".
ViStatus qvInitImplementation(const char* resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                              ViSession* newVi, ViInt32 errorTextSize, ViChar* errorText,
                              miivi::IviWrapperFactoryInterface& factory,
                              DuvidDriverSetupParser& setup, PluginResolverInterface& resolver);

// The closing sequence of vexa_close and ReleaseSessionForServer: looks vi up (0xBFFA1190), checks
// that the plug-in has close (0xBFFA0011 with notSupported; the session stays registered),
// unregisters the session, then returns the plug-in's close(vi) through a fresh getWrapper.
ViStatus closeSession(ViSession vi, const zuerr::SourceLocation& notSupported);

// Steps both opening sequences share.
class Plugin;
// A NULL name or handle pointer: raises 0xBFFA0058 at location, naming the parameter.
[[noreturn]] void raiseNullParameter(const zuerr::SourceLocation& location, const char* parameter);
// The plug-in opened a session that libvexa cannot keep: its close, once, whatever it answers.
void closeUnregistered(Plugin& plugin, ViSession vi) noexcept;

}  // namespace vexa

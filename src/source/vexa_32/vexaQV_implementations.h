// Opening, attaching, detaching and closing sessions for the graphical host.
//
// The four creators besides vexa_QVInit run one sequence, createQvSession; what differs between
// them is data, one QvCreator row each:
//
//   creator                   language                          option-string facts  key
//   kQvInitWithOptions        DriverSetup Language, else host   the option string    resolver,
//   SlaveServer kQvCalStart               host                              "" resolver, no
//   SlaveServer kQvInitializeForGrpc      DriverSetup Language, else host   none gRPC plug-in
//   kQvAttachGrpc             host                              none                 gRPC plug-in
//
// each calling the plug-in's function of its own name and registering the new handle under the
// resource name (the server session name for the two gRPC creators; "" for a NULL name).
//
// The sequence: the engine's error record of VI_NULL is cleared; the process-wide language := the
// creator's language; a NULL resource name of a creator with option-string facts raises 0xBFFA0058
// (the engine never sees it); the facts and their DriverSetup; a usage queue; the key; the plug-in
// from the cache; the function check (0xBFFA0011 with the export's record); the plug-in's creator.
// An error of the plug-in is returned and nothing registered. On success a NULL newVi raises
// 0xBFFA0058 and registers nothing; otherwise the host's environment is queued, a wrapper is made
// on *newVi and the session registered with the queue. When that fails the plug-in's new handle is
// given back once (its QVDetachGrpcSession after an attach, else its close; answers ignored) and
// the failure passes on. Every other failure is thrown.
#pragma once

#include <cstdint>

#include "foundation/SourceLocation.h"
#include "ivi_engine.h"
#include "miivi/iviwrapper/IviWrapperFactory.h"
#include "source/vexa_32/driversetupparser/DuvidDriverSetupParser.h"
#include "source/vexa_32/plugins/PluginResolver.h"

namespace vexa {

struct QvCreator {
  enum class Language { host, driverSetup };
  enum class Facts { none, optionString, emptyOptionString };
  enum class Key { resolverWithSlaveServer, resolverWithoutSlaveServer, grpc };
  enum class Function { initWithOptions, calStart, initializeForGrpc, attachGrpc };

  Language language;
  Facts facts;
  Key key;
  Function function;
  bool namedByServerSession;  // registered under serverSessionName instead of resourceName
  const zuerr::SourceLocation& notSupported;
};

extern const QvCreator kQvInitWithOptions;
extern const QvCreator kQvCalStart;
extern const QvCreator kQvInitializeForGrpc;
extern const QvCreator kQvAttachGrpc;

// Every argument any creator takes; each creator passes its own on to the plug-in unchanged, but a
// NULL optionString is passed as "".
struct QvCreatorArguments {
  const char* resourceName;
  ViBoolean idQuery;
  ViBoolean reset;
  const char* optionString;
  const char* password;
  const char* serverSessionName;
  const char* serverAddress;
  ViUInt16 serverPort;
  ViSession* newVi;
  ViInt32 errorTextSize;
  ViChar* errorText;
};

// The creators' sequence. Returns the plug-in's result; every other failure is thrown.
ViStatus createQvSession(const QvCreator& creator, const QvCreatorArguments& arguments,
                         miivi::IviWrapperFactoryInterface& factory, DuvidDriverSetupParser& setup,
                         PluginResolverInterface& resolver);

// The closers' sequence: clears the engine's error record of VI_NULL, looks vi up (0xBFFA1190),
// checks the plug-in's QVClose or QVDetachGrpcSession (0xBFFA0011; the handle stays registered),
// unregisters the handle, then returns the plug-in's answer.
ViStatus closeQvSession(ViSession vi, bool detach, ViInt32 errorTextSize, ViChar* errorText);

}  // namespace vexa

// The process-wide objects that libvexa builds while the dynamic loader loads it, before any
// export can run. Nothing here loads a plug-in, talks to a device or reports an error: a failure
// stays in the object concerned and surfaces at its first use.
//
// Built in this order (objects of other units are built on first touch or by their own unit;
// 1 to 4 and 6 run ahead of the translator registrations, which run ahead of every other
// initialiser; 12, 15 and 17 run with the other initialisers of the library, in link order):
//   1, 2  creation mutexes of the language accessor and of the session registry
//   3     the call-tracing gate                          iotracetools::traceGate()
//   4     remote-capable debug-session settings           vexa::remoteCapableDebugSessionSettings
//   5     the self-load holder "libvexa.so", not loaded   (the session record's unit)
//   6     the DriverSetup tag text "ResourceName"         vexa::kResourceNameText
//   7-9   translator registrations: "mxlator_vexa" in the exported-factory list and in the local
//         list, then "zuxlator_default" ("{}") in the local list (their units)
//   10    the standard-directory table (zusysq)
//   11    the trace gate's mutex (telemetry/IOTraceLinker)
//   12    the platform trace object bound to the console   processTrace()
//   13-14 the usage-data fallback store and the "zu-ceip" texts (telemetry)
//   15    the reference-count mutex                        zuProcessMutex()
//   16    the lowest absolute time                          zu::dsc::kLowestAbsTime (constant)
//   17    the classic locale                                zu::dsc::cLocale()
#pragma once

namespace vexa {

extern const char kResourceNameText[];

// Whether the start-up of this library has run to its end.
bool startupComplete() noexcept;

}  // namespace vexa

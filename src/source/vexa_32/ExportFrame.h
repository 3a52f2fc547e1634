// The frame of every forwarding export of libvexa, written once. The generated exports
// (generated/codegen/vexa_32/wrapforge_dvl_plugin/<unit>.cpp) are instances of it; a hand-written
// export takes the same pieces around a middle of its own:
//
//   ViStatus vexa_X(ViSession vi, ...) {
//     return vexa::frame::traced(vexa::exports::kTrace_X, vi,
//         [&](TracedCall& t) { vexa::exports::traceInputs_X(t, vi, ...); },     // step 1
//         [&](vexa::Plugin& plugin) -> ViStatus { ... },                        // step 3
//         [&](TracedCall& t) { vexa::exports::traceOutputs_X(t, vi, ...); });   // step 6
//   }
//
// Steps: 1 trace opening (TracedCall.h), 2 local status, 3 session lookup and the plug-in call,
// 4 exception translation, 5 status merge, 6 trace closing. untraced() runs steps 2 to 5.
// A hand-written export runs tracedAround() with a middle of its own; a middle that needs no
// session lookup calls guarded() instead of forward(): steps 2, 4 and 5 around its own code.
//
// Generated beside the exports, for every row of the tables, hand-written ones included
// (vexa_32/wrapforge_dvl_plugin/ in the build tree):
//   TraceDescriptors.h  kTrace_<Name> {number, name, reserved entries}, traceInputs_<Name> and
//                       traceOutputs_<Name> (every traced row)
//   ExportLocations.h   kLocation_<Name>, the record of the export's own line in its unit
//                       (every exported row), for raiseNotSupported
//
// No exception leaves these functions. Step 4 records whatever was thrown (a status exception,
// a std::exception or anything else) into the local status and with the engine for vi; should
// that itself fail, the export still returns the negative local status, or 0xBFFA0000, after a
// best-effort engine record that cannot throw.
#pragma once

#include <cstdint>
#include <utility>

#include "foundation/SourceLocation.h"
#include "foundation/Status.h"
#include "source/vexa_32/TracedCall.h"
#include "vexa.h"

namespace vexa {

class Plugin;

namespace exports {
struct TraceDescriptor;
}

namespace frame {

// Step 3.1 to 3.3: the plug-in of vi's session; the session reference is released before this
// returns. Raises 0xBFFA1190 for a handle that is not registered (0 included).
Plugin& sessionPlugin(ViSession vi);

// Step 3.5: raises ivierrors::ERR_FUNCTION_NOT_SUPPORTED (0xBFFA0011) with the export's record,
// stamped for the translator "mxlator_vexa".
[[noreturn]] void raiseNotSupported(const zuerr::SourceLocation& location);

// Step 4, inside a handler: the exception in flight into status, recorded for vi in the language
// that applies to vi. Returns the code the frame contributes: the status's code, or, when the
// recording itself failed, the negative status code or 0xBFFA0000. Never throws.
ViStatus recordFailure(zuerr::Status& status, ViSession vi) noexcept;

// Step 5: an error of the frame wins, a warning of the frame replaces the plug-in's success or
// warning but never its error.
inline ViStatus mergeStatus(ViStatus frame, ViStatus result) noexcept {
  if (frame < 0) return frame;
  if (frame > 0 && result >= 0) return frame;
  return result;
}

// Usage events queued before step 1 on the session's usage logger; nothing when vi is not
// registered, and never a failure. name is the export's own constant: the function logger tells
// names apart by address.
void logFunctionUsage(ViSession vi, const char* name) noexcept;
void logAttributeUsage(ViSession vi, ViAttr attributeId, int32_t value) noexcept;

// The trace gate (asked again by the record itself and at step 6).
bool tracingEnabled() noexcept;

// Steps 2, 4 and 5 around body() -> ViStatus.
template <class Body>
ViStatus guarded(ViSession vi, Body&& body) noexcept {
  ViStatus result = 0;
  ViStatus frameCode = 0;
  zuerr::Status status;
  try {
    result = body();
  } catch (...) {
    frameCode = recordFailure(status, vi);
  }
  return mergeStatus(frameCode, result);
}

// Steps 2 to 5: call(Plugin&) -> ViStatus checks availability and calls the plug-in.
template <class Call>
ViStatus forward(ViSession vi, Call&& call) noexcept {
  return guarded(vi, [&]() -> ViStatus { return call(sessionPlugin(vi)); });
}

template <class Call>
ViStatus untraced(ViSession vi, Call&& call) noexcept {
  return forward(vi, std::forward<Call>(call));
}

// Steps 1 to 6 with a middle of the export's own: middle() -> ViStatus runs steps 2 to 5.
template <class Descriptor, class Inputs, class Middle, class Outputs>
ViStatus tracedAround(const Descriptor& descriptor, ViSession vi, Inputs&& inputs, Middle&& middle,
                      Outputs&& outputs) noexcept {
  // Tracing off: no record is built at all (its buffers alone cost more than the call).
  if (!tracingEnabled()) return middle();
  TracedCall trace(descriptor.number, descriptor.name, descriptor.reserved, vi);
  if (trace.active()) {
    trace.open();
    inputs(trace);
    trace.endParams();
  }
  const ViStatus result = middle();
  if (trace.beginReturns(result)) {
    outputs(trace);
    trace.finish(result);
  }
  return result;
}

// Steps 1 to 6 of a forwarding export.
template <class Descriptor, class Inputs, class Call, class Outputs>
ViStatus traced(const Descriptor& descriptor, ViSession vi, Inputs&& inputs, Call&& call,
                Outputs&& outputs) noexcept {
  return tracedAround(
      descriptor, vi, std::forward<Inputs>(inputs), [&]() -> ViStatus { return forward(vi, call); },
      std::forward<Outputs>(outputs));
}

}  // namespace frame
}  // namespace vexa

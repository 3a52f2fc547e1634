// The statuses auto-setup returns or records itself.
#pragma once

#include "vexa_types.h"

namespace vexaautosetup {
namespace codes {

// Memory for the per-channel work could not be had.
constexpr ViStatus kAllocationFailure = static_cast<ViStatus>(0xBFFF003Cu);
// An acquisition did not complete within its wait.
constexpr ViStatus kMaxTimeExceeded = static_cast<ViStatus>(0xBFFA2003u);
// A channel is at an impedance for which the model has no tables.
constexpr ViStatus kNoTablesForImpedance = static_cast<ViStatus>(0xBFFA4001u);
// No usable trigger signal: the plain configuration was left.
constexpr ViStatus kNoTriggerSignal = static_cast<ViStatus>(0x3FFA4004u);
// A multi-instrument session's answer to an operation it does not offer.
constexpr ViStatus kNotSupportedInMultiInstrumentSession = static_cast<ViStatus>(0xBFFA8BF3u);

}  // namespace codes
}  // namespace vexaautosetup

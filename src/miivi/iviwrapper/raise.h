// The two outcomes of a wrapped engine call that are not "return the result": an error raised as a
// status exception, and a warning recorded in the engine's error record of the wrapper's handle.
#pragma once

#include "foundation/SourceLocation.h"
#include "ivi_engine.h"

namespace miivi {

// Raises error with the method's own source location, stamped for the driver's translator.
[[noreturn]] void raiseEngineError(ViStatus error, const zuerr::SourceLocation& location);

// Ivi_SetErrorInfo(vi, VI_FALSE, warning, 0, null); its result is dropped.
void recordEngineWarning(ViSession vi, ViStatus warning) noexcept;

}  // namespace miivi

// Moving the codes of the in-house libraries into the driver's error range (0xBFFA0000 upward) and
// warning range (0x3FFA0000 upward), and back.
//
// First level: magnitudes 52000..52256 and 89100..89199 count from base 0x9400 / 0x6B50 on the
// error or warning base, by the sign of the code. Second level: seven source blocks that move by a
// constant, each with its negated mirror for positive codes. The first level is tried first.
//
// In the channel expansion plug-in there are no tables: mapping returns every code unchanged, and
// there is no unmapping.
#pragma once

#include <cstdint>

#include "foundation/flavour.h"

namespace zumxl {

int32_t mapErrorCode(int32_t code) noexcept;
// Replaces *code by its mapped value and returns that value.
int32_t mapErrorCodeInPlace(int32_t* code) noexcept;

#if defined(VEXA_FLAVOUR_VEXA)
// The code that mapErrorCode moved to `code`; codes outside every target range come back unchanged
// (so an unmapped code inside a target range changes as well).
int32_t unmapErrorCode(int32_t code) noexcept;
#endif

}  // namespace zumxl

// The description of one status code, copied into a caller's buffer by the IVI size rules.
//
//   bufferSize 0    the size needed (description length + 1, at most 256); buffer not touched
//   bufferSize > 0  at most bufferSize - 1 characters and a NUL; returns 0 even when cut
//   bufferSize < 0  no limit: the whole description and its NUL; returns 0
// A null buffer with a size other than 0 raises ivierrors::ERR_NULL_POINTER (0xBFFA0058) at
// dvl_error_logic/getErrorMessage, stamped for "mxlator_vexa" with the usage item
// kUsageTypeParameterName = "errorMessage". The engine's pending error is neither read nor cleared.
#pragma once

#include <cstdint>

#include "ivi_engine.h"
#include "miivi/erroraccessor/ErrorAccessor.h"

std::int32_t getErrorMessage(miivi::ErrorAccessorInterface& errorAccessor, std::uint32_t language,
                             ViStatus code, ViInt32 bufferSize, char* buffer);

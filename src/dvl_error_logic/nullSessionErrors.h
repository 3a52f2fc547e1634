// The error-text exports' answers for VI_NULL, where there is no session and no plug-in: the
// engine's pending error of VI_NULL and the translator's descriptions, in the process-wide
// language. Failures are thrown; the export's frame turns them into its result.
#pragma once

#include <cstdint>

#include "ivi_engine.h"

namespace vexa {

// The one test of the exports that answer VI_NULL themselves.
constexpr bool isNullSession(ViSession vi) noexcept { return vi == VI_NULL; }

// vexa_GetError(VI_NULL, ...): a size other than 0 takes and clears the pending error; a size
// query (0) leaves it and reports the text length + 1 (at most 4096; 0 when nothing is pending).
// A size other than 0 with a NULL errorCode or description raises 0xBFFA0058 and takes nothing.
std::int32_t getNullSessionError(ViStatus* errorCode, ViInt32 bufferSize, ViChar* description);

// vexa_GetErrorMessage(VI_NULL, ...) and the language variant's VI_NULL road: the description of
// code by the size rules of getErrorMessage. The pending error is neither read nor cleared.
std::int32_t getNullSessionErrorMessage(ViStatus code, ViInt32 bufferSize, ViChar* errorMessage);

// vexa_errorHandler(VI_NULL, ...): the description of code into the first 256 bytes of the
// 642-byte buffer, then its byte 641 := 0. A NULL buffer raises 0xBFFA0058.
std::int32_t handleNullSessionError(ViStatus code, ViChar* errorDescription);

// The pending VI_NULL error text into an error-text buffer of the graphical host's exports, through
// the exported vexa_GetError (so the call is traced like a caller's). Returns the size needed for
// a size query, an error of vexa_GetError, and 0 otherwise; callers may ignore it.
std::int32_t fillErrorDescription(char* buffer, std::int32_t size);

}  // namespace vexa

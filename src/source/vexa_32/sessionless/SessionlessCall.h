// The pieces of the export frame that exports without a session use: the process-wide language,
// the recording of a failure against a handle (VI_NULL for the process), the status merge and the
// raises of the hand-written exports.
#pragma once

#include <cstdint>

#include "foundation/SourceLocation.h"
#include "foundation/Status.h"
#include "miivi/session/LanguageAccessor.h"
#include "vexa_types.h"

namespace vexa {
namespace sessionless {

constexpr ViStatus kErrorNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr ViStatus kErrorFunctionNotSupported = static_cast<ViStatus>(0xBFFA0011u);
constexpr ViStatus kErrorGeneric = static_cast<ViStatus>(0xBFFA0000u);
// The translation flags every export passes to the error recording.
constexpr std::uint32_t kTranslationFlags = 0x40000000u;

// The process-wide language accessor over the session registry, created on first use; a failed
// creation is thrown (and tried again on the next call).
miivi::LanguageAccessorInterface& processLanguages();

// Call inside a catch handler: the exception in flight goes into status and its description
// into the engine's error record of vi, in vi's language (the process-wide one for VI_NULL).
// When the language cannot be had the code alone is recorded. Never throws.
void recordFailure(zuerr::Status& status, ViSession vi) noexcept;

// A negative status wins; a positive status wins over a result that is not negative; otherwise
// the result.
inline ViStatus merge(const zuerr::Status& status, ViStatus result) noexcept {
  if (status.code < 0) return status.code;
  if (status.code > 0 && result >= 0) return status.code;
  return result;
}

// 0xBFFA0011 / 0xBFFA0058 with the record, stamped for "mxlator_vexa".
[[noreturn]] void raiseNotSupported(const zuerr::SourceLocation& location);
[[noreturn]] void raiseNullPointer(const zuerr::SourceLocation& location);

}  // namespace sessionless
}  // namespace vexa

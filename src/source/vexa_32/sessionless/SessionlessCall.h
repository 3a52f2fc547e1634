// What the exports without a session add to the export frame's pieces (ExportFrame.h): the
// process-wide language and the null-pointer raise.
#pragma once

#include <cstdint>

#include "foundation/SourceLocation.h"
#include "foundation/Status.h"
#include "miivi/session/LanguageAccessor.h"
#include "vexa_types.h"

namespace vexa {
namespace sessionless {

// The translation flags every export passes to the error recording.
constexpr std::uint32_t kTranslationFlags = 0x40000000u;

// The process-wide language accessor over the session registry, created on first use; a failed
// creation is thrown (and tried again on the next call).
miivi::LanguageAccessorInterface& processLanguages();

// 0xBFFA0058 with the record, stamped for "mxlator_vexa".
[[noreturn]] void raiseNullPointer(const zuerr::SourceLocation& location);

}  // namespace sessionless
}  // namespace vexa

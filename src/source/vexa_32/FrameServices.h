// What the frame's trace asks of the session layer: every function here swallows its own
// failures, so that a trace never changes the export's result.
#pragma once

#include <cstddef>
#include <string>

#include "vexa.h"

namespace vexa {
namespace frame {

// The flag word that the frame hands to the translator on its error paths.
constexpr uint32_t kTranslationFlags = 0x40000000u;

// The resource name of vi's session, at most size - 1 characters and a terminating zero; the
// buffer stays as it was when vi is not registered or the lookup fails.
void copyResourceName(ViSession vi, char (&buffer)[256]) noexcept;

// The pending error of the process (VI_NULL's error information, left in place) as text, in
// the process-wide language; the buffer stays as it was when that fails.
void describeProcessError(char* buffer, size_t size) noexcept;

// The interchange-check warnings of vi into text; when collecting fails, the failure's message.
// Returns the text to record, or null when there is none.
const char* collectWarnings(ViSession vi, std::string& text) noexcept;

}  // namespace frame
}  // namespace vexa

// Wide texts for the system configuration library: 32-bit characters holding UTF-16 code units.
#pragma once

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"

namespace zuslid {

using WideString =
    zuhtl::BasicString<wchar_t, zuhtl::CharTraits<wchar_t>, zuhtl::err::Allocator<wchar_t> >;

// Appends utf8 (NUL-terminated; null appends nothing) to target, one code point at a time: a code
// point below 0x10000 as one unit, a larger one as its surrogate pair. Allocation failures land
// in status.
void appendUtf16Units(const char* utf8, WideString& target, zuerr::Status& status) noexcept;

}  // namespace zuslid

// The readable text of an error status in a language, through a translator session of its own.
#pragma once

#include <cstdint>

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"

namespace zumxl {

// Appends nothing for code 0. Otherwise lays out the status with the flags (1 static description,
// 2 dynamic items, 4 debug items, 8 nested errors) and, when that fails, retries without 8, then
// with 1 alone, then with 1 for the bare code (which the default translator describes). The text
// is assigned to `out`; on final failure `out` receives the failing status's JSON text after
// "\n\n" (when not empty) and the failure stays in `status`.
void translateErrorStatus(const zuerr::Status& statusIn, uint32_t language, uint32_t flags,
                          zuhtl::String& out, zuerr::Status& status) noexcept;

}  // namespace zumxl

// Replacing a failed allocation by the IVI out-of-memory error: the status is reset to success
// with an empty payload first, so the allocator's own record is not kept.
#pragma once

#include "foundation/SourceLocation.h"
#include "foundation/Status.h"

namespace zuslid {

void replaceByOutOfMemory(zuerr::Status& status, const zuerr::SourceLocation& location) noexcept;

}  // namespace zuslid

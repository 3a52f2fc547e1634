/*
 * Replaces whatever error a failed allocation left in status with the IVI out-of-memory error at
 * the caller's location.
 */
#include "zuslid/outOfMemory.h"

#include "foundation/StatusCodes.h"
#include "zuslid/utilities/failure.h"

namespace zuslid {

void replaceByOutOfMemory(zuerr::Status& status, const zuerr::SourceLocation& location) noexcept {
  // Clearing the code first lets failure::set record the new code regardless of code precedence.
  status.code = 0;
  status.setJson(nullptr);
  failure::set(status, ivierrors::ERR_OUT_OF_MEMORY, location);
}

}  // namespace zuslid

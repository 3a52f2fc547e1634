/*
 * Records a memory-full error in the caller's status, using one source location that is built once
 * and shared by every call.
 */
#include "foundation/zuhtl/err/Allocator.h"

#include "foundation/SourceLocation.h"
#include "foundation/StatusCodes.h"

namespace zuhtl {
namespace err {

void recordMemoryFull(zuerr::Status& status) noexcept {
  static const zuerr::SourceLocation kLocation =
      ZUERR_SOURCE_LOCATION("zuhtl/err/Allocator", 32, zuapalerr_memoryFull);
  zuerr::recordError(status, zuapalerr_memoryFull, kLocation);
}

}  // namespace err
}  // namespace zuhtl

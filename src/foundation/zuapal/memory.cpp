/*
 * Wraps the foundation's allocation hook so that failures are recorded in a status record instead
 * of being thrown.
 */
#include "foundation/zuapal/memory.h"

#include "foundation/MemoryHook.h"
#include "foundation/StatusCodes.h"

namespace VEXA_NS {
namespace nZUAPAL000 {

void* allocateArray(std::size_t size, tStatus& status) noexcept {
  if (status.isError()) return nullptr;
  // Asks for at least one byte so that a zero size is never passed on.
  void* block = zuerr::allocateMemory(size != 0 ? size : 1);
  if (block == nullptr) status.setCode(zuapalerr_memoryFull, VEXA_COMPONENT, "zuapal/memory", 329);
  return block;
}

void freeArray(void* block) noexcept { zuerr::freeMemory(block); }

}  // namespace nZUAPAL000
}  // namespace VEXA_NS

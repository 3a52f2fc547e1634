// Non-throwing allocation of the platform layer.
#pragma once

#include <cstddef>

#include "foundation/zuapal/status.h"

namespace VEXA_NS {
namespace nZUAPAL000 {

// Allocates size bytes without throwing. A record that already holds an error gets null and no
// allocation; a failed allocation records -52000 (zuapalerr_memoryFull) and gives null.
// The block is released with freeArray.
void* allocateArray(std::size_t size, tStatus& status) noexcept;
void freeArray(void* block) noexcept;

}  // namespace nZUAPAL000
}  // namespace VEXA_NS

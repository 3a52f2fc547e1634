// The allocation used by the status core and zuhtl. It never throws: a failure is a null result,
// which the callers turn into zuapalerr_memoryFull. Tests replace the allocation to make it fail.
#pragma once

#include <cstddef>

namespace zuerr {

void* allocateMemory(size_t size) noexcept;
void freeMemory(void* block) noexcept;

// Replaces the allocation (null restores malloc); returns the previous replacement. For tests;
// a replacement returns memory from malloc (it is freed with free) or null.
using AllocationHook = void* (*)(size_t size);
AllocationHook setAllocationHookForTesting(AllocationHook hook) noexcept;

}  // namespace zuerr

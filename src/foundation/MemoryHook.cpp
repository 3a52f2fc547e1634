/*
 * Sends every allocation through one atomic hook when a test has installed one, and to malloc
 * otherwise; freeing always uses free.
 */
#include "foundation/MemoryHook.h"

#include <atomic>
#include <cstdlib>

namespace zuerr {
namespace {
std::atomic<AllocationHook> g_hook{nullptr};
}

void* allocateMemory(size_t size) noexcept {
  // Acquire pairs with the exchange in setAllocationHookForTesting.
  if (AllocationHook hook = g_hook.load(std::memory_order_acquire)) return hook(size);
  return std::malloc(size);
}

void freeMemory(void* block) noexcept { std::free(block); }

AllocationHook setAllocationHookForTesting(AllocationHook hook) noexcept {
  return g_hook.exchange(hook, std::memory_order_acq_rel);
}

}  // namespace zuerr

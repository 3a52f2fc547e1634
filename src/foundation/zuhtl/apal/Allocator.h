// The platform allocator of zuhtl control blocks: raw memory, null on failure, never throws.
#pragma once

#include <cstddef>

#include "foundation/MemoryHook.h"

namespace zuhtl {
namespace apal {

struct Allocator {
  static void* allocate(size_t size) noexcept { return zuerr::allocateMemory(size); }
  static void deallocate(void* block) noexcept { zuerr::freeMemory(block); }
};

}  // namespace apal
}  // namespace zuhtl

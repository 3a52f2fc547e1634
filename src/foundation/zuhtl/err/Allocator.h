// The allocator of zuhtl containers: it never throws; a failure records zuapalerr_memoryFull in
// the caller's status with the allocator's own source location.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/MemoryHook.h"
#include "foundation/Status.h"

namespace zuhtl {
namespace err {

// Records zuapalerr_memoryFull (an earlier error is kept) and makes sure the payload exists.
void recordMemoryFull(zuerr::Status& status) noexcept;

template <class T>
struct Allocator {
  // count objects' worth of uninitialised memory, or null with memory full recorded.
  static T* allocate(size_t count, zuerr::Status& status) noexcept {
    if (count > SIZE_MAX / sizeof(T)) {
      recordMemoryFull(status);
      return nullptr;
    }
    void* block = zuerr::allocateMemory(count * sizeof(T));
    if (!block) recordMemoryFull(status);
    return static_cast<T*>(block);
  }
  static void deallocate(T* block) noexcept { zuerr::freeMemory(block); }
};

}  // namespace err
}  // namespace zuhtl

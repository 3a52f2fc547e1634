// Shared pieces of the channel-list fuzz targets: a failed check aborts, and an allocation hook
// counts the bytes the code under test asks for, so that memory can be bounded by the input.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>

#include "foundation/MemoryHook.h"

namespace channelfuzz {

inline void check(bool condition) {
  if (!condition) std::abort();
}

// Bytes allocated through the status core and zuhtl while it lives.
class AllocationMeter {
 public:
  AllocationMeter() : previous_(zuerr::setAllocationHookForTesting(&AllocationMeter::allocate)) {
    total() = 0;
  }
  ~AllocationMeter() { zuerr::setAllocationHookForTesting(previous_); }
  AllocationMeter(const AllocationMeter&) = delete;
  AllocationMeter& operator=(const AllocationMeter&) = delete;
  static size_t bytes() { return total(); }

 private:
  static size_t& total() {
    static size_t t = 0;
    return t;
  }
  static void* allocate(size_t size) {
    total() += size;
    return std::malloc(size);
  }
  zuerr::AllocationHook previous_;
};

// "0,1,...,63,VAL_EXTERNAL,TRIG".
inline std::string instrumentNames() {
  std::string list;
  for (int i = 0; i < 64; ++i) list += std::to_string(i) + ",";
  return list + "VAL_EXTERNAL,TRIG";
}

}  // namespace channelfuzz

// Test fixture: makes the status core's allocations fail after a number of successes.
#pragma once

#include <cstdlib>

#include "foundation/MemoryHook.h"

namespace testsupport {

// Allocations beyond the allowance fail; a negative allowance never fails.
class FailingAllocation {
 public:
  explicit FailingAllocation(int allowed) { arm(allowed); }
  ~FailingAllocation() { zuerr::setAllocationHookForTesting(previous_); }
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;

  static void arm(int allowed) { remaining() = allowed; }
  static int failures() { return failed(); }

 private:
  static int& remaining() {
    static int r = 0;
    return r;
  }
  static int& failed() {
    static int f = 0;
    return f;
  }
  static void* allocate(size_t size) {
    if (remaining() == 0) {
      ++failed();
      return nullptr;
    }
    if (remaining() > 0) --remaining();
    return std::malloc(size);
  }
  zuerr::AllocationHook previous_ =
      zuerr::setAllocationHookForTesting(&FailingAllocation::allocate);
};

}  // namespace testsupport

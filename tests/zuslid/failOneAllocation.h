// Test fixture: makes exactly one allocation of the status core and zuhtl fail (the n-th from 0
// after construction); the allocations before and after it succeed, so the failure's payload can
// still be written.
#pragma once

#include <cstdlib>

#include "foundation/MemoryHook.h"

namespace testsupport {

class FailOneAllocation {
 public:
  explicit FailOneAllocation(int n) {
    index() = n;
    seen() = 0;
    failed() = false;
  }
  ~FailOneAllocation() { zuerr::setAllocationHookForTesting(previous_); }
  FailOneAllocation(const FailOneAllocation&) = delete;
  FailOneAllocation& operator=(const FailOneAllocation&) = delete;

  // Whether the chosen allocation was reached (and failed).
  static bool failedOne() { return failed(); }

 private:
  static int& index() {
    static int i = 0;
    return i;
  }
  static int& seen() {
    static int s = 0;
    return s;
  }
  static bool& failed() {
    static bool f = false;
    return f;
  }
  static void* allocate(size_t size) {
    if (seen()++ == index()) {
      failed() = true;
      return nullptr;
    }
    return std::malloc(size);
  }
  zuerr::AllocationHook previous_ =
      zuerr::setAllocationHookForTesting(&FailOneAllocation::allocate);
};

}  // namespace testsupport

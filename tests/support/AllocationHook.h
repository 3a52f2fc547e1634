// Test fixture: stands between the status core (and zuhtl) and malloc while it lives. It counts
// the bytes asked for and fails the allocations its policy picks:
//   AllocationHook::failingAfter(n)  the first n succeed, all later ones fail (n < 0: none fails);
//   AllocationHook::failingOnly(n)   only the n-th from 0 fails, so that the failure's payload
//                                    can still be written;
//   AllocationHook::metering()       none fails.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "foundation/MemoryHook.h"

namespace testsupport {

class AllocationHook {
 public:
  static AllocationHook failingAfter(int allowed) { return AllocationHook(allowed, -1); }
  static AllocationHook failingOnly(int n) { return AllocationHook(-1, n); }
  static AllocationHook metering() { return AllocationHook(-1, -1); }

  ~AllocationHook() { zuerr::setAllocationHookForTesting(previous_); }
  AllocationHook(const AllocationHook&) = delete;
  AllocationHook& operator=(const AllocationHook&) = delete;
  AllocationHook(AllocationHook&&) = delete;
  AllocationHook& operator=(AllocationHook&&) = delete;

  // A new allowance for the allocations from now on (n < 0: none fails).
  static void allowOnly(int allowed) { state().allowed = allowed; }
  // How many allocations failed since the hook was set.
  static int failures() { return state().failures; }
  // Whether any did: with failingOnly, whether the chosen one was reached.
  static bool failed() { return state().failures > 0; }
  static size_t bytes() { return state().bytes; }

 private:
  struct State {
    int allowed = -1;  // successes left before every allocation fails; < 0: unlimited
    int failAt = -1;   // the one allocation that fails; < 0: none
    int seen = 0;
    int failures = 0;
    size_t bytes = 0;
  };
  static State& state() {
    static State s;
    return s;
  }
  static void* allocate(size_t size) {
    State& s = state();
    s.bytes += size;
    const bool chosen = s.seen++ == s.failAt;
    if (chosen || s.allowed == 0) {
      ++s.failures;
      return nullptr;
    }
    if (s.allowed > 0) --s.allowed;
    return std::malloc(size);
  }
  AllocationHook(int allowed, int failAt) : previous_(arm(allowed, failAt)) {}
  static zuerr::AllocationHook arm(int allowed, int failAt) {
    State& s = state();
    s = State{};
    s.allowed = allowed;
    s.failAt = failAt;
    return zuerr::setAllocationHookForTesting(&AllocationHook::allocate);
  }

  zuerr::AllocationHook previous_;
};

}  // namespace testsupport

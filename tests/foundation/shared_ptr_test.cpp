/*
 * Tests zuhtl::SharedPtr and its indirect control block by recording destructor and deallocation
 * calls in one event log, which each test clears first. The storage is driven directly through
 * create, acquire and release to check that nothing is destroyed before the last release, and that
 * the object goes before its block is freed. SharedPtr copies, converting copies, assignment, move
 * and reset are checked against useCount. A failed control-block allocation must delete the passed
 * object and set the status code. Four threads copying one pointer must destroy the object exactly
 * once.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "AllocationHook.h"
#include "foundation/StatusCodes.h"
#include "foundation/zuhtl/SharedPtr.h"

namespace {

using zuerr::Status;

// Function-local static, so the log exists on first use from any test or destructor; it persists
// across tests, which is why each test clears it.
std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}

struct Base {
  // Virtual, so deleting through a Base pointer runs Session's destructor first; the logged order
  // "session" then "base" shows the full object was destroyed.
  virtual ~Base() { events().push_back("base"); }
};
struct Session : Base {
  ~Session() override { events().push_back("session"); }
  int value = 42;
};

// A platform allocator stand-in that logs when the control block goes.
struct LoggingAllocator {
  // Static pair passed as the storage's allocator parameter; allocate only wraps malloc, so
  // deallocate alone leaves a trace.
  static void* allocate(size_t size) noexcept { return std::malloc(size); }
  // Logs "block" before freeing, so the event log shows when the control block goes relative to
  // the object.
  static void deallocate(void* block) noexcept {
    events().push_back("block");
    std::free(block);
  }
};

TEST(ZuhtlSharedPtr, LastReleaseDisposesTheObjectBeforeTheBlock) {
  events().clear();
  Status st;
  using Storage = zuhtl::internal::SharedPtrStorageIndirect<Base, LoggingAllocator,
                                                            zuhtl::DeallocatorUsingDelete<Base> >;
  // create takes ownership of a Session held as a Base pointer with a count of 1, so after acquire
  // the count is 2.
  Storage* storage = Storage::create(new Session, st);
  ASSERT_NE(nullptr, storage);
  storage->acquire();
  EXPECT_EQ(2, storage->useCount());
  storage->release();
  // After the first release the count is 1, so nothing may be destroyed yet.
  EXPECT_TRUE(events().empty());
  storage->release();
  // The object goes through its virtual destructor, then the block is freed.
  EXPECT_EQ(std::vector<std::string>({"session", "base", "block"}), events());
}

TEST(ZuhtlSharedPtr, CopiesShareOneObject) {
  events().clear();
  Status st;
  {
    zuhtl::SharedPtr<Session> a(new Session, st);
    ASSERT_TRUE(a);
    EXPECT_EQ(1, a.useCount());
    // A converting copy shares the same block, so it counts toward a's useCount and get() yields
    // the same address.
    zuhtl::SharedPtr<Base> b(a);
    zuhtl::SharedPtr<Session> c;
    c = a;
    EXPECT_EQ(3, a.useCount());
    EXPECT_EQ(42, c->value);
    EXPECT_EQ(a.get(), b.get());
    // Moving leaves c empty and keeps the count at 3: a, b and moved.
    zuhtl::SharedPtr<Session> moved(static_cast<zuhtl::SharedPtr<Session>&&>(c));
    EXPECT_FALSE(c);
    EXPECT_EQ(3, a.useCount());
    // reset drops a's reference, so a reports 0 and the remaining b and moved give 2.
    a.reset();
    EXPECT_EQ(0, a.useCount());
    EXPECT_EQ(2, moved.useCount());
    EXPECT_TRUE(events().empty());
  }
  // Leaving the scope releases b and moved; the last release destroys the Session once, and no
  // "block" appears because only LoggingAllocator logs it.
  EXPECT_EQ(std::vector<std::string>({"session", "base"}), events());
  EXPECT_EQ(0, st.code);
}

TEST(ZuhtlSharedPtr, FailedControlBlockDeletesTheObjectAndRecordsMemoryFull) {
  events().clear();
  Status st;
  Session* session = new Session;
  {
    // From here until none leaves scope, allocations fail, so the control block cannot be created.
    auto none = testsupport::AllocationHook::failingAfter(0);
    zuhtl::SharedPtr<Session> p(session, st);
    EXPECT_FALSE(p);
    EXPECT_EQ(0, p.useCount());
  }
  // The constructor reports the failure through st instead of throwing, and deletes the Session it
  // was handed.
  EXPECT_EQ(zuapalerr_memoryFull, st.code);
  EXPECT_EQ(std::vector<std::string>({"session", "base"}), events());
}

TEST(ZuhtlSharedPtrConcurrency, CopiesOnManyThreadsDestroyTheObjectOnce) {
  events().clear();
  Status st;
  {
    zuhtl::SharedPtr<Session> shared(new Session, st);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      // Each lambda captures shared by value, so each thread holds its own reference while it
      // runs.
      threads.emplace_back([shared] {
        for (int i = 0; i < 20000; ++i) {
          // Each iteration adds two references and drops both, so all four threads increment and
          // decrement the one count concurrently 20000 times each.
          zuhtl::SharedPtr<Session> copy(shared);
          zuhtl::SharedPtr<Session> another = copy;
          // Reading value checks that the object is still alive while other threads copy and
          // release.
          if (another->value != 42) std::abort();
        }
      });
    }
    for (std::thread& t : threads) t.join();
    // Once joined, the threads' captured copies are gone, leaving only shared.
    EXPECT_EQ(1, shared.useCount());
    EXPECT_TRUE(events().empty());
  }
  EXPECT_EQ(std::vector<std::string>({"session", "base"}), events());
}

}  // namespace

/*
 * Checks, by driving them from several threads, that CzuCS is a re-entrant section held by one
 * owner, that zuProcessMutex hands out one shared CZUMutex, and that the interlocked counters
 * return the updated value. Contender runs a second thread that blocks in lock and then holds the
 * section until it is destroyed, so a test can ask, after a pause, whether the section has been
 * handed over yet. The counting tests see a lost update as a total below threads times iterations.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "CodeMart/CZUMutex.h"
#include "CodeMart/CzuCS.h"
#include "Threads.h"

namespace {

// A thread that takes the section and holds it until told to let go.
class Contender {
 public:
  // The lambda captures this, so the three flags must exist before thread_ starts; they are
  // declared above it, and members are initialised in declaration order.
  explicit Contender(CodeMart::CzuCS& cs)
      : thread_([this, &cs] {
          trying_ = true;
          cs.lock(-1);
          acquired_ = true;
          while (!release_) std::this_thread::yield();
          cs.unlock();
        }) {}
  ~Contender() {
    // release_ is set before join so a contender holding the section can unlock and end; one still
    // blocked in lock needs the test to have freed the section first.
    release_ = true;
    thread_.join();
  }
  // The pause starts once the contender is about to take the section.
  bool acquiredAfterAPause() const {
    while (!trying_) std::this_thread::yield();
    return testsupport::acquiredAfterAPause(acquired_);
  }
  void waitUntilAcquired() const {
    while (!acquired_) std::this_thread::yield();
  }

 private:
  std::atomic<bool> trying_{false};
  std::atomic<bool> acquired_{false};
  std::atomic<bool> release_{false};
  std::thread thread_;
};

// The owner enters three times, so after one and after two unlocks the section is still held and
// the contender stays blocked; only the third unlock frees it.
TEST(CzuCS, ThreeLocksNeedThreeUnlocksBeforeAnotherThreadGetsIt) {
  CodeMart::CzuCS cs;
  EXPECT_TRUE(cs.lock(-1));
  EXPECT_TRUE(cs.lock(-1));
  EXPECT_TRUE(cs.lock(-1));
  Contender other(cs);
  cs.unlock();
  EXPECT_FALSE(other.acquiredAfterAPause());
  cs.unlock();
  EXPECT_FALSE(other.acquiredAfterAPause());
  cs.unlock();
  other.waitUntilAcquired();
}

// An unlock from a thread that never entered leaves the count at one; the owner's single entry
// still needs its own unlock before the contender gets in.
TEST(CzuCS, UnlockByANonOwnerLeavesTheSectionWithItsOwner) {
  CodeMart::CzuCS cs;
  cs.lock(-1);
  std::thread([&cs] { cs.unlock(); }).join();
  Contender other(cs);
  EXPECT_FALSE(other.acquiredAfterAPause());
  // The owner can still re-enter and leave as often as it entered.
  cs.lock(-1);
  cs.unlock();
  EXPECT_FALSE(other.acquiredAfterAPause());
  cs.unlock();
  other.waitUntilAcquired();
}

TEST(CzuCS, SerialisesWorkOfManyThreads) {
  CodeMart::CzuCS cs;
  long shared = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        cs.lock(-1);
        cs.lock(-1);  // re-entry inside the section
        ++shared;
        cs.unlock();
        cs.unlock();
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(8 * 2000, shared);
}

TEST(Interlocked, CountsUnderTheProcessMutex) {
  int32_t counter = 1;
  EXPECT_EQ(0, zuInterlockedDecrement(&counter));
  EXPECT_EQ(-1, zuInterlockedDecrement(&counter));
  EXPECT_EQ(0, zuInterlockedIncrement(&counter));

  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        zuInterlockedIncrement(&counter);
        zuInterlockedIncrement(&counter);
        zuInterlockedDecrement(&counter);
      }
    });
  for (std::thread& t : threads) t.join();
  // Each call returns the new value (1 to 0 to -1, then back to 0), and each loop iteration nets
  // +1, so eight threads times 2000 end at 16000.
  EXPECT_EQ(8 * 2000, counter);
}

TEST(CZUMutex, ProcessInstanceGuardsItsCallers) {
  CZUMutex& mutex = zuProcessMutex();
  EXPECT_EQ(&mutex, &zuProcessMutex());
  long shared = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        mutex.lock();
        ++shared;
        mutex.unlock();
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(4 * 2000, shared);
}

}  // namespace

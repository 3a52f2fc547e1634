/*
 * Tests the serial and parallel work queues, first through their shared interface and then each on
 * its own. A queue is built for a task count, takes tasks that return an int, calls them in run(),
 * and results() gives their values in queue order. The parameterized suite builds either kind
 * through QueueKind::make and checks what both share. The serial tests check how run stops at the
 * first throw. The parallel tests force finish orders and overlap with Steps and an atomic
 * counter, and use threadCount() to check that run has joined its workers when it returns.
 */
#include "cxp/dispatch/WorkQueue.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using cxp::ParallelWorkQueue;
using cxp::SerialWorkQueue;
using cxp::WorkQueueInterface;

// Counts the entries of /proc/self/task, one per thread of this process, skipping the "." and ".."
// entries. Answers -1 when the directory cannot be opened, so both counts of a before/after
// comparison are -1 there.
int threadCount() {
  int count = 0;
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return -1;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(dir);
  return count;
}

// Lets tasks finish in a chosen order: step(n) waits until the steps before n were taken.
class Steps {
 public:
  void waitFor(int step) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits until exactly step takes have happened, so waitFor(1) returns after the first take.
    // The predicate is checked again on every wakeup, so a spurious wakeup only waits again.
    changed_.wait(lock, [&] { return done_ == step; });
  }
  void take() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    // notify_all, because several tasks may be waiting for different steps at once.
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int done_ = 0;
};

struct QueueKind {
  const char* name;
  // Receives the number of tasks the test is about to enqueue; the empty-queue test passes 0.
  std::function<std::unique_ptr<WorkQueueInterface<int>>(std::size_t)> make;
};

class EitherQueue : public ::testing::TestWithParam<QueueKind> {};

TEST_P(EitherQueue, EmptyQueueRunsNothingAndGivesNoResults) {
  auto queue = GetParam().make(0);
  queue->run();
  EXPECT_TRUE(queue->results().empty());
}

TEST_P(EitherQueue, OneTaskRunsOnTheCallingThread) {
  auto queue = GetParam().make(1);
  std::thread::id ranOn;
  queue->enqueue([&] {
    ranOn = std::this_thread::get_id();
    return 4;
  });
  queue->run();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(queue->results(), std::vector<int>{4});
  // A second call to results() gives the same values, so reading the results does not consume
  // them.
  EXPECT_EQ(queue->results(), queue->results());
}

TEST_P(EitherQueue, EmptyTaskThrowsBadFunctionCall) {
  // With one task the queue calls it on the caller, as the test above shows. With three, the empty
  // function comes last, after two valid tasks.
  for (std::size_t count : {1u, 3u}) {
    auto queue = GetParam().make(count);
    for (std::size_t i = 0; i + 1 < count; ++i) queue->enqueue([] { return 1; });
    queue->enqueue(std::function<int()>());
    EXPECT_THROW(queue->run(), std::bad_function_call) << count << " tasks";
  }
}

TEST_P(EitherQueue, ResultsFollowQueueOrderAndRunEmptiesThemFirst) {
  auto queue = GetParam().make(3);
  for (int v : {7, 8, 9}) queue->enqueue([v] { return v; });
  queue->run();
  EXPECT_EQ(queue->results(), (std::vector<int>{7, 8, 9}));
  queue->run();  // the tasks are gone: nothing runs, and the old results are dropped
  EXPECT_TRUE(queue->results().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Queues, EitherQueue,
    ::testing::Values(QueueKind{"serial",
                                [](std::size_t n) -> std::unique_ptr<WorkQueueInterface<int>> {
                                  // The lambda returns the interface pointer type, so it has the
                                  // same signature as makeParallelWorkQueue in the other Values
                                  // entry.
                                  return std::make_unique<SerialWorkQueue<int>>(n);
                                }},
                      QueueKind{"parallel", cxp::makeParallelWorkQueue}),
    [](const ::testing::TestParamInfo<QueueKind>& info) { return std::string(info.param.name); });

TEST(SerialWorkQueue, StopsAtTheFirstFailureAndKeepsItsTasks) {
  SerialWorkQueue<int> queue(3);
  int thirdCalls = 0;
  queue.enqueue([] { return 7; });
  queue.enqueue([]() -> int { throw std::runtime_error("second"); });
  queue.enqueue([&] { return ++thirdCalls; });
  EXPECT_THROW(queue.run(), std::runtime_error);
  // The failure at the second task means the third is never called.
  EXPECT_EQ(thirdCalls, 0);
  // The first task's value, finished before the throw, stays in the results.
  EXPECT_EQ(queue.results(), std::vector<int>{7});
  // The tasks are still queued: a second run calls them again from the first.
  EXPECT_THROW(queue.run(), std::runtime_error);
  // The second run throws at the second task again, so the third still has no calls.
  EXPECT_EQ(thirdCalls, 0);
}

TEST(ParallelWorkQueue, ResultsKeepQueueOrderWhateverOrderTasksFinishIn) {
  Steps steps;
  std::vector<std::thread::id> ids(3);
  auto queue = cxp::makeParallelWorkQueue(3);
  // Finish order: third, first, second.
  queue->enqueue([&] {
    ids[0] = std::this_thread::get_id();
    // The three tasks can only finish if each runs on its own thread at the same time. The third
    // takes step 1, which releases this task; this task takes step 2, which releases the second.
    steps.waitFor(1);
    steps.take();
    return 7;
  });
  queue->enqueue([&] {
    ids[1] = std::this_thread::get_id();
    steps.waitFor(2);
    steps.take();
    return 8;
  });
  queue->enqueue([&] {
    ids[2] = std::this_thread::get_id();
    steps.take();
    return 9;
  });
  queue->run();
  EXPECT_EQ(queue->results(), (std::vector<int>{7, 8, 9}));
  // One thread each, none of them the caller.
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);
  EXPECT_NE(ids[0], ids[2]);
  for (const auto& id : ids) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(ParallelWorkQueue, AllTasksAreStartedBeforeTheFirstIsAwaited) {
  // Each task waits for all the others to be running: a queue that awaited one before starting
  // the next would never return.
  constexpr int kTasks = 8;
  std::atomic<int> running{0};
  auto queue = cxp::makeParallelWorkQueue(kTasks);
  for (int i = 0; i < kTasks; ++i) {
    // Each task bumps running and then spins until all kTasks have started. If any task were not
    // running alongside the others, none could return.
    queue->enqueue([&running, i] {
      ++running;
      while (running.load() < kTasks) std::this_thread::yield();
      return i;
    });
  }
  queue->run();
  EXPECT_EQ(queue->results().size(), static_cast<std::size_t>(kTasks));
}

TEST(ParallelWorkQueue, FirstFailureInQueueOrderAfterEveryTaskFinished) {
  const int baseline = threadCount();
  Steps steps;
  std::atomic<int> finished{0};
  auto queue = cxp::makeParallelWorkQueue(3);
  queue->enqueue([&] {
    ++finished;
    return 7;
  });
  // The third fails first; the second's failure is still the one that run throws.
  queue->enqueue([&]() -> int {
    // Released only by the third task's take, so the third throws before the second does.
    steps.waitFor(1);
    ++finished;
    throw std::runtime_error("second");
  });
  queue->enqueue([&]() -> int {
    ++finished;
    steps.take();
    throw std::logic_error("third");
  });
  try {
    queue->run();
    ADD_FAILURE() << "run did not throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "second");
  }
  // All three ran, so run waited for every task even after the first had failed.
  EXPECT_EQ(finished.load(), 3);
  EXPECT_EQ(queue->results(), std::vector<int>{7});
  // The worker threads are joined on the failing path too.
  EXPECT_EQ(threadCount(), baseline);
}

TEST(ParallelWorkQueue, EveryThreadIsJoinedWhenRunReturns) {
  const int baseline = threadCount();
  auto queue = cxp::makeParallelWorkQueue(16);
  for (int i = 0; i < 16; ++i) queue->enqueue([i] { return i; });
  queue->run();
  EXPECT_EQ(threadCount(), baseline);
}

}  // namespace

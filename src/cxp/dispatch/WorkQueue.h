// The task lists of one dispatch. A task returns the child's status; results come back in queue
// order whatever order the tasks finish in.
//  - SerialWorkQueue: every task on the calling thread, in queue order; the first exception leaves
//    run at once and the later tasks are never called.
//  - ParallelWorkQueue: zero or one task as the serial queue does; two or more one thread each (no
//    pool), all started before the first is awaited. run throws the exception of the first failing
//    task in queue order after the values before it were appended; every started thread is joined
//    before run returns or throws, also when a thread cannot be started (std::system_error).
// An empty task throws std::bad_function_call. A run that threw leaves the task list as it was.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <utility>
#include <vector>

namespace cxp {

template <class T>
class WorkQueueInterface {
 public:
  virtual ~WorkQueueInterface() = default;
  virtual void enqueue(std::function<T()> task) = 0;
  virtual void run() = 0;
  virtual std::vector<T> results() const = 0;
};

template <class T>
class SerialWorkQueue : public WorkQueueInterface<T> {
 public:
  explicit SerialWorkQueue(std::size_t expectedTasks) {
    tasks_.reserve(expectedTasks);
    results_.reserve(expectedTasks);
  }
  void enqueue(std::function<T()> task) override { tasks_.push_back(std::move(task)); }
  void run() override {
    results_.clear();
    for (auto& task : tasks_) results_.push_back(task());
    tasks_.clear();
  }
  std::vector<T> results() const override { return results_; }

 private:
  std::vector<std::function<T()>> tasks_;
  std::vector<T> results_;
};

template <class T>
class ParallelWorkQueue : public WorkQueueInterface<T> {
 public:
  explicit ParallelWorkQueue(std::size_t expectedTasks) {
    tasks_.reserve(expectedTasks);
    results_.reserve(expectedTasks);
  }
  void enqueue(std::function<T()> task) override { tasks_.push_back(std::move(task)); }
  void run() override {
    results_.clear();
    if (tasks_.size() < 2) {
      for (auto& task : tasks_) results_.push_back(task());
    } else {
      // Destroying a future of std::async joins its thread: leaving this block, normally or by
      // an exception, joins every thread started so far.
      std::vector<std::future<T>> futures;
      futures.reserve(tasks_.size());
      for (const auto& task : tasks_) futures.push_back(std::async(std::launch::async, task));
      results_.reserve(tasks_.size());
      for (auto& future : futures) results_.push_back(future.get());
    }
    tasks_.clear();
  }
  std::vector<T> results() const override { return results_; }

 private:
  std::vector<std::function<T()>> tasks_;
  std::vector<T> results_;
};

std::unique_ptr<WorkQueueInterface<int>> makeParallelWorkQueue(std::size_t expectedTasks);

extern template class SerialWorkQueue<int>;
extern template class ParallelWorkQueue<int>;

}  // namespace cxp

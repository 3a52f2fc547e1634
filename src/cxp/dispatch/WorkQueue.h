// The task lists of one dispatch. A task returns the child's status; results come back in queue
// order whatever order the tasks finish in.
//  - SerialWorkQueue: every task on the calling thread, in queue order; the first exception leaves
//    run at once and the later tasks are never called.
//  - ParallelWorkQueue: zero or one task as the serial queue does; two or more one thread each (no
//    pool; plain threads, each running a copy of its task), all started before the first is
//    awaited. run throws the exception of the first failing
//    task in queue order after the values before it were appended; every started thread is joined
//    before run returns or throws, also when a thread cannot be started (std::system_error).
// An empty task throws std::bad_function_call. A run that threw leaves the task list as it was.
#pragma once

#include <pthread.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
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

namespace detail {

// One task copy on a thread of its own, with its outcome.
template <class T>
struct TaskThread {
  explicit TaskThread(const std::function<T()>& t) : task(t) {}
  static void* run(void* self) {
    auto* t = static_cast<TaskThread*>(self);
    try {
      t->value = t->task();
    } catch (...) {
      t->error = std::current_exception();
    }
    return nullptr;
  }
  std::function<T()> task;
  std::optional<T> value;
  std::exception_ptr error;
};

// Joins every thread it was given that is not joined yet, when run leaves in any way.
class Joiner {
 public:
  explicit Joiner(std::size_t count) { threads_.reserve(count); }
  Joiner(const Joiner&) = delete;
  Joiner& operator=(const Joiner&) = delete;
  ~Joiner() {
    for (std::size_t i = joined_; i < threads_.size(); ++i) pthread_join(threads_[i], nullptr);
  }
  void add(pthread_t thread) { threads_.push_back(thread); }
  // Joins the threads up to and including index, in order.
  void joinThrough(std::size_t index) {
    for (; joined_ <= index; ++joined_) pthread_join(threads_[joined_], nullptr);
  }

 private:
  std::vector<pthread_t> threads_;
  std::size_t joined_ = 0;
};

}  // namespace detail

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
      const std::size_t count = tasks_.size();
      // Reserved once: the threads hold the addresses of their slots.
      std::vector<detail::TaskThread<T>> slots;
      slots.reserve(count);
      detail::Joiner joiner(count);
      for (const auto& task : tasks_) {
        slots.emplace_back(task);
        pthread_t thread{};
        const int error =
            pthread_create(&thread, nullptr, &detail::TaskThread<T>::run, &slots.back());
        if (error != 0) throw std::system_error(error, std::generic_category(), "pthread_create");
        joiner.add(thread);
      }
      results_.reserve(count);
      for (std::size_t i = 0; i < count; ++i) {
        joiner.joinThrough(i);
        if (slots[i].error) std::rethrow_exception(slots[i].error);
        results_.push_back(*slots[i].value);
      }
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

// One driver-library call per argument tuple, run on a work queue. All arguments, the channel
// lists' conversion included, are taken on the calling thread before the first call starts; a
// task holds the member function, the library pointer and plain argument values, makes exactly
// one call and returns its status. A failed conversion throws before the queue runs, and the
// tasks queued so far die uncalled with the dispatcher. Child failures are results, not
// exceptions.
#pragma once

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "cxp/dispatch/ParamKinds.h"
#include "cxp/dispatch/WorkQueue.h"

namespace cxp {

template <class MemberFunction, class Result, class TupleIterator>
class DispatcherInterface {
 public:
  virtual ~DispatcherInterface() = default;
  virtual void dispatch(MemberFunction fn, TupleIterator first, TupleIterator last) = 0;
  virtual std::vector<int> results() const = 0;
};

template <class Library, class MemberFunction, class Result, class TupleIterator>
class DispatcherImpl : public DispatcherInterface<MemberFunction, Result, TupleIterator> {
 public:
  DispatcherImpl(const Library& library, std::unique_ptr<WorkQueueInterface<int>> queue)
      : library_(&library), queue_(std::move(queue)) {}

  void dispatch(MemberFunction fn, TupleIterator first, TupleIterator last) override {
    using Function = std::decay_t<MemberFunction>;
    for (; first != last; ++first) {
      auto arguments = childCallArguments(*first);
      queue_->enqueue([fn = Function(fn), library = library_, arguments]() -> int {
        return std::apply([&](auto... values) { return static_cast<int>(fn(*library, values...)); },
                          arguments);
      });
    }
    queue_->run();
  }

  std::vector<int> results() const override { return queue_->results(); }

 private:
  const Library* library_;
  std::unique_ptr<WorkQueueInterface<int>> queue_;
};

template <template <class> class Queue, class Library, class MemberFunction, class Result,
          class TupleIterator>
class DispatcherWithWorkQueueImpl
    : public DispatcherInterface<MemberFunction, Result, TupleIterator> {
 public:
  DispatcherWithWorkQueueImpl(const Library& library, std::size_t expectedTasks)
      : inner_(library, makeQueue(expectedTasks)) {}

  void dispatch(MemberFunction fn, TupleIterator first, TupleIterator last) override {
    inner_.dispatch(fn, first, last);
  }
  std::vector<int> results() const override { return inner_.results(); }

 private:
  static std::unique_ptr<WorkQueueInterface<int>> makeQueue(std::size_t expectedTasks) {
    if constexpr (std::is_same_v<Queue<int>, ParallelWorkQueue<int>>) {
      return makeParallelWorkQueue(expectedTasks);
    } else {
      return std::make_unique<Queue<int>>(expectedTasks);
    }
  }
  DispatcherImpl<Library, MemberFunction, Result, TupleIterator> inner_;
};

}  // namespace cxp

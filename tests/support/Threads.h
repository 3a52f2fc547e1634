// Handshakes between a test and the threads it starts.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

// Opens once `count` threads have arrived: a test waits on it instead of sleeping and hoping
// that the threads it started are running.
class Latch {
 public:
  explicit Latch(int count) : left_(count) {}
  void arrive() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (left_ > 0 && --left_ == 0) opened_.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    opened_.wait(lock, [this] { return left_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  int left_;
};

// Gives a thread that could take a lock time to do so. A correct lock never lets it in, however
// long this lasts; the pause only lets a faulty one show itself.
inline bool acquiredAfterAPause(const std::atomic<bool>& acquired) {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return acquired.load();
}

}  // namespace testsupport

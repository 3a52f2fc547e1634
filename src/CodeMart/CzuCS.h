// Recursive critical sections of the COM-style objects (property bags, framework manager).
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace CodeMart {

// Base of the lockable objects.
class CzuSyncObject {
 public:
  CzuSyncObject() noexcept : flag_(false) {}
  CzuSyncObject(const CzuSyncObject&) = delete;
  CzuSyncObject& operator=(const CzuSyncObject&) = delete;
  virtual ~CzuSyncObject();
  virtual void setFlag(bool flag) noexcept;
  // Blocks until the object is held; the timeout is ignored (callers pass -1).
  virtual bool lock(int32_t timeout) = 0;
  virtual void unlock() = 0;

 protected:
  bool flag_;
};

// A recursive critical section: the owning thread may lock it again and must unlock it as
// often. An unlock by a thread that does not own it does nothing. The mutex uses priority
// inheritance when the kernel reports itself as real-time (isRealtimeKernel).
class CzuCS : public CzuSyncObject {
 public:
  CzuCS();
  ~CzuCS() override;
  // Always true.
  bool lock(int32_t timeout = -1) override;
  void unlock() override;

 private:
  struct Record {
    std::atomic<pthread_t> owner;  // 0 when unowned; read by non-owners in unlock
    pthread_mutex_t mutex;
    int32_t count;  // recursion depth of the owner
  };
  Record* record_;
};

// True when "/sys/kernel/realtime" exists and its first byte is "1". Read once per process;
// concurrent first callers wait, with growing back-off sleeps, until one of them has read it.
bool isRealtimeKernel() noexcept;

}  // namespace CodeMart

// The plain mutex under which every reference count of the COM-style objects changes.
#pragma once

#include <pthread.h>

#include <cstdint>

class CZUMutex {
 public:
  CZUMutex();
  CZUMutex(const CZUMutex&) = delete;
  CZUMutex& operator=(const CZUMutex&) = delete;
  virtual ~CZUMutex();
  void lock();
  void unlock();

 private:
  struct Record {
    pthread_t owner;
    bool locked;
    pthread_mutex_t mutex;  // default attributes: not recursive
  };
  Record* record_;
};

// The process-wide instance, built by the library's start-up code and destroyed at exit.
CZUMutex& zuProcessMutex();

// Adds 1 to / subtracts 1 from *counter under the process-wide mutex; returns the new value.
int32_t zuInterlockedIncrement(int32_t* counter);
int32_t zuInterlockedDecrement(int32_t* counter);

// The lock of the session registry and of the language accessor: any number of overlapping reader
// sections, or one writer.
//
// The first reader of a group takes writerLock (a count-1 semaphore) for the whole group and the
// last one gives it back; that hand-over happens under a recursive, priority-inheriting mutex.
// readerCount changes between 0 and 1 only under the mutex; a reader that joins or leaves a group
// that others keep open changes it atomically without the mutex, so concurrent lookups on many
// threads share nothing but that count. Reader sections nest (a thread inside one may open
// another); a writer must not be entered by a thread that holds a reader section of the same
// object.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "foundation/zuapal/semaphore.h"
#include "foundation/zuapal/status.h"

namespace miivi {

struct ReaderSections {
  // Creates the mutex and the semaphore. Failures land in status: a mutex that could not be set up
  // records -52003 (zuapal/quarks/synchronization line 588), a semaphore its own code.
  explicit ReaderSections(VEXA_NS::nZUAPAL000::tStatus& status) noexcept;
  ReaderSections(const ReaderSections&) = delete;
  ReaderSections& operator=(const ReaderSections&) = delete;
  // Takes no lock.
  ~ReaderSections();

  void lockRead() noexcept;
  void unlockRead() noexcept;
  void lockWrite() noexcept { writerLock.wait(); }
  void unlockWrite() noexcept { writerLock.post(); }

  std::atomic<std::int32_t> readerCount{0};
  pthread_mutex_t mutex;
  bool mutexCreated = false;
  VEXA_NS::nZUAPAL000::tSemaphore writerLock;
};

// Leaves one reader section: for callers that keep a section open around code of their own.
inline void unlockRead(ReaderSections& sections) noexcept { sections.unlockRead(); }

class ReaderSection {
 public:
  explicit ReaderSection(ReaderSections& sections) noexcept : sections_(sections) {
    sections_.lockRead();
  }
  ReaderSection(const ReaderSection&) = delete;
  ReaderSection& operator=(const ReaderSection&) = delete;
  ~ReaderSection() { sections_.unlockRead(); }

 private:
  ReaderSections& sections_;
};

class WriterSection {
 public:
  explicit WriterSection(ReaderSections& sections) noexcept : sections_(sections) {
    sections_.lockWrite();
  }
  WriterSection(const WriterSection&) = delete;
  WriterSection& operator=(const WriterSection&) = delete;
  ~WriterSection() { sections_.unlockWrite(); }

 private:
  ReaderSections& sections_;
};

}  // namespace miivi

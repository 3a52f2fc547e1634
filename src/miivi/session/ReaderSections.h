// The lock of the session registry and of the language accessor: any number of overlapping reader
// sections, or one writer.
//
// Every thread gets a reader slot of its own (a cache line in each lock, the same index in all of
// them), so that readers on different threads share no written memory. A reader adds 1 to its slot
// and then looks at the writer flag; a writer (writers one at a time on writerLock, a count-1
// semaphore) raises the flag and waits until every slot is zero. A reader that finds the flag
// raised steps back and waits until the writer is done, so a writer waits only for the sections
// already open: overlapping readers cannot keep it out. Reader sections nest (a thread inside one
// may open another, even while a writer waits); a writer must not be entered by a thread that holds
// a reader section of the same object. A section is left on the thread that opened it. Threads
// beyond kSlots share one count and keep their nesting depths in a list of their own: slower, but
// with the same rules.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/zuapal/semaphore.h"
#include "foundation/zuapal/status.h"

namespace miivi {

struct ReaderSections {
  // Threads that hold a slot at once; a slot is given back when its thread ends.
  static constexpr int kSlots = 64;

  // Creates the writers' semaphore; its failure lands in status.
  explicit ReaderSections(VEXA_NS::nZUAPAL000::tStatus& status) noexcept;
  ReaderSections(const ReaderSections&) = delete;
  ReaderSections& operator=(const ReaderSections&) = delete;
  // Takes no lock.
  ~ReaderSections() = default;

  void lockRead() noexcept;
  void unlockRead() noexcept;
  void lockWrite() noexcept;
  void unlockWrite() noexcept;

  // One cache line each, so that a reader's writes never touch another thread's line.
  struct alignas(64) Count {
    std::atomic<std::int32_t> value{0};
  };

  Count slots[kSlots];
  Count shared;  // open sections of the threads without a slot
  // 1 while a writer waits or writes (a futex word).
  alignas(64) std::atomic<std::int32_t> writerFlag{0};
  // Bumped when a reader leaves its last section under a raised flag (a futex word).
  std::atomic<std::int32_t> readersLeft{0};
  VEXA_NS::nZUAPAL000::tSemaphore writerLock;

 private:
  void enterShared() noexcept;
  void leaveShared() noexcept;
  // The reader of count steps back before a raised flag and waits until it drops.
  void waitForWriter(Count& count) noexcept;
  void readerGone() noexcept;
  bool anyReader() const noexcept;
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

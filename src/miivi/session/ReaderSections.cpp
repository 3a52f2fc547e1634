#include "miivi/session/ReaderSections.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

namespace miivi {
namespace {

constexpr int kUnassigned = -1;
constexpr int kNoSlot = -2;

// The calling thread's slot index, or one of the two marks above. Initial-exec, so that reading
// it in the shared library is one load and not a __tls_get_addr call per section.
thread_local int threadSlot __attribute__((tls_model("initial-exec"))) = kUnassigned;

std::atomic<bool> slotTaken[ReaderSections::kSlots];

// Gives the slot back when its thread ends. Its sections are all closed by then, so the slot is
// zero in every lock; the release store hands those last writes to the next owner.
struct SlotOwner {
  ~SlotOwner() {
    if (threadSlot >= 0) slotTaken[threadSlot].store(false, std::memory_order_release);
    // Sections opened later in this thread's exit run on the shared path.
    threadSlot = kNoSlot;
  }
};

int claimSlot() noexcept {
  for (int i = 0; i < ReaderSections::kSlots; ++i) {
    bool expected = false;
    if (slotTaken[i].load(std::memory_order_relaxed) ||
        !slotTaken[i].compare_exchange_strong(expected, true, std::memory_order_acquire))
      continue;
    static thread_local SlotOwner owner;
    (void)owner;
    return threadSlot = i;
  }
  return threadSlot = kNoSlot;
}

inline int currentSlot() noexcept {
  const int slot = threadSlot;
  return slot == kUnassigned ? claimSlot() : slot;
}

// Nesting depths of a thread without a slot, one entry per lock it is inside (a thread is inside
// few locks at once; beyond kDepthEntries a section counts as an outer one).
constexpr int kDepthEntries = 16;
struct SharedDepths {
  const ReaderSections* lock[kDepthEntries];
  int depth[kDepthEntries];
};
thread_local SharedDepths sharedDepths;

int* futexWord(std::atomic<std::int32_t>& word) noexcept {
  static_assert(sizeof(std::atomic<std::int32_t>) == sizeof(int), "a futex word is an int");
  return reinterpret_cast<int*>(&word);
}

void futexWait(std::atomic<std::int32_t>& word, std::int32_t expected) noexcept {
  // Returns at once when the word no longer holds expected; callers check again anyway.
  (void)syscall(SYS_futex, futexWord(word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void futexWakeAll(std::atomic<std::int32_t>& word) noexcept {
  (void)syscall(SYS_futex, futexWord(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace

ReaderSections::ReaderSections(VEXA_NS::nZUAPAL000::tStatus& status) noexcept
    : writerLock(1, status) {}

// The reader's increment and the writer's flag are sequentially consistent on both sides, so that
// at least one of the two sees the other: either the writer finds the slot non-zero, or the
// reader finds the flag raised.
void ReaderSections::lockRead() noexcept {
  const int slot = currentSlot();
  if (slot < 0) return enterShared();
  Count& count = slots[slot];
  // Nested: the writer waits for this thread's outer section anyway.
  if (count.value.fetch_add(1, std::memory_order_seq_cst) != 0) return;
  if (writerFlag.load(std::memory_order_seq_cst) != 0) waitForWriter(count);
}

void ReaderSections::unlockRead() noexcept {
  const int slot = threadSlot;
  if (slot < 0) return leaveShared();
  if (slots[slot].value.fetch_sub(1, std::memory_order_seq_cst) == 1) readerGone();
}

void ReaderSections::waitForWriter(Count& count) noexcept {
  do {
    if (count.value.fetch_sub(1, std::memory_order_seq_cst) == 1) readerGone();
    futexWait(writerFlag, 1);
    count.value.fetch_add(1, std::memory_order_seq_cst);
  } while (writerFlag.load(std::memory_order_seq_cst) != 0);
}

void ReaderSections::readerGone() noexcept {
  if (writerFlag.load(std::memory_order_seq_cst) == 0) return;
  readersLeft.fetch_add(1, std::memory_order_seq_cst);
  futexWakeAll(readersLeft);
}

void ReaderSections::enterShared() noexcept {
  SharedDepths& own = sharedDepths;
  int free = -1;
  for (int i = 0; i < kDepthEntries; ++i) {
    if (own.depth[i] == 0) {
      if (free < 0) free = i;
    } else if (own.lock[i] == this) {
      // Nested: the writer waits for this thread's outer section anyway.
      ++own.depth[i];
      shared.value.fetch_add(1, std::memory_order_seq_cst);
      return;
    }
  }
  if (free >= 0) {
    own.lock[free] = this;
    own.depth[free] = 1;
  }
  shared.value.fetch_add(1, std::memory_order_seq_cst);
  if (writerFlag.load(std::memory_order_seq_cst) != 0) waitForWriter(shared);
}

void ReaderSections::leaveShared() noexcept {
  SharedDepths& own = sharedDepths;
  for (int i = 0; i < kDepthEntries; ++i) {
    if (own.depth[i] != 0 && own.lock[i] == this) {
      --own.depth[i];
      break;
    }
  }
  if (shared.value.fetch_sub(1, std::memory_order_seq_cst) == 1) readerGone();
}

bool ReaderSections::anyReader() const noexcept {
  for (const Count& count : slots)
    if (count.value.load(std::memory_order_seq_cst) != 0) return true;
  return shared.value.load(std::memory_order_seq_cst) != 0;
}

void ReaderSections::lockWrite() noexcept {
  writerLock.wait();
  writerFlag.store(1, std::memory_order_seq_cst);
  for (;;) {
    // Read before the slots: a reader leaving after this read bumps it, so the wait returns.
    const std::int32_t seen = readersLeft.load(std::memory_order_seq_cst);
    if (!anyReader()) return;
    futexWait(readersLeft, seen);
  }
}

void ReaderSections::unlockWrite() noexcept {
  writerFlag.store(0, std::memory_order_seq_cst);
  futexWakeAll(writerFlag);
  writerLock.post();
}

}  // namespace miivi

/*
 * Collects usage events in a growable array of entries and replays them into a client when the
 * queue is destroyed. log copies each json into memory from zuerr and appends an entry under the
 * queue's mutex. The destructor takes the same mutex, starts the client if needed, logs every
 * entry in order, stops the client only if it started it, and frees every copy. The client must
 * outlive the queue, because the queue keeps only a reference to it.
 */
#include "telemetry/DelayLogger.h"

#include <cstring>

#include "foundation/MemoryHook.h"

namespace ceipdrivertools {

DelayLogger::DelayLogger(zuceip_client_interface::CeipInterface& client) noexcept
    : client_(client) {}

DelayLogger::~DelayLogger() {
  std::lock_guard<std::mutex> lock(mutex_);
  // With nothing queued, the client is never asked anything. Only the array, possibly still null,
  // is released.
  if (count_ == 0) {
    zuerr::freeMemory(entries_);
    return;
  }
  try {
    // started_ makes the start happen once and records that this queue made it. A client that was
    // already initialised is left running, because the later stop is skipped.
    if (client_.isAvailable() && client_.isEnabled() && !client_.isInitialized() &&
        started_.exchange(1) == 0)
      client_.start();
    for (size_t i = 0; i < count_; ++i)
      client_.logUsageData(entries_[i].name, entries_[i].json ? entries_[i].json : "",
                           entries_[i].id);
    // exchange(0) both tests and clears the flag, so stop pairs with this queue's own start and
    // never with someone else's.
    if (started_.exchange(0) != 0) client_.stop();
  } catch (...) {
    // A client that throws loses the burst, never the process.
  }
  // Freeing happens after the try block, so the copies are released even when the client throws
  // partway through the burst.
  for (size_t i = 0; i < count_; ++i) zuerr::freeMemory(entries_[i].json);
  zuerr::freeMemory(entries_);
}

void DelayLogger::log(const UsageEventRecord& event, const char* json) noexcept {
  char* copy = nullptr;
  // Only json is copied. name and id are stored as the pointers taken from the record, so they
  // must stay valid until the flush.
  if (json) {
    size_t length = strlen(json);
    copy = static_cast<char*>(zuerr::allocateMemory(length + 1));
    // The copy is made before the lock is taken, so a slow allocation never blocks other exporting
    // threads. Without memory, the event is dropped silently.
    if (copy == nullptr) return;
    memcpy(copy, json, length + 1);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (count_ == capacity_) {
    // Growth is by half, with a floor of 8. From empty: 0 gives 8, then 8 gives 12, then 12 gives
    // 18. The count_ + 1 floor covers a capacity too small for half of it to add anything.
    size_t capacity = capacity_ + capacity_ / 2;
    if (capacity < count_ + 1) capacity = count_ + 1;
    if (capacity < 8) capacity = 8;
    Entry* bigger = static_cast<Entry*>(zuerr::allocateMemory(capacity * sizeof(Entry)));
    if (bigger == nullptr) {
      // If the array cannot grow, the fresh json copy is freed, so a dropped event leaks nothing.
      zuerr::freeMemory(copy);
      return;
    }
    // A plain byte copy is enough because Entry holds only pointers. Ownership of each json moves
    // to the new array with it.
    if (count_) memcpy(bigger, entries_, count_ * sizeof(Entry));
    zuerr::freeMemory(entries_);
    entries_ = bigger;
    capacity_ = capacity;
  }
  entries_[count_++] = Entry{event.name, event.id, copy};
}

size_t DelayLogger::pendingCount() const noexcept {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

}  // namespace ceipdrivertools

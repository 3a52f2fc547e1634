// The usage-event queue of one session (or of one plug-in load): events wait here and reach the
// usage-data client in one start, log and stop burst when the queue is destroyed. Exports log
// from several threads at once, so log and the flush are serialised by a mutex of the queue.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

#include "telemetry/CeipInterface.h"
#include "telemetry/UsageEventIds.h"

namespace ceipdrivertools {

class DelayLoggerInterface {
 public:
  virtual ~DelayLoggerInterface() {}
  virtual void log(const UsageEventRecord& event, const char* json) noexcept = 0;
};

class DelayLogger : public DelayLoggerInterface {
 public:
  explicit DelayLogger(zuceip_client_interface::CeipInterface& client) noexcept;
  // Flushes: starts the client when it is available, enabled, not initialised and not started by
  // this queue; logs every event in arrival order; stops the client when this queue started it.
  // An empty queue calls nothing.
  ~DelayLogger() override;
  DelayLogger(const DelayLogger&) = delete;
  DelayLogger& operator=(const DelayLogger&) = delete;

  // Queues a private copy of json. Never throws: without memory the event is dropped.
  void log(const UsageEventRecord& event, const char* json) noexcept override;

  size_t pendingCount() const noexcept;

 private:
  struct Entry {
    const char* name;
    const char* id;
    char* json;
  };

  zuceip_client_interface::CeipInterface& client_;
  mutable std::mutex mutex_;
  Entry* entries_ = nullptr;
  size_t count_ = 0;
  size_t capacity_ = 0;
  std::atomic<int32_t> started_{0};
};

}  // namespace ceipdrivertools

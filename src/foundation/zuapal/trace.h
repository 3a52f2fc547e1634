// The platform layer's trace facility: a trace object bound to the console destination.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>

#include "foundation/flavour.h"

namespace VEXA_NS {
namespace nZUAPAL000 {

// Where trace text goes.
class iTraceDestination {
 public:
  virtual ~iTraceDestination() = default;
  virtual void write(const char* text) = 0;
  // Writes at most n characters of text.
  virtual void writeN(const char* text, std::size_t n) = 0;
  virtual void flush() = 0;
  // Copies a description into buffer (size bytes, truncated with a NUL when too small); returns
  // the size the full description needs, its NUL included.
  virtual std::size_t describe(char* buffer, std::size_t size) const = 0;
  virtual bool isAvailable() const = 0;
  virtual void close() = 0;
  virtual const char* name() const = 0;
};

// The console: text goes through tracePrintf to the output hooks.
class tConsoleTraceDestination final : public iTraceDestination {
 public:
  void write(const char* text) override;
  void writeN(const char* text, std::size_t n) override;
  void flush() override {}
  std::size_t describe(char* buffer, std::size_t size) const override;  // " --destination apal"
  bool isAvailable() const override { return true; }
  void close() override {}
  const char* name() const override { return "zusdbg_printf"; }
};

// The process's single console destination.
tConsoleTraceDestination& consoleTraceDestination();

// Writes to its destination while enabled, one text at a time.
class tTrace {
 public:
  explicit tTrace(iTraceDestination& destination) noexcept;
  tTrace(const tTrace&) = delete;
  tTrace& operator=(const tTrace&) = delete;
  // Disables the trace and destroys its mutex.
  virtual ~tTrace();

  bool isEnabled() const noexcept { return enabled_.load(); }
  iTraceDestination& destination() const noexcept { return *destination_; }
  void write(const char* text);

 private:
  iTraceDestination* destination_;
  std::atomic<bool> enabled_;
  pthread_mutex_t mutex_;
  bool mutexCreated_;
};

// The process's trace object, built at load time, bound to the console and enabled.
tTrace& processTrace();

}  // namespace nZUAPAL000
}  // namespace VEXA_NS

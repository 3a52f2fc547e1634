/*
 * Console trace output: each write goes through tracePrintf. The process-wide trace object
 * serialises writes with its own non-recursive mutex and writes nothing if that mutex could not be
 * created or once the destructor has disabled it.
 */
#include "foundation/zuapal/trace.h"

#include <climits>
#include <cstring>

#include "foundation/zuapal/output.h"

namespace VEXA_NS {
namespace nZUAPAL000 {

void tConsoleTraceDestination::write(const char* text) { tracePrintf("%s", text); }

void tConsoleTraceDestination::writeN(const char* text, std::size_t n) {
  // "%.<n>s". tracePrintf keeps at most 511 characters, so a larger n changes nothing and is
  // capped to keep the precision a valid int.
  char format[32] = "%.";
  // n = 20 builds "%.20s"; n = 1000 builds "%.511s".
  char* end = formatUnsigned(format + 2, n < 511 ? n : 511, 10);
  end[0] = 's';
  end[1] = '\0';
  tracePrintf(format, text);
}

std::size_t tConsoleTraceDestination::describe(char* buffer, std::size_t size) const {
  static const char kDescription[] = " --destination apal";
  if (buffer != nullptr && size > 0) {
    // The full text needs 20 bytes with its NUL, and 20 is always returned. With size 8, seven
    // characters and a NUL are copied, so a result above size signals truncation.
    const std::size_t n = size < sizeof kDescription ? size - 1 : sizeof kDescription - 1;
    std::memcpy(buffer, kDescription, n);
    buffer[n] = '\0';
  }
  return sizeof kDescription;
}

tConsoleTraceDestination& consoleTraceDestination() {
  static tConsoleTraceDestination destination;
  return destination;
}

tTrace::tTrace(iTraceDestination& destination) noexcept
    : destination_(&destination), enabled_(true), mutex_(), mutexCreated_(false) {
  mutexCreated_ = pthread_mutex_init(&mutex_, nullptr) == 0;
}

tTrace::~tTrace() {
  enabled_ = false;
  if (mutexCreated_) pthread_mutex_destroy(&mutex_);
}

void tTrace::write(const char* text) {
  if (!enabled_ || !mutexCreated_) return;
  pthread_mutex_lock(&mutex_);
  destination_->write(text);
  pthread_mutex_unlock(&mutex_);
}

namespace {
// The console destination is a function-local static, so it is constructed before this object
// binds to it.
tTrace traceObject(consoleTraceDestination());
}  // namespace

tTrace& processTrace() { return traceObject; }

}  // namespace nZUAPAL000
}  // namespace VEXA_NS

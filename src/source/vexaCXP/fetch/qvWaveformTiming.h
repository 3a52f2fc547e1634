// The time base of the host's waveforms: t0 relative, or absolute from the instrument's start
// timestamp, and the guard that undoes a host allocation when a fetch fails after it.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "source/vexaCXP/fetch/QVWaveformDataTypeMemoryManager.h"

namespace vexacxp {

// One instrument's acquisition start: the 128-bit host timestamp as four 32-bit words, least
// significant first, and the absolute X at which it was taken.
struct QVStartTimestamp {
  std::uint32_t words[4];
  double referenceX;
};

// The timestamp plus an offset, modulo 2^128.
QVTimestamp addQVTimestamp(const QVStartTimestamp& start, const QVTimestamp& offset);

// Cuts the waveform to f x actualSamples, writes t0 (0: relative, 1: absolute, else as the host
// reported it) and dt, and gives an element object back when release is set.
void setQVWaveformTiming(QVWaveformDataTypeMemoryManagerInterface& manager,
                         const vexa_wfmInfo& record, const QVStartTimestamp& start, ViInt32 f,
                         ViInt32 timestampType, bool release, QVHostObject*& waveform,
                         QVWaveformDescriptor* descriptor);

// Runs its undo when it ends during an unwinding that began after it was armed. A std::exception
// from the undo is dropped (the fetch's own failure is the one to report); anything else ends the
// process.
class OnFailure {
 public:
  explicit OnFailure(std::function<void()> undo)
      : uncaught_(std::uncaught_exceptions()), undo_(std::move(undo)) {}
  OnFailure(const OnFailure&) = delete;
  OnFailure& operator=(const OnFailure&) = delete;
  ~OnFailure() {
    if (std::uncaught_exceptions() <= uncaught_) return;
    try {
      undo_();
    } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): see above
    } catch (...) {
      std::terminate();
    }
  }

 private:
  int uncaught_;
  std::function<void()> undo_;
};

}  // namespace vexacxp

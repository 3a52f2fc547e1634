// What the graphical host's fetches share: the single-waveform check of one-dimensional targets,
// the extent of what was fetched, the row packing of two-dimensional targets, and a guard that
// holds a fetch's failure until the host arrays have been fixed up.
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "vexa_wrapper/VexaLibrary.h"

namespace vexacxp {

// 0xBFFA402B when a one-dimensional target would receive more than one waveform.
void throwIfMultipleWaveformsForRank(std::int32_t waveformCount, int dimensions);

// {w', v}: the number of the last record with data, and f x the largest sample count among the
// records with data, each count first clamped to [0, n].
std::pair<std::int32_t, std::int32_t> measureFetchedWaveforms(
    std::int32_t n, std::int32_t f, const std::vector<vexa_wfmInfo>& records);

// Moves row r (1 <= r < rows) from element r x stride to element r x width, front to back.
template <class T>
void packRows(T* data, std::int32_t rows, std::uint64_t stride, std::uint64_t width) {
  if (rows <= 1 || stride == width) return;
  for (std::int32_t r = 1; r < rows; ++r) {
    const auto row = static_cast<std::uint64_t>(r);
    std::memmove(data + row * width, data + row * stride, width * sizeof(T));
  }
}

// Holds the failure of the fetch called inside capture(); rethrows it when the guard ends, unless
// the guard ends during an unwinding that began after it was armed.
class DeferredRethrow {
 public:
  DeferredRethrow() noexcept : uncaught_(std::uncaught_exceptions()) {}
  DeferredRethrow(const DeferredRethrow&) = delete;
  DeferredRethrow& operator=(const DeferredRethrow&) = delete;
  ~DeferredRethrow() noexcept(false) {
    if (failure_ && std::uncaught_exceptions() <= uncaught_) std::rethrow_exception(failure_);
  }

  template <class F>
  void capture(F&& call) noexcept {
    try {
      std::forward<F>(call)();
    } catch (...) {
      failure_ = std::current_exception();
    }
  }

 private:
  int uncaught_;
  std::exception_ptr failure_;
};

}  // namespace vexacxp

// In-place transposition of a C x R matrix of items stored channel-major (all records of the
// first channel, then all records of the next ...) into record-major order (for each record, one
// item per channel). Cycle following: every item reaches its final place by one swap, and the only
// memory taken is one visited bit per item, so arrays of any size are reordered without a copy.
//
// The item of channel k and record r moves from k x R + r to r x C + k. The caller guarantees at
// least one item and R > 0 dividing the item count; anything else leaves the items untouched.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vexacxp {

// One waveform block of a caller's array.
template <class T>
struct WaveformSpan {
  T* data;
  std::int64_t size;
};

namespace transposedetail {

class VisitedSet {
 public:
  explicit VisitedSet(std::uint64_t count) : words((count + 63) / 64, 0) {}
  bool test(std::uint64_t i) const { return (words[i / 64] >> (i % 64)) & 1u; }
  void set(std::uint64_t i) { words[i / 64] |= std::uint64_t{1} << (i % 64); }

 private:
  std::vector<std::uint64_t> words;
};

// Runs the cycles over N items; swap(a, b) exchanges the contents of items a and b.
template <class Swap>
void followCycles(std::uint64_t n, std::int64_t records, Swap swap) {
  if (n < 3 || records <= 0) return;
  const auto r = static_cast<std::uint64_t>(records);
  if (n % r != 0) return;
  const std::uint64_t channels = n / r;
  const std::uint64_t last = n - 1;
  VisitedSet visited(n);
  for (std::uint64_t s = 1; s < last; ++s) {
    if (visited.test(s)) continue;
    std::uint64_t i = s;
    do {
      // The product needs more than 64 bits only for item counts beyond 2^32; keep it exact.
      i = static_cast<std::uint64_t>(static_cast<unsigned __int128>(channels) * i % last);
      swap(i, s);
      visited.set(i);
    } while (i != s);
  }
}

}  // namespace transposedetail

// Transposes the contents of the spans; the spans themselves stay as they are. Every span must
// have the same size.
template <class T>
void transposeSpansInPlace(WaveformSpan<T>* first, WaveformSpan<T>* last, std::int64_t records) {
  const auto n = static_cast<std::uint64_t>(last - first);
  transposedetail::followCycles(n, records, [first](std::uint64_t a, std::uint64_t b) {
    if (a == b) return;
    const WaveformSpan<T>& to = first[a];
    std::swap_ranges(to.data, to.data + to.size, first[b].data);
  });
}

// Transposes whole items (records, values).
template <class T>
void transposeInPlace(T* first, T* last, std::int64_t records) {
  const auto n = static_cast<std::uint64_t>(last - first);
  transposedetail::followCycles(
      n, records, [first](std::uint64_t a, std::uint64_t b) { std::swap(first[a], first[b]); });
}

}  // namespace vexacxp

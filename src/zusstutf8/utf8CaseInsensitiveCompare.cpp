/*
 * Compares two UTF-8 ranges ignoring case by walking both as streams of case-folded code points.
 * FoldedStream decodes one code point at a time with nextCodePoint and caseFold, then hands out
 * the folded results one by one. A code point that folds to several therefore lines up against
 * several from the other side.
 */
#include "zusstutf8/utf8CaseInsensitiveCompare.h"

#include <cstdint>
#include <cstring>

#include "foundation/zu/dsc/caseFold.h"
#include "zusstutf8/nextCodePoint.h"

namespace {

// The folded code points of one range, handed out one at a time.
class FoldedStream {
 public:
  FoldedStream(const char* first, const char* last) : cursor_(first), end_(last) {}

  bool next(std::uint32_t& codePoint) {
    if (index_ == count_) {
      if (cursor_ == end_) return false;
      count_ =
          static_cast<int>(zu::dsc::caseFold(zusstutf8::nextCodePoint(cursor_, end_), folded_));
      index_ = 0;
    }
    codePoint = folded_[index_++];
    return true;
  }

 private:
  const char* cursor_;
  const char* end_;
  std::uint32_t folded_[3] = {0, 0, 0};
  int count_ = 0;
  int index_ = 0;
};

}  // namespace

int utf8CaseInsensitiveCompare(const char* aFirst, const char* aLast, const char* bFirst,
                               const char* bLast) {
  const std::size_t aLength = static_cast<std::size_t>(aLast - aFirst);
  const std::size_t bLength = static_cast<std::size_t>(bLast - bFirst);
  // Byte-identical ranges, including two empty ones, are equal without any folding.
  if (aLength == bLength && (aLength == 0 || std::memcmp(aFirst, bFirst, aLength) == 0)) return 0;

  FoldedStream a(aFirst, aLast);
  FoldedStream b(bFirst, bLast);
  for (;;) {
    std::uint32_t ca = 0;
    std::uint32_t cb = 0;
    const bool haveA = a.next(ca);
    const bool haveB = b.next(cb);
    // When a ends first it sorts first if b has more: "ab" against "abc" gives -1.
    if (!haveA) return haveB ? -1 : 0;
    if (!haveB) return 1;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
}

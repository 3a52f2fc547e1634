/*
 * Maps library codes through two generated tables. A first-level row moves a magnitude range onto
 * the error base or the warning base, chosen by the code's sign. A second-level entry shifts a
 * whole range by a constant. unmapErrorCode undoes the first level, then the second. Without the
 * flavour, mapping is the identity.
 */
#include "zumxl/errorCodeMapping.h"

#include "foundation/StatusCodes.h"

#if defined(VEXA_FLAVOUR_VEXA)
#include "zumxl_generated/ErrorCodeRanges.h"
#endif

namespace zumxl {

#if defined(VEXA_FLAVOUR_VEXA)
namespace {

const uint32_t kErrorBase = static_cast<uint32_t>(ivierrors::kErrorBase);
const uint32_t kWarningBase = static_cast<uint32_t>(ivierrors::kWarningBase);

// The ranges, written once in api/error_code_mapping.api.
using codeRanges::FirstLevelRow;
using codeRanges::kFirstLevel;
using codeRanges::kRows;
using codeRanges::SecondLevelEntry;

// The negated mirror of a row: maps -x to the negation of what the row maps x to.
constexpr SecondLevelEntry mirror(SecondLevelEntry r) {
  // A row maps x to x + targetLast - last. For row {10, 20, 120}, 15 maps to 115. Its mirror is
  // {-20, -10, -110}, which maps -15 to -15 - 110 + 10 = -115.
  return SecondLevelEntry{-r.last, -r.first, r.last - r.targetLast - r.first};
}

// The 14-entry array below is written out by hand, so any change in the table sizes must fail
// here.
static_assert(sizeof(kFirstLevel) / sizeof(kFirstLevel[0]) == 2 &&
                  sizeof(kRows) / sizeof(kRows[0]) == 7,
              "the ranges below are written for 2 first-level and 7 second-level rows");

constexpr SecondLevelEntry kSecondLevel[14] = {
    kRows[0],         mirror(kRows[0]), kRows[1],         mirror(kRows[1]), kRows[2],
    mirror(kRows[2]), kRows[3],         mirror(kRows[3]), kRows[4],         mirror(kRows[4]),
    kRows[5],         mirror(kRows[5]), kRows[6],         mirror(kRows[6]),
};

// Reinterprets the bits of an unsigned sum: a base at or above 0x80000000 yields a negative code.
int32_t fromBits(uint32_t bits) { return static_cast<int32_t>(bits); }

}  // namespace

int32_t mapErrorCode(int32_t code) noexcept {
  // Widening to 64 bits lets the magnitude of INT32_MIN be computed without overflow.
  const int64_t x = code;
  const int64_t magnitude = x < 0 ? -x : x;
  for (const FirstLevelRow& r : kFirstLevel) {
    if (magnitude >= r.first && magnitude <= r.last) {
      // A code whose magnitude is r.first + 3 maps to r.base + 3 above the error base if negative,
      // or above the warning base if positive.
      const uint32_t offset = static_cast<uint32_t>(r.base + (magnitude - r.first));
      return fromBits((x < 0 ? kErrorBase : kWarningBase) + offset);
    }
  }
  for (const SecondLevelEntry& e : kSecondLevel)
    if (x >= e.first && x <= e.last) return static_cast<int32_t>(x + e.targetLast - e.last);
  return code;
}

int32_t unmapErrorCode(int32_t code) noexcept {
  const int64_t d = code;
  int64_t value = d;
  for (const FirstLevelRow& r : kFirstLevel) {
    const int64_t n = r.last - r.first;
    const int64_t errorStart = fromBits(kErrorBase + static_cast<uint32_t>(r.base));
    const int64_t warningStart = fromBits(kWarningBase + static_cast<uint32_t>(r.base));
    // Each target range is inclusive and holds n + 1 codes, matching the source range first..last.
    if (d >= errorStart && d <= errorStart + n) {
      value = -(r.first + (d - errorStart));
      break;
    }
    if (d >= warningStart && d <= warningStart + n) {
      value = r.first + (d - warningStart);
      break;
    }
  }
  for (const SecondLevelEntry& e : kSecondLevel)
    if (value >= e.targetLast - (e.last - e.first) && value <= e.targetLast)
      return static_cast<int32_t>(value - e.targetLast + e.last);
  return static_cast<int32_t>(value);
}

#else

// In this flavour every code passes through unchanged.
int32_t mapErrorCode(int32_t code) noexcept { return code; }

#endif

int32_t mapErrorCodeInPlace(int32_t* code) noexcept {
  *code = mapErrorCode(*code);
  return *code;
}

}  // namespace zumxl

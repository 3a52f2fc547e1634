// The index-list parser: a text of 0-based numbers and ranges such as "0-3,5" or "5:3" becomes the
// list of numbers in the order written (a range runs backwards when its first number is larger).
// Repeats are allowed; numbers are not checked against any table.
//
// bound is the number of names the indices address. A range is never expanded past the first
// index that is not below bound: that index is kept (so the caller can report it) and the rest of
// the range is dropped. "0-4294967295" with bound 8 thus costs 9 entries, not 2^32.
//
// Refusals: an absent, empty or blank text sets 0xBFFA003D without a source record; malformed
// items and numbers above 4294967295 set ivierrors::ERR_BAD_CHANNEL_NAME; a failed allocation
// sets zuapalerr_memoryFull (a failed copy of digits ivierrors::ERR_OUT_OF_MEMORY). Does nothing
// while status holds an error.
#pragma once

#include <cstdint>

#include "foundation/Status.h"
#include "foundation/StatusCodes.h"
#include "foundation/zuhtl/Vector.h"

namespace zuslid {

constexpr int32_t kErrorNoIndexGiven = ivierrors::kNoIndexGiven;

void parseIndicesString(const char* text, uint32_t bound, zuhtl::Vector<uint32_t>& indices,
                        zuerr::Status& status) noexcept;

}  // namespace zuslid

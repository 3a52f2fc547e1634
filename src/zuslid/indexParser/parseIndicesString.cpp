/*
 * Parses index lists such as "0-3, 5" into a vector of numbers. parseIndicesString walks the text
 * item by item: parseItem reads a single number or a range, and readNumber turns each digit run
 * into a 32-bit value through a reused scratch string. Between items only whitespace and one list
 * separator may appear. Each failure records its own location and stops parsing, leaving the
 * indices pushed so far.
 */
#include "zuslid/indexParser/parseIndicesString.h"

#include <cerrno>
#include <cstdlib>

#include "foundation/StatusCodes.h"
#include "foundation/zuhtl/BasicString.h"
#include "zuslid/characterClasses.h"
#include "zuslid/outOfMemory.h"
#include "zuslid/utilities/failure.h"

namespace zuslid {
namespace {

constexpr const char* kFile = "zuslid/indexParser/parseIndicesString";

const zuerr::SourceLocation kDigitsNotCopied =
    ZUERR_SOURCE_LOCATION(kFile, 28, ivierrors::ERR_OUT_OF_MEMORY);
const zuerr::SourceLocation kNumberTooLarge =
    ZUERR_SOURCE_LOCATION(kFile, 36, ivierrors::ERR_BAD_CHANNEL_NAME);
const zuerr::SourceLocation kRangeWithoutEnd =
    ZUERR_SOURCE_LOCATION(kFile, 47, ivierrors::ERR_BAD_CHANNEL_NAME);
const zuerr::SourceLocation kItemWithoutDigit =
    ZUERR_SOURCE_LOCATION(kFile, 96, ivierrors::ERR_BAD_CHANNEL_NAME);
const zuerr::SourceLocation kJunkAfterItem =
    ZUERR_SOURCE_LOCATION(kFile, 156, ivierrors::ERR_BAD_CHANNEL_NAME);

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Reads the run of digits at cursor (none counts as 0). A number that does not fit 32 bits is
// refused: cut to 32 bits it would name another index.
bool readNumber(const char*& cursor, zuhtl::String& scratch, uint32_t& value,
                zuerr::Status& status) noexcept {
  const char* start = cursor;
  while (isDigit(*cursor)) ++cursor;
  // The digits are copied out so strtol sees them alone, without the characters that follow.
  scratch.assign(start, static_cast<size_t>(cursor - start), status);
  if (status.isError()) {
    replaceByOutOfMemory(status, kDigitsNotCopied);
    return false;
  }
  // errno is cleared first so that ERANGE can only come from this strtol. The comparison also
  // catches values that fit a 64-bit long, e.g. 4294967296.
  errno = 0;
  const long number = std::strtol(scratch.c_str(), nullptr, 10);
  if (errno == ERANGE || number > static_cast<long>(UINT32_MAX)) {
    failure::set(status, ivierrors::ERR_BAD_CHANNEL_NAME, kNumberTooLarge);
    return false;
  }
  value = static_cast<uint32_t>(number);
  return true;
}

bool parseItem(const char*& cursor, uint32_t bound, zuhtl::String& scratch,
               zuhtl::Vector<uint32_t>& indices, zuerr::Status& status) noexcept {
  // An item must start with a digit; a sign or a letter is refused here.
  if (!isDigit(*cursor)) {
    failure::set(status, ivierrors::ERR_BAD_CHANNEL_NAME, kItemWithoutDigit);
    return false;
  }
  uint32_t first = 0;
  if (!readNumber(cursor, scratch, first, status)) return false;
  // A single number is pushed as is, and the push's success is the item's result.
  if (!isRangeSeparator(*cursor)) return indices.push_back(first, status);

  cursor = skipWhiteSpace(cursor + 1);
  // After the separator and any whitespace, a channel-name character must follow; otherwise the
  // range has no end.
  if (!isChannelNameCharacter(*cursor)) {
    failure::set(status, ivierrors::ERR_BAD_CHANNEL_NAME, kRangeWithoutEnd);
    return false;
  }
  uint32_t last = 0;
  if (!readNumber(cursor, scratch, last, status)) return false;
  // Walks toward last in either direction. "5:3" with bound 8 pushes 5, 4, 3; "6-9" with bound 8
  // pushes 6, 7, 8 and stops, since 8 is not below bound; "9-3" pushes only 9.
  for (uint32_t i = first;; i = first <= last ? i + 1 : i - 1) {
    if (!indices.push_back(i, status)) return false;
    if (i == last || i >= bound) return true;
  }
}

}  // namespace

void parseIndicesString(const char* text, uint32_t bound, zuhtl::Vector<uint32_t>& indices,
                        zuerr::Status& status) noexcept {
  if (status.isError()) return;
  // Earlier contents are dropped even when parsing then fails.
  indices.clear();
  zuhtl::String scratch;
  const char* cursor = skipWhiteSpace(text);
  while (cursor && *cursor != '\0') {
    if (!parseItem(cursor, bound, scratch, indices, status)) return;
    cursor = skipWhiteSpace(cursor);
    // A trailing separator, as in "0,", is accepted: after it the cursor reaches the end and the
    // loop ends.
    if (isListSeparator(*cursor)) {
      cursor = skipWhiteSpace(cursor + 1);
    } else if (*cursor != '\0') {
      failure::set(status, ivierrors::ERR_BAD_CHANNEL_NAME, kJunkAfterItem);
      return;
    }
  }
  // Covers a null, empty or blank text, none of which ever reaches parseItem.
  if (indices.empty()) status.setCode(kErrorNoIndexGiven);
}

}  // namespace zuslid

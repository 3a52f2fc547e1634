/*
 * Turns one instrument's channel list into table positions. parse walks the list item by item;
 * parseItem reads either one name or a range of two names, readName resolves each name to a table
 * position, and append stores it. Only after every item has been read does findRepetition check
 * that no position appears twice. Every refusal fills errorText_ before it sets the status, so the
 * text always belongs to the failure the status reports.
 */
#include "zuslid/ChannelParser.h"

#include <cstring>

#include "foundation/MemoryHook.h"
#include "foundation/StatusCodes.h"
#include "zuslid/characterClasses.h"
#include "zuslid/outOfMemory.h"
#include "zuslid/utilities/failure.h"

namespace zuslid {
namespace {

constexpr const char* kFile = "zuslid/ChannelParser";

// Each check has its own location record, so a status shows which check refused the list.
const zuerr::SourceLocation kJunkAfterItem =
    ZUERR_SOURCE_LOCATION(kFile, 70, ivierrors::ERR_BAD_CHANNEL_NAME);
const zuerr::SourceLocation kItemWithoutName =
    ZUERR_SOURCE_LOCATION(kFile, 122, ivierrors::ERR_BAD_CHANNEL_NAME);
const zuerr::SourceLocation kRangeWithoutEnd =
    ZUERR_SOURCE_LOCATION(kFile, 163, ivierrors::ERR_BAD_CHANNEL_NAME);
const zuerr::SourceLocation kFlagsNotAllocated =
    ZUERR_SOURCE_LOCATION(kFile, 216, ivierrors::ERR_OUT_OF_MEMORY);
const zuerr::SourceLocation kNamedTwice =
    ZUERR_SOURCE_LOCATION(kFile, 241, ivierrors::ERR_DUPLICATE_CHANNEL_STRING);
const zuerr::SourceLocation kPositionNotStored =
    ZUERR_SOURCE_LOCATION(kFile, 261, ivierrors::ERR_OUT_OF_MEMORY);
const zuerr::SourceLocation kNameNotCopied =
    ZUERR_SOURCE_LOCATION(kFile, 292, ivierrors::ERR_OUT_OF_MEMORY);
const zuerr::SourceLocation kNameNotInTable =
    ZUERR_SOURCE_LOCATION(kFile, 307, ivierrors::ERR_UNKNOWN_CHANNEL_NAME);

}  // namespace

void ChannelParser::parse(const char* list, zuerr::Status& status) noexcept {
  if (status.isError()) return;
  positions_.clear();
  // The positions and the error text are both emptied before anything else, so neither keeps
  // content from an earlier parse.
  errorText_.erase(0, errorText_.size());
  // A null list leaves both results empty and sets no error.
  if (!list) return;

  zuhtl::String scratch;
  const char* cursor = list;
  for (;;) {
    cursor = skipWhiteSpace(cursor);
    if (*cursor == '\0') break;
    const char* itemStart = cursor;
    // On success parseItem has moved cursor past the item. On failure the status and errorText_
    // are already set.
    if (!parseItem(cursor, scratch, status)) return;
    cursor = skipWhiteSpace(cursor);
    // After an item only a list separator or the end may follow. For "0 2", once "0" has been read
    // the cursor rests on '2', so the item is refused with the text "0 2", up to the next
    // separator.
    if (isListSeparator(*cursor)) {
      ++cursor;
    } else if (*cursor != '\0') {
      refuse(itemStart, ivierrors::ERR_BAD_CHANNEL_NAME, kJunkAfterItem, status);
      return;
    }
  }
  // Repetition is checked only once the whole list has parsed, so a malformed item or an unknown
  // name is reported before any duplicate.
  if (!positions_.empty()) findRepetition(status);
}

bool ChannelParser::parseItem(const char*& cursor, zuhtl::String& scratch,
                              zuerr::Status& status) noexcept {
  const char* itemStart = cursor;
  if (!isChannelNameCharacter(*cursor)) {
    refuse(itemStart, ivierrors::ERR_BAD_CHANNEL_NAME, kItemWithoutName, status);
    return false;
  }
  uint32_t first = 0;
  if (!readName(cursor, scratch, first, status)) return false;
  cursor = skipWhiteSpace(cursor);
  // A single name is appended on its own. Otherwise a range follows, and blanks are allowed on
  // both sides of its separator.
  if (!isRangeSeparator(*cursor)) return append(first, status);

  cursor = skipWhiteSpace(cursor + 1);
  if (!isChannelNameCharacter(*cursor)) {
    refuse(itemStart, ivierrors::ERR_BAD_CHANNEL_NAME, kRangeWithoutEnd, status);
    return false;
  }
  uint32_t last = 0;
  if (!readName(cursor, scratch, last, status)) return false;
  // Both ends are table positions, so a range never names more than the table holds.
  for (uint32_t p = first;; p = first <= last ? p + 1 : p - 1) {
    // The range is walked one position at a time towards last, inclusive. With first 4 and last 2
    // this appends 4, 3, 2; with equal ends it appends one position.
    if (!append(p, status)) return false;
    if (p == last) return true;
  }
}

bool ChannelParser::readName(const char*& cursor, zuhtl::String& scratch, uint32_t& position,
                             zuerr::Status& status) noexcept {
  // parseItem has already checked the first character, so the name read here is never empty.
  const char* start = cursor;
  while (isChannelNameCharacter(*cursor)) ++cursor;
  scratch.assign(start, static_cast<size_t>(cursor - start), status);
  if (status.isError()) {
    replaceByOutOfMemory(status, kNameNotCopied);
    return false;
  }
  // Without a table every name counts as unknown.
  position = table_ ? table_->indexOf(scratch.c_str()) : iRepCapInfo::kNotFound;
  if (position != iRepCapInfo::kNotFound) return true;
  // For an unknown name, errorText_ holds the name alone.
  errorText_.assign(scratch.c_str(), scratch.size(), status);
  failure::set(status, ivierrors::ERR_UNKNOWN_CHANNEL_NAME, kNameNotInTable);
  return false;
}

bool ChannelParser::append(uint32_t position, zuerr::Status& status) noexcept {
  if (positions_.push_back(position, status)) return true;
  replaceByOutOfMemory(status, kPositionNotStored);
  return false;
}

void ChannelParser::findRepetition(zuerr::Status& status) noexcept {
  const int32_t count = table_ ? table_->count() : 0;
  // Even an empty table gets one flag, so the allocation is never zero bytes.
  const size_t entries = count > 0 ? static_cast<size_t>(count) : 1;
  uint32_t* seen = static_cast<uint32_t*>(zuerr::allocateMemory(entries * sizeof(uint32_t)));
  if (!seen) {
    failure::set(status, ivierrors::ERR_OUT_OF_MEMORY, kFlagsNotAllocated);
    return;
  }
  std::memset(seen, 0, entries * sizeof(uint32_t));
  for (const uint32_t p : positions_) {
    // A position is accepted only the first time it appears and only inside the flag array. In "1,
    // 1" the second 1 finds its flag already set.
    if (p < entries && seen[p] == 0) {
      seen[p] = 1;
      continue;
    }
    errorText_.assign(table_->nameAt(p), status);
    failure::set(status, ivierrors::ERR_DUPLICATE_CHANNEL_STRING, kNamedTwice);
    // The loop stops at the first repeat, so errorText_ names the earliest channel that is named
    // twice.
    break;
  }
  // The flags are freed on both the success path and the duplicate path.
  zuerr::freeMemory(seen);
}

void ChannelParser::refuse(const char* itemStart, int32_t code,
                           const zuerr::SourceLocation& location, zuerr::Status& status) noexcept {
  // The refused text runs from the item start up to the next list separator or the end.
  const char* end = skipToListSeparator(itemStart);
  errorText_.assign(itemStart, static_cast<size_t>(end - itemStart), status);
  failure::set(status, code, location);
}

}  // namespace zuslid

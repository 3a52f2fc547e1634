// The channel-list parser of one instrument: turns a list such as "0, 2-4, VAL_EXTERNAL" into the
// table positions it names, in the order written. A range names table positions, not numbers, and
// runs backwards when its first name comes later in the table. Names are matched ignoring case.
//
// Refusals (the status gets the code; the error text keeps the part of the list it is about; the
// positions appended so far stay and are to be discarded):
//   ivierrors::ERR_BAD_CHANNEL_NAME        malformed item; text = item up to the next ','
//   ivierrors::ERR_UNKNOWN_CHANNEL_NAME    name not in the table; text = the name
//   ivierrors::ERR_DUPLICATE_CHANNEL_STRING  a channel named twice; text = the table's name
//   ivierrors::ERR_OUT_OF_MEMORY           an allocation failed (the allocation record is dropped)
// A parser is reused: every parse empties both results first. One thread at a time.
#pragma once

#include <cstdint>

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"
#include "foundation/zuhtl/Vector.h"
#include "zuslid/iRepCapInfo.h"

namespace zuslid {

class ChannelParser {
 public:
  // The table is not owned and must outlive the parser.
  explicit ChannelParser(const iRepCapInfo* table) noexcept : table_(table) {}
  ChannelParser(const ChannelParser&) = delete;
  ChannelParser& operator=(const ChannelParser&) = delete;
  virtual ~ChannelParser() = default;

  // An absent or blank list names no channel and is no error.
  void parse(const char* list, zuerr::Status& status) noexcept;

  const zuhtl::Vector<uint32_t>& positions() const noexcept { return positions_; }
  const char* errorText() const noexcept { return errorText_.c_str(); }

 private:
  bool parseItem(const char*& cursor, zuhtl::String& scratch, zuerr::Status& status) noexcept;
  bool readName(const char*& cursor, zuhtl::String& scratch, uint32_t& position,
                zuerr::Status& status) noexcept;
  bool append(uint32_t position, zuerr::Status& status) noexcept;
  void findRepetition(zuerr::Status& status) noexcept;
  void refuse(const char* itemStart, int32_t code, const zuerr::SourceLocation& location,
              zuerr::Status& status) noexcept;

  const iRepCapInfo* table_;
  zuhtl::Vector<uint32_t> positions_;
  zuhtl::String errorText_;
};

}  // namespace zuslid

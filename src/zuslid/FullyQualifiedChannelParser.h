// The instrument-qualified channel parser over the session's instruments, in their order. Each
// instrument has its own ChannelParser over its name table; the channel part of an item goes to
// it, so one item carries one name or one range. A bare channel name (no "/") is accepted only
// when there is a single instrument. Instrument names are matched ignoring case (UTF-8 aware).
//
// Refusals: the code (ivierrors::ERR_BAD_CHANNEL_NAME, ERR_UNKNOWN_CHANNEL_NAME,
// ERR_DUPLICATE_CHANNEL_STRING, ERR_OUT_OF_MEMORY) with the record
// zuslid/FullyQualifiedChannelParser line 32 and one usage item kUsageTypeChannelName naming the
// text (line 27, no item, when the text is empty); an unknown instrument
// zumxl::kErrorDeviceEntryNotFound (line 525) with kUsageTypeDevice; allocation failures
// zuapalerr_memoryFull. The first error ends the parse, the pairs appended before it stay. One
// thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/zuhtl/SharedPtr.h"
#include "zuslid/ChannelParser.h"
#include "zuslid/FullyQualifiedChannelParserInterface.h"
#include "zuslid/iRepCapInfo.h"

namespace zuslid {

class FullyQualifiedChannelParser : public FullyQualifiedChannelParserInterface {
 public:
  // One instrument: its name and its built name table (not owned, outlives the parser).
  struct InstrumentTable {
    const char* name;
    const iRepCapInfo* table;
  };
  struct Pair {
    uint64_t instrument;
    uint32_t position;
  };

  FullyQualifiedChannelParser(const InstrumentTable* first, const InstrumentTable* last,
                              zuerr::Status& status) noexcept;
  FullyQualifiedChannelParser(const FullyQualifiedChannelParser&) = delete;
  FullyQualifiedChannelParser& operator=(const FullyQualifiedChannelParser&) = delete;
  ~FullyQualifiedChannelParser() override;

  void parse(const char* list, bool allWhenEmpty, zuerr::Status& status) noexcept override;
  void getDeviceNames(zuhtl::Vector<zuhtl::String>& names, zuerr::Status& status) noexcept override;
  void getChannelNames(const char* instrument, zuhtl::Vector<zuhtl::String>& names,
                       zuerr::Status& status) noexcept override;
  void getChannelList(const char* instrument, zuhtl::String& list,
                      zuerr::Status& status) noexcept override;
  void getFullyQualifiedNames(zuhtl::Vector<zuhtl::String>& names,
                              zuerr::Status& status) noexcept override;
  void getFullyQualifiedList(zuhtl::String& list, zuerr::Status& status) noexcept override;
  void getChannelIndices(const char* instrument, zuhtl::Vector<uint32_t>& positions,
                         zuerr::Status& status) noexcept override;

  // The pairs of the last parse, in list order.
  const zuhtl::Vector<Pair>& result() const noexcept { return result_; }
  size_t instrumentCount() const noexcept { return instruments_.size(); }

 private:
  struct Instrument {
    zuhtl::SharedPtr<zuhtl::String> name;
    const iRepCapInfo* table;
    zuhtl::SharedPtr<ChannelParser> parser;
  };

  void freeSeenFlags() noexcept;
  void parseItem(const char* start, const char* end, zuhtl::String& scratch,
                 zuerr::Status& status) noexcept;
  // The instrument whose name equals [first, last) ignoring case; the count when there is none.
  size_t find(const char* first, const char* last) const noexcept;
  // find() for the views: an unknown name sets the device-not-found error.
  bool lookUp(const char* instrument, size_t& index, zuerr::Status& status) const noexcept;
  void appendJoined(const zuhtl::Vector<zuhtl::String>& names, zuhtl::String& list,
                    zuerr::Status& status) const noexcept;

  zuhtl::Vector<Instrument> instruments_;
  zuhtl::Vector<Pair> result_;
  zuhtl::Vector<uint8_t*> seen_;
};

}  // namespace zuslid

/*
 * Resolves channel lists whose items are "instrument/channels", or bare channels when there is
 * exactly one instrument. Each instrument has its own ChannelParser over its table. parse splits
 * the list at separators, passes each item's channel part to that instrument's parser, and
 * collects (instrument index, table position) pairs in result_ in written order. Per-instrument
 * seen flags in seen_ refuse a channel named twice anywhere in the list. The getters read only
 * result_, so they show the most recent parse.
 */
#include "zuslid/FullyQualifiedChannelParser.h"

#include <cstring>
#include <new>

#include "foundation/MemoryHook.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "zuslid/characterClasses.h"
#include "zusstutf8/utf8CaseInsensitiveCompare.h"

namespace zuslid {
namespace {

constexpr const char* kFile = "zuslid/FullyQualifiedChannelParser";

const zuerr::SourceLocation kReportWithoutText = {kFile, 27, VEXA_COMPONENT, "statusCode"};
const zuerr::SourceLocation kReportWithText = {kFile, 32, VEXA_COMPONENT, "statusCode"};
const zuerr::SourceLocation kDeviceNotFound =
    ZUERR_SOURCE_LOCATION(kFile, 525, zumxl::kErrorDeviceEntryNotFound);

// Reports code about text: with a usage item naming the text, or without one when it is empty.
void report(zuerr::Status& status, int32_t code, const char* text) noexcept {
  // Once the status holds an error, later reports are dropped, so the first failure is the one
  // that stays. A zero code reports nothing.
  if (status.isError() || code == 0) return;
  const bool hasText = text && *text;
  // The usage item is added only when recordError has accepted the error.
  if (!zuerr::recordError(status, code, hasText ? kReportWithText : kReportWithoutText)) return;
  zuerr::OrderedDataWriter writer = zuerr::openOrderedData(zuerr::kTranslatorName, status);
  if (hasText) writer.addUsage("kUsageTypeChannelName", text);
}

// The report text: the instrument as written, "/" and text, or text alone.
void reportAbout(zuerr::Status& status, int32_t code, const char* instrument, size_t length,
                 const char* text) noexcept {
  // Composing the text uses a status of its own, so an allocation failure is kept apart from the
  // refusal it was meant to describe.
  zuerr::Status local;
  zuhtl::String composed;
  // With an instrument, the text reads like "Scope1/CH3". Without one, it is the channel text
  // alone.
  if (instrument) {
    composed.assign(instrument, length, local);
    composed.append("/", local);
  }
  composed.append(text, local);
  if (local.isError()) {
    status.merge(local);  // the allocation failure takes the place of the refusal
    return;
  }
  report(status, code, composed.c_str());
}

}  // namespace

FullyQualifiedChannelParser::FullyQualifiedChannelParser(const InstrumentTable* first,
                                                         const InstrumentTable* last,
                                                         zuerr::Status& status) noexcept {
  // Construction stops at the first error, leaving only the instruments added before it.
  for (const InstrumentTable* it = first; it != last && !status.isError(); ++it) {
    ChannelParser* parser = new (std::nothrow) ChannelParser(it->table);
    if (!parser) {
      zuhtl::err::recordMemoryFull(status);
      return;
    }
    // From here the SharedPtr holds the parser, so the early returns below do not lose it.
    zuhtl::SharedPtr<ChannelParser> heldParser(parser, status);
    // An instrument without a name is stored under the empty name.
    const char* text = it->name ? it->name : "";
    zuhtl::String* name = new (std::nothrow) zuhtl::String();
    if (!name) {
      zuhtl::err::recordMemoryFull(status);
      return;
    }
    zuhtl::SharedPtr<zuhtl::String> heldName(name, status);
    if (status.isError()) return;
    name->assign(text, std::strlen(text), status);
    name->reserve(zuhtl::String::kMinimumCapacity, status);
    // Each instrument keeps its name, its table and its parser together. Its position in
    // instruments_ is the instrument index used in result_ and seen_.
    instruments_.push_back(Instrument{heldName, it->table, heldParser}, status);
  }
}

FullyQualifiedChannelParser::~FullyQualifiedChannelParser() { freeSeenFlags(); }

void FullyQualifiedChannelParser::freeSeenFlags() noexcept {
  // The vector is cleared after freeing, so a later call never frees the same flags twice.
  for (uint8_t* flags : seen_) zuerr::freeMemory(flags);
  seen_.clear();
}

void FullyQualifiedChannelParser::parse(const char* list, bool allWhenEmpty,
                                        zuerr::Status& status) noexcept {
  if (status.isError()) return;
  result_.clear();
  // Both the results and the flags are reset at the start of every parse.
  freeSeenFlags();

  // An empty list with allWhenEmpty yields every position of every instrument in table order. With
  // tables of 2 and 3 channels this gives (0,0), (0,1), (1,0), (1,1), (1,2). Without allWhenEmpty
  // the result is simply empty. A blank-only list skips this and ends with an empty result.
  if (!list || *list == '\0') {
    if (!allWhenEmpty) return;
    for (size_t i = 0; i < instruments_.size(); ++i) {
      const int32_t count = instruments_[i].table ? instruments_[i].table->count() : 0;
      for (int32_t p = 0; p < count; ++p)
        if (!result_.push_back(Pair{i, static_cast<uint32_t>(p)}, status)) return;
    }
    return;
  }

  for (const Instrument& instrument : instruments_) {
    const int32_t count = instrument.table ? instrument.table->count() : 0;
    // One flag array per instrument, indexed like instruments_, with at least one byte so no
    // allocation is zero bytes.
    const size_t size = count > 0 ? static_cast<size_t>(count) : 1;
    uint8_t* flags = static_cast<uint8_t*>(zuerr::allocateMemory(size));
    if (!flags) {
      zuhtl::err::recordMemoryFull(status);
      return;
    }
    std::memset(flags, 0, size);
    if (!seen_.push_back(flags, status)) {
      // The array is not yet held by seen_, so it is freed here.
      zuerr::freeMemory(flags);
      return;
    }
  }

  zuhtl::String scratch;
  const char* cursor = skipWhiteSpace(list);
  while (*cursor != '\0') {
    // Each item runs from the cursor to the next list separator or the end and is passed as that
    // range.
    const char* end = skipToListSeparator(cursor);
    parseItem(cursor, end, scratch, status);
    if (status.isError()) return;
    // Steps past the separator, unless the item ended the list.
    cursor = skipWhiteSpace(*end == '\0' ? end : end + 1);
  }
}

void FullyQualifiedChannelParser::parseItem(const char* start, const char* end,
                                            zuhtl::String& scratch,
                                            zuerr::Status& status) noexcept {
  const size_t itemLength = static_cast<size_t>(end - start);
  // The slash is searched for only inside the item, so a slash in a later item is never taken for
  // this one.
  const char* slash = static_cast<const char*>(std::memchr(start, '/', itemLength));
  const char* channels = start;
  const char* named = nullptr;  // the instrument as written, when there is one
  size_t namedLength = 0;
  size_t index = 0;

  // The item text, for the refusals that concern the whole item.
  auto refuseItem = [&](int32_t code) {
    zuerr::Status local;
    scratch.assign(start, itemLength, local);
    if (local.isError()) {
      status.merge(local);
      return;
    }
    report(status, code, scratch.c_str());
  };

  if (slash) {
    const char* nameEnd = slash;
    while (nameEnd > start && isWhiteSpace(nameEnd[-1])) --nameEnd;
    if (nameEnd == start) return refuseItem(ivierrors::ERR_BAD_CHANNEL_NAME);
    named = start;
    namedLength = static_cast<size_t>(nameEnd - start);
    index = find(start, nameEnd);
    // An unknown instrument is reported as a missing device entry, naming the instrument as
    // written.
    if (index == instruments_.size()) {
      zuerr::Status local;
      scratch.assign(start, namedLength, local);
      if (local.isError()) {
        status.merge(local);
        return;
      }
      if (zuerr::recordError(status, zumxl::kErrorDeviceEntryNotFound, kDeviceNotFound))
        zuerr::openOrderedData(zuerr::kTranslatorName, status)
            .addUsage("kUsageTypeDevice", scratch.c_str());
      return;
    }
    channels = slash + 1;
  } else if (instruments_.size() != 1) {
    return refuseItem(ivierrors::ERR_UNKNOWN_CHANNEL_NAME);
  }

  // A channel part of blanks only names nothing and is refused like an empty one.
  if (skipWhiteSpace(channels) == end) return refuseItem(ivierrors::ERR_BAD_CHANNEL_NAME);

  // The channel part is copied so that the instrument's parser gets a NUL-terminated text.
  scratch.assign(channels, static_cast<size_t>(end - channels), status);
  if (status.isError()) return;
  Instrument& instrument = instruments_[index];
  zuerr::Status channelStatus;
  instrument.parser->parse(scratch.c_str(), channelStatus);
  // The parser's own code and error text are reported, prefixed with the instrument as written.
  if (channelStatus.isError())
    return reportAbout(status, channelStatus.code, named, namedLength,
                       instrument.parser->errorText());

  // The flags last across all items of one parse. "Scope/CH1, Scope/CH1" is refused here even
  // though each item alone is valid; a repeat within one item is already caught by ChannelParser.
  uint8_t* seen = seen_[index];
  const int32_t count = instrument.table->count();
  for (const uint32_t p : instrument.parser->positions()) {
    // A position at or beyond the table's count is refused in the same way as a repeat.
    if (static_cast<int32_t>(p) >= count || seen[p]) {
      return reportAbout(status, ivierrors::ERR_DUPLICATE_CHANNEL_STRING, named, namedLength,
                         instrument.table->nameAt(p));
    }
    seen[p] = 1;
    if (!result_.push_back(Pair{index, p}, status)) return;
  }
}

size_t FullyQualifiedChannelParser::find(const char* first, const char* last) const noexcept {
  for (size_t i = 0; i < instruments_.size(); ++i) {
    const zuhtl::String& name = *instruments_[i].name;
    // Compares the exact range, ignoring case, so the item needs no NUL. The first matching
    // instrument wins.
    if (utf8CaseInsensitiveCompare(name.c_str(), name.c_str() + name.size(), first, last) == 0)
      return i;
  }
  // instruments_.size() serves as the "not found" value.
  return instruments_.size();
}

bool FullyQualifiedChannelParser::lookUp(const char* instrument, size_t& index,
                                         zuerr::Status& status) const noexcept {
  // The caller must pass a non-null name, since strlen is called on it. Every caller below checks
  // for null first.
  index = find(instrument, instrument + std::strlen(instrument));
  if (index != instruments_.size()) return true;
  if (zuerr::recordError(status, zumxl::kErrorDeviceEntryNotFound, kDeviceNotFound))
    zuerr::openOrderedData(zuerr::kTranslatorName, status).addUsage("kUsageTypeDevice", instrument);
  return false;
}

void FullyQualifiedChannelParser::getDeviceNames(zuhtl::Vector<zuhtl::String>& names,
                                                 zuerr::Status& status) noexcept {
  if (status.isError()) return;
  names.clear();
  // At least one byte is allocated, so the allocation is never zero bytes.
  const size_t n = instruments_.size() ? instruments_.size() : 1;
  uint8_t* met = static_cast<uint8_t*>(zuerr::allocateMemory(n));
  if (!met) {
    zuhtl::err::recordMemoryFull(status);
    return;
  }
  std::memset(met, 0, n);
  // Each instrument is listed once, in the order its first channel appears in the result.
  for (const Pair& pair : result_) {
    if (met[pair.instrument]) continue;
    met[pair.instrument] = 1;
    zuhtl::String name(*instruments_[pair.instrument].name, status);
    if (!names.push_back(std::move(name), status)) break;
  }
  // The flags are freed on both the normal path and the break path.
  zuerr::freeMemory(met);
}

void FullyQualifiedChannelParser::getChannelNames(const char* instrument,
                                                  zuhtl::Vector<zuhtl::String>& names,
                                                  zuerr::Status& status) noexcept {
  // A null instrument returns without clearing names.
  if (status.isError() || !instrument) return;
  names.clear();
  size_t index = 0;
  if (!lookUp(instrument, index, status)) return;
  const iRepCapInfo* table = instruments_[index].table;
  // Channels are listed in written order, and only those of the named instrument.
  for (const Pair& pair : result_) {
    if (pair.instrument != index) continue;
    zuhtl::String name(table->nameAt(pair.position), status);
    if (!names.push_back(std::move(name), status)) return;
  }
}

void FullyQualifiedChannelParser::appendJoined(const zuhtl::Vector<zuhtl::String>& names,
                                               zuhtl::String& list,
                                               zuerr::Status& status) const noexcept {
  // Names are joined with a comma and no blank: "CH1" and "CH2" give "CH1,CH2".
  list.erase(0, list.size());
  for (const zuhtl::String& name : names) {
    if (!list.empty()) list.append(",", status);
    list.append(name.c_str(), name.c_str() + name.size(), status);
  }
}

void FullyQualifiedChannelParser::getChannelList(const char* instrument, zuhtl::String& list,
                                                 zuerr::Status& status) noexcept {
  if (status.isError() || !instrument) return;
  // The list is emptied even when the lookup then fails.
  list.erase(0, list.size());
  zuhtl::Vector<zuhtl::String> names;
  getChannelNames(instrument, names, status);
  if (!status.isError()) appendJoined(names, list, status);
}

void FullyQualifiedChannelParser::getFullyQualifiedNames(zuhtl::Vector<zuhtl::String>& names,
                                                         zuerr::Status& status) noexcept {
  if (status.isError()) return;
  names.clear();
  // Each pair becomes "instrument/channel", for example "Scope1/CH1", in written order.
  for (const Pair& pair : result_) {
    const Instrument& instrument = instruments_[pair.instrument];
    zuhtl::String name(*instrument.name, status);
    name.append("/", status);
    name.append(instrument.table->nameAt(pair.position), status);
    if (!names.push_back(std::move(name), status)) return;
  }
}

void FullyQualifiedChannelParser::getFullyQualifiedList(zuhtl::String& list,
                                                        zuerr::Status& status) noexcept {
  if (status.isError()) return;
  list.erase(0, list.size());
  zuhtl::Vector<zuhtl::String> names;
  getFullyQualifiedNames(names, status);
  if (!status.isError()) appendJoined(names, list, status);
}

void FullyQualifiedChannelParser::getChannelIndices(const char* instrument,
                                                    zuhtl::Vector<uint32_t>& positions,
                                                    zuerr::Status& status) noexcept {
  if (status.isError() || !instrument) return;
  positions.clear();
  size_t index = 0;
  if (!lookUp(instrument, index, status)) return;
  // Positions are collected in written order, and only those of the named instrument.
  for (const Pair& pair : result_)
    if (pair.instrument == index && !positions.push_back(pair.position, status)) return;
}

}  // namespace zuslid

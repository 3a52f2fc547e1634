// Parses the channel lists of a multi-instrument session, whose items name the instrument, "/"
// and a channel or range of that instrument's table ("DuvidA/0-3, DuvidB/TRIG"), into ordered
// (instrument, channel position) pairs, and answers the questions dispatch asks of the result.
// Every operation reports into the status and does nothing while it holds an error.
#pragma once

#include <cstdint>

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"
#include "foundation/zuhtl/Vector.h"

namespace zuslid {

class FullyQualifiedChannelParserInterface {
 public:
  virtual ~FullyQualifiedChannelParserInterface() = default;

  // Replaces the result. An absent or empty list names every channel of every instrument when
  // allWhenEmpty is set, and nothing otherwise.
  virtual void parse(const char* list, bool allWhenEmpty, zuerr::Status& status) noexcept = 0;
  // The instruments named, each once, in order of first appearance, as stored.
  virtual void getDeviceNames(zuhtl::Vector<zuhtl::String>& names,
                              zuerr::Status& status) noexcept = 0;
  // The next three do nothing at all for an absent instrument name; an unknown one sets
  // zumxl::kErrorDeviceEntryNotFound. Channel names are given in the table's form.
  virtual void getChannelNames(const char* instrument, zuhtl::Vector<zuhtl::String>& names,
                               zuerr::Status& status) noexcept = 0;
  virtual void getChannelList(const char* instrument, zuhtl::String& list,
                              zuerr::Status& status) noexcept = 0;
  virtual void getFullyQualifiedNames(zuhtl::Vector<zuhtl::String>& names,
                                      zuerr::Status& status) noexcept = 0;
  virtual void getFullyQualifiedList(zuhtl::String& list, zuerr::Status& status) noexcept = 0;
  virtual void getChannelIndices(const char* instrument, zuhtl::Vector<uint32_t>& positions,
                                 zuerr::Status& status) noexcept = 0;
};

}  // namespace zuslid

// The instrument-qualified parser with one instrument (first byte even) or two (odd): a success
// gives pairs within the instruments and their tables, none twice, and views that agree with
// them; a failure leaves a negative status; memory grows with the input and the table size only.
#include <cstdint>
#include <string>

#include "fuzzSupport.h"
#include "zuslid/FullyQualifiedChannelParser.h"
#include "zuslid/RepCapInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using channelfuzz::check;
  if (size == 0) return 0;
  static const std::string names = channelfuzz::instrumentNames();
  static zuerr::Status tableStatus;
  static const zuslid::RepCapInfo tableA(names.c_str(), tableStatus);
  static const zuslid::RepCapInfo tableB(names.c_str(), tableStatus);
  static const zuslid::FullyQualifiedChannelParser::InstrumentTable instruments[2] = {
      {"DuvidA", &tableA}, {"DuvidB", &tableB}};
  const size_t count = (data[0] & 1) ? 2 : 1;
  const bool allWhenEmpty = (data[0] & 2) != 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  zuerr::Status status;
  zuslid::FullyQualifiedChannelParser parser(instruments, instruments + count, status);
  check(status.code == 0);
  {
    auto meter = testsupport::AllocationHook::metering();
    parser.parse(text.c_str(), allWhenEmpty, status);
    check(meter.bytes() <= 8192 + 1024 * (text.size() + 1));
  }
  // Pairs are unique and within bounds, failure or not.
  bool seen[2][66] = {};
  for (const auto& pair : parser.result()) {
    check(pair.instrument < count && pair.position < 66);
    check(!seen[pair.instrument][pair.position]);
    seen[pair.instrument][pair.position] = true;
  }
  if (status.code != 0) {
    check(status.code < 0);
  } else {
    zuhtl::String list;
    parser.getFullyQualifiedList(list, status);
    zuhtl::Vector<zuhtl::String> devices;
    parser.getDeviceNames(devices, status);
    check(status.code == 0);
    size_t total = 0;
    for (const zuhtl::String& device : devices) {
      zuhtl::Vector<uint32_t> positions;
      parser.getChannelIndices(device.c_str(), positions, status);
      total += positions.size();
    }
    check(status.code == 0 && total == parser.result().size());
    // The fully qualified list parses back to the same pairs.
    zuslid::FullyQualifiedChannelParser again(instruments, instruments + count, status);
    again.parse(list.c_str(), false, status);
    check(status.code == 0 && again.result().size() == parser.result().size());
    for (size_t i = 0; i < again.result().size(); ++i)
      check(again.result()[i].instrument == parser.result()[i].instrument &&
            again.result()[i].position == parser.result()[i].position);
  }
  zuerr::Status next;
  parser.parse("DuvidA/2", true, next);
  check(next.code == 0 && parser.result().size() == 1);
  return 0;
}

// The one-instrument channel parser over the 66-name table: a success names positions within the
// table, none twice; a failure leaves a negative status; the parser is ready for the next list;
// memory grows with the input only.
#include <cstdint>
#include <string>

#include "fuzzSupport.h"
#include "zuslid/ChannelParser.h"
#include "zuslid/RepCapInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using channelfuzz::check;
  static const std::string names = channelfuzz::instrumentNames();
  static zuerr::Status tableStatus;
  static const zuslid::RepCapInfo table(names.c_str(), tableStatus);
  const std::string text(reinterpret_cast<const char*>(data), size);

  zuslid::ChannelParser parser(&table);
  zuerr::Status status;
  {
    auto meter = testsupport::AllocationHook::metering();
    parser.parse(text.c_str(), status);
    check(meter.bytes() <= 4096 + 1024 * (text.size() + 1));
  }
  if (status.code == 0) {
    bool seen[66] = {};
    for (const uint32_t p : parser.positions()) {
      check(p < 66 && !seen[p]);
      seen[p] = true;
    }
    check(*parser.errorText() == '\0');
  } else {
    check(status.code < 0);
  }
  zuerr::Status next;
  parser.parse("1-0", next);
  check(next.code == 0 && parser.positions().size() == 2);
  return 0;
}

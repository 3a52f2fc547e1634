// The Device and Terminal selectors and the terminal-value check on any text, over two children
// (DuvidA, DuvidB): a success names only those children, spelled as stored, with channel list "";
// a failure is a status exception with one of the selector's own codes and no partial answer;
// the Terminal selector and the terminal-value check accept exactly the same texts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cxp/dispatch/DeviceDispatchTargetSelector.h"
#include "cxp/dispatch/TerminalDispatchTargetSelector.h"
#include "cxp/resolver/FullyQualifiedChannelResolver.h"
#include "cxp/utilities/channelListUtilities.h"
#include "cxp/utilities/resourceValidations.h"
#include "foundation/Exception.h"
#include "source/vexaCXP/startup/StartupObjects.h"
#include "zuslid/RepCapInfo.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

std::string instrumentNames() {
  std::string list;
  for (int i = 0; i < 64; ++i) list += std::to_string(i) + ",";
  return list + "VAL_EXTERNAL,TRIG";
}

struct Session {
  zuerr::Status status;
  std::string names = instrumentNames();
  zuslid::RepCapInfo tableA{names.c_str(), status};
  zuslid::RepCapInfo tableB{names.c_str(), status};
  zuslid::FullyQualifiedChannelParser::InstrumentTable instruments[2] = {{"DuvidA", &tableA},
                                                                         {"DuvidB", &tableB}};
  cxp::FullyQualifiedChannelResolver resolver{instruments, instruments + 2};
  std::vector<cxp::ChildSessionInfo> children = {{1, "DuvidA", "", ""}, {2, "DuvidB", "", ""}};
  cxp::DeviceDispatchTargetSelector<cxp::ChildIterator, false> device{resolver};
  cxp::TerminalDispatchTargetSelector<cxp::ChildIterator, const char* const*> terminal{
      vexacxp::startup::specialTerminalValuesBegin(), vexacxp::startup::specialTerminalValuesEnd()};
};

void checkTargets(const std::vector<cxp::DispatchTarget>& targets) {
  for (const cxp::DispatchTarget& t : targets) {
    check(t.vi == 1 || t.vi == 2);
    check(t.deviceName == (t.vi == 1 ? "DuvidA" : "DuvidB"));
    check(t.channelList.empty());
  }
}

// The code of the status exception that f throws, or 0 after checking its answer.
template <class F>
int32_t outcome(F&& f) {
  try {
    checkTargets(f());
  } catch (const zuerr::ExceptionBase& e) {
    check(e.status.code < 0);
    return e.status.code;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Session session;
  // The selectors receive NUL-terminated text; a NUL inside ends the text as it would in C.
  std::string text(reinterpret_cast<const char*>(data), size);
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  const auto first = session.children.cbegin();
  const auto last = session.children.cend();

  std::vector<cxp::DispatchTarget> devices;
  const int32_t deviceCode =
      outcome([&] { return devices = session.device.select(first, last, text); });
  check(deviceCode == 0 || deviceCode == static_cast<int32_t>(0xBFFA8BFCu) ||
        deviceCode == static_cast<int32_t>(0xBFFA917Fu));
  if (deviceCode == 0 && !text.empty()) {
    const std::vector<std::string> items = cxp::splitCommaSeparatedList(text.c_str());
    // One target per item, except white space alone, which names both instruments.
    check(devices.size() == items.size() || (items.size() == 1 && devices.size() == 2));
  }

  const int32_t terminalCode = outcome([&] { return session.terminal.select(first, last, text); });
  check(terminalCode == 0 || terminalCode == static_cast<int32_t>(0xBFFA8BF6u));
  const int32_t checkCode = outcome([&] {
    cxp::throwIfAmbiguousTerminals(text.c_str(), vexacxp::startup::specialTerminalValuesBegin(),
                                   vexacxp::startup::specialTerminalValuesEnd());
    return std::vector<cxp::DispatchTarget>();
  });
  check(checkCode == terminalCode);
  return 0;
}

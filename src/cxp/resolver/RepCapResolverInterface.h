// The session's view of its instrument-qualified channel lists: parse a caller's list once, then
// ask which instruments it names and which of their channels. Failures are thrown as
// zuerr::Exception.
#pragma once

#include <string>
#include <vector>

namespace cxp {

class RepCapResolverInterface {
 public:
  virtual ~RepCapResolverInterface() = default;
  // An absent list counts as "": every channel of every instrument.
  virtual void parse(const char* list) = 0;
  virtual std::vector<std::string> getDeviceNames() = 0;
  // The instrument's own channel list ("" when the list names none of its channels).
  virtual std::string getChildChannelList(const std::string& instrument) = 0;
  virtual std::vector<std::string> getChildChannelNames(const std::string& instrument) = 0;
  virtual std::vector<std::string> getFullyQualifiedChannelNames() = 0;
  virtual std::string getFullyQualifiedChannelList() = 0;
  // Byte-exact comparison with the names getDeviceNames gives.
  virtual bool containsDevice(const std::string& instrument) = 0;
  // Whether children receive the caller's list unchanged instead of their own.
  virtual bool passesChannelListUnchanged() const = 0;
};

}  // namespace cxp

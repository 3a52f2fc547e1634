// The driver's own DriverSetup keys, read from every section of a DriverSetup value; the sections
// must agree on each key. Failures are thrown as zuerr::Exception.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexa {

// Every getter is const and returns an optional, so a key that was never given can be told apart
// from one that was; parseOptionString and setDriverSetup are the only members that take input
// text.
class DuvidDriverSetupParserInterface {
 public:
  virtual ~DuvidDriverSetupParserInterface() = default;

  // Takes a whole option string, whereas setDriverSetup receives a DriverSetup value, and it
  // reports the Language entry through out-parameters.
  virtual bool parseOptionString(const char* optionString, std::uint32_t* language,
                                 std::string* optionStringOut) = 0;
  virtual void setDriverSetup(const std::string& driverSetup) = 0;
  virtual std::optional<std::string> getModel() const = 0;
  virtual std::optional<std::string> getBoardType() const = 0;
  virtual std::optional<bool> getDebugSession() const = 0;
  virtual std::optional<bool> getSlaveServer() const = 0;
  virtual std::optional<std::int32_t> getAutoCloseBehavior() const = 0;
  virtual std::optional<std::int32_t> getPriority() const = 0;
  virtual std::optional<std::uint32_t> getToken0() const = 0;
  virtual std::optional<std::uint32_t> getToken1() const = 0;
  virtual std::optional<std::uint32_t> getToken2() const = 0;
  virtual std::optional<std::uint32_t> getToken3() const = 0;
  virtual std::optional<std::uint32_t> getParentSession() const = 0;
  virtual std::optional<std::string> getParentResource() const = 0;
  virtual std::optional<std::string> getResourceName() const = 0;
  virtual std::optional<std::string> getLanguage() const = 0;
  // The only member that returns each section's value instead of one value the sections agree on.
  virtual std::vector<std::string> getResourceNames() const = 0;
};

}  // namespace vexa

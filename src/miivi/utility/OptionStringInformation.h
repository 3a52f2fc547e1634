// What the IVI engine makes of a resource name and an option string, learnt once before an open
// path chooses its device plug-in: the resolved name and options, whether the name was a logical
// name, whether the session would simulate, and the DriverSetup value.
#pragma once

#include <string>

#include "miivi/iviwrapper/IviWrapperFactory.h"

namespace miivi {

class OptionStringInformationInterface {
 public:
  virtual ~OptionStringInformationInterface() = default;
  virtual const std::string& getResourceName() const = 0;
  virtual const std::string& getOptionString() const = 0;
  virtual bool isLogicalName() const = 0;
  virtual bool isSimulated() const = 0;
  virtual std::string getDriverSetup() const = 0;
};

class OptionStringInformation : public OptionStringInformationInterface {
 public:
  // Resolves the name, opens a temporary engine session with prefix and the resolved options,
  // reads its simulation flag and DriverSetup, and disposes of it again on every path out.
  // Engine failures raise the engine's code; a name that cannot be converted to UTF-8 raises the
  // conversion status; a failed re-extraction of a long DriverSetup raises the parser's status.
  OptionStringInformation(const char* resourceName, const char* optionString,
                          IviWrapperFactoryInterface& factory, const char* prefix);

  const std::string& getResourceName() const override { return resourceName; }
  const std::string& getOptionString() const override { return optionString; }
  bool isLogicalName() const override { return logicalName; }
  bool isSimulated() const override { return simulated; }
  std::string getDriverSetup() const override { return driverSetup; }

 private:
  std::string resourceName;  // UTF-8
  std::string optionString;  // as resolved, not converted
  bool logicalName = false;
  bool simulated = false;
  std::string driverSetup;
};

// The engine's resolution of a resource name (Ivi_GetInfoFromResourceName). For a logical name the
// engine's name (converted to UTF-8) and options; otherwise the given name (converted) and options.
// A conversion failure raises its status at zusstutf8/mbsToUtf8 line 77.
void resolveResourceName(const char* resourceName, const char* optionString,
                         IviWrapperInterface& wrapper, std::string& resolvedName,
                         std::string& resolvedOptions, bool& isLogicalName);

}  // namespace miivi

// The DriverSetup value inside a whole IVI option string (for example
// «Simulate=1,DriverSetup=Model:3410;BoardType:PXIe»). Failures are thrown as zuerr::Exception.
#pragma once

#include <string>

namespace hedera {
namespace driverSetup {

// The whole (trimmed) option string when it holds no "="; otherwise the text after the first "="
// that follows the first "DriverSetup" (any case) up to the next ","; the empty string when the
// keyword or its "=" is missing.
std::string getDriverSetup(const std::string& optionString);

// The option string with its DriverSetup value replaced by newValue (added when absent).
std::string replaceDriverSetup(const std::string& optionString, const std::string& newValue);

// The option string whose DriverSetup holds tag:value last in every section, normalised.
std::string setTag(const std::string& optionString, const std::string& tag,
                   const std::string& value);

}  // namespace driverSetup
}  // namespace hedera

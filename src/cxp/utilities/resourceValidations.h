// Checks of the resource list of a multi-instrument session, the option string of its child
// sessions, and the check of a terminal value given to such a session. Each check returns or
// throws zuerr::Exception; the raised statuses carry the component "vexacxp", the translator
// stamp "mxlator_vexa" and usage items that name the offending text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "miSysAPIAccessor/sysAPIPropertyBagRetriever/SysAPIPropertyBagRetriever.h"
#include "zuslid/deviceFinder/DeviceInformationRetrieverInterface.h"

namespace cxp {

// Any byte of 0x80 or above (up to the NUL): zumxl::kErrorInvalidCharInString, no usage item.
// text must not be null.
void throwIfStringContainsInvalidCharacters(const char* text);

// Looks the instruments up in order; a failed lookup is thrown unchanged. As soon as simulated
// and real instruments have both been seen: zumxl::kErrorCannotMixSimulatedAndRealDevices with
// kUsageTypeInvalidIdentifier = resourceText; later instruments are not looked up.
void throwIfMixedSimulatedAndRealDevices(const std::string& resourceText,
                                         const std::vector<std::string>& instruments,
                                         zuslid::DeviceInformationRetrieverInterface& retriever);

// The first instrument whose chassis number differs from the first instrument's:
// cxp::errors::kErrorInstrumentsAreNotInTheSameChassis with kUsageTypeDevice = the first
// instrument, kUsageTypeDevice = the differing one. Lookup failures pass through.
void throwIfInstrumentsAreNotInTheSameChassis(
    const std::vector<std::string>& instruments,
    misysapiaccessor::SysAPIPropertyBagRetrieverInterface& retriever);

// An instrument named twice, ignoring case as the system configuration does:
// 0xBFFF0011 (the driver library's invalid resource name) with kUsageTypeInvalidIdentifier = the
// second naming as written. Two children of one instrument would split every call between them.
void throwIfInstrumentIsRepeated(const std::vector<std::string>& instruments);

// Two names of one configured device (its name and an alias, or two aliases): the same refusal,
// naming the later one as written. A device is its location, product code, serial number and
// simulation flag; a failed lookup is thrown unchanged.
void throwIfDeviceIsRepeated(const std::vector<std::string>& instruments,
                             zuslid::DeviceInformationRetrieverInterface& retriever);

// Every instrument's product code, in list order; a failed lookup is thrown unchanged.
std::vector<std::uint32_t> getProductCodes(const std::vector<std::string>& instruments,
                                           zuslid::DeviceInformationRetrieverInterface& retriever);

// Product codes that are not all equal: cxp::errors::kErrorHeterogeneousDevicesNotSupported.
void throwIfDevicesAreHeterogeneous(const std::vector<std::string>& instruments,
                                    zuslid::DeviceInformationRetrieverInterface& retriever);

// optionText with the DriverSetup tags ParentSession:<parentSession> and
// ParentResource:<parentResource with every ',' replaced by '|'> in every section. The errors of
// the DriverSetup tag writer pass through.
std::string buildChildSessionOptionString(const std::string& optionText,
                                          const std::string& parentResource,
                                          std::uint32_t parentSession);

// A terminal value must name its instrument: "" and the special values (ignoring case) pass;
// otherwise every comma-separated item, trimmed, must be "/" instrument "/" terminal. The first
// item that is not: cxp::errors::kErrorNoInstrumentSpecifiedInTerminalName with
// kUsageTypeString = value. A null value counts as "".
void throwIfAmbiguousTerminals(const char* value, const char* const* specialFirst,
                               const char* const* specialLast);

}  // namespace cxp

/*
 * Writes the ParentSession and ParentResource DriverSetup tags into a child session's option
 * string. The parent session handle is written in decimal, and the parent resource is written with
 * its commas turned into '|'.
 */
#include <algorithm>
#include <cstdio>

#include "cxp/utilities/resourceValidations.h"
#include "hedera/driverSetup/optionStringUtilities.h"

namespace cxp {

std::string buildChildSessionOptionString(const std::string& optionText,
                                          const std::string& parentResource,
                                          std::uint32_t parentSession) {
  // A ',' would end the DriverSetup value inside the option string.
  std::string resource = parentResource;
  std::replace(resource.begin(), resource.end(), ',', '|');
  char handle[16];
  // A 32-bit value printed with %u needs at most 10 digits and a NUL, so 16 bytes always hold it.
  std::snprintf(handle, sizeof handle, "%u", parentSession);
  const std::string withSession = hedera::driverSetup::setTag(optionText, "ParentSession", handle);
  // ParentResource is set on the text that already holds ParentSession, so the result carries both
  // tags.
  return hedera::driverSetup::setTag(withSession, "ParentResource", resource);
}

}  // namespace cxp

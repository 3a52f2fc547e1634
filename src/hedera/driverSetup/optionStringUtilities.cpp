/*
 * Reads, replaces and edits the DriverSetup value inside an option string. getDriverSetup
 * delegates to the zuslid parser and raises on a negative status code. replaceDriverSetup splices
 * text around a case-insensitive scan for the keyword. setTag parses the current value with the
 * utilities functions, adds the tag and splices the rebuilt text back.
 */
#include "hedera/driverSetup/optionStringUtilities.h"

#include <locale>

#include "foundation/StatusCodes.h"
#include "foundation/flavour.h"
#include "hedera/driverSetup/utilities.h"
#include "zuslid/DriverSetupParser.h"
#include "zuslid/utilities/failure.h"

namespace hedera {
namespace driverSetup {
namespace {

using zuslid::failure::Item;

const zuerr::SourceLocation kEmptyNewValue = ZUERR_SOURCE_LOCATION(
    "hedera/driverSetup/optionStringUtilities", __LINE__, ivierrors::ERR_MISSING_OPTION_VALUE);
const zuerr::SourceLocation kNoEqualAfterKeyword = ZUERR_SOURCE_LOCATION(
    "hedera/driverSetup/optionStringUtilities", __LINE__, ivierrors::ERR_MISSING_OPTION_VALUE);

const char kKeyword[] = "DriverSetup";
// 11, the keyword without its terminating NUL.
const std::string::size_type kKeywordLength = sizeof(kKeyword) - 1;

// First occurrence of "DriverSetup", each byte upper-cased through the global locale; the
// occurrence need not start a keyword.
std::string::size_type findKeyword(const std::string& text) {
  const std::locale locale;
  if (text.size() < kKeywordLength) return std::string::npos;
  for (std::string::size_type start = 0; start + kKeywordLength <= text.size(); ++start) {
    std::string::size_type i = 0;
    while (i < kKeywordLength &&
           std::toupper(text[start + i], locale) == std::toupper(kKeyword[i], locale))
      ++i;
    if (i == kKeywordLength) return start;
  }
  return std::string::npos;
}

}  // namespace

std::string getDriverSetup(const std::string& optionString) {
  zuerr::Status status;
  zuslid::DriverSetupParser parser;
  zuslid::String setup;
  parser.getDriverSetup(optionString.c_str(), setup, status);
  if (status.code < 0) zuslid::failure::raise(status);
  return std::string(setup.data(), setup.length());
}

std::string replaceDriverSetup(const std::string& optionString, const std::string& newValue) {
  if (newValue.empty()) zuslid::failure::raise(ivierrors::ERR_MISSING_OPTION_VALUE, kEmptyNewValue);
  // Without any '=', the whole string is taken as the old value and dropped. Example: "Model:3410"
  // with "X" gives "DriverSetup=X".
  if (optionString.find('=') == std::string::npos) return std::string(kKeyword) + "=" + newValue;

  const std::string::size_type keyword = findKeyword(optionString);
  if (keyword == std::string::npos) {
    std::string result = optionString;
    // Example: "Simulate=1" with "X" gives "Simulate=1,DriverSetup=X"; an empty option string gets
    // no comma.
    if (!result.empty()) result += ',';
    return result + kKeyword + "=" + newValue;
  }
  const std::string::size_type equal = optionString.find('=', keyword);
  if (equal == std::string::npos)
    zuslid::failure::raise(ivierrors::ERR_MISSING_OPTION_VALUE, kNoEqualAfterKeyword,
                           Item::elaboration, optionString.c_str());
  // Keeps everything through the '=' and everything from the next ',' on. Example:
  // "DriverSetup=a,Simulate=1" with "b" gives "DriverSetup=b,Simulate=1".
  const std::string::size_type comma = optionString.find(',', equal + 1);
  std::string result = optionString.substr(0, equal + 1);
  result += newValue;
  if (comma != std::string::npos) result.append(optionString, comma, std::string::npos);
  return result;
}

std::string setTag(const std::string& optionString, const std::string& tag,
                   const std::string& value) {
  // addTag raises when a section already holds tag, so setTag never overwrites an existing value.
  const SectionList sections = addTag(parse(getDriverSetup(optionString)), Entry(tag, value));
  return replaceDriverSetup(optionString, toString(sections));
}

}  // namespace driverSetup
}  // namespace hedera

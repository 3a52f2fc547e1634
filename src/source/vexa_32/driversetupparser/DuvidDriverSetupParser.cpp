/*
 * Implements the DriverSetup key reader. setDriverSetup parses a DriverSetup text into sections_,
 * and every getter then goes through text(), which takes the key's unique value across those
 * sections and reports an empty value as absent. The typed getters convert that text with a zuslid
 * value function through convertValue and throw any failed conversion. getAutoCloseBehavior
 * instead matches the text against three names without regard to case. parseOptionString works on
 * its own: it reads only the Language entry of the option string it is given and never touches
 * sections_.
 */
#include "source/vexa_32/driversetupparser/DuvidDriverSetupParser.h"

#include "foundation/StatusCodes.h"
#include "foundation/flavour.h"
#include "hedera/driverSetup/optionStringUtilities.h"
#include "zumxl/languageFromName.h"
#include "zuslid/utilities/failure.h"
#include "zuslid/utilities/parserStringUtils.h"
#include "zusstutf8/utf8CaseInsensitiveCompare.h"

namespace vexa {
namespace {

// The failure location for an AutoCloseBehavior text that matches none of the three accepted
// names; it carries ERR_BAD_OPTION_VALUE.
const zuerr::SourceLocation kBadAutoCloseBehavior =
    ZUERR_SOURCE_LOCATION("source/vexa_32/driversetupparser/DuvidDriverSetupParser", __LINE__,
                          ivierrors::ERR_BAD_OPTION_VALUE);

// Converts a key's value with a zuslid value function; its failure is thrown unchanged.
template <typename T>
T convertValue(const std::string& value, T (*convert)(const zuslid::String&, zuerr::Status&)) {
  zuerr::Status status;
  zuslid::String copy;
  // The zuslid function takes a zuslid::String, so the value is copied in with its explicit
  // length, and status is shared by the copy and the conversion.
  copy.assign(value.data(), value.size(), status);
  const T result = convert(copy, status);
  // Only a negative code raises; a positive code from assign or convert is dropped, and the
  // converted value is returned.
  if (status.code < 0) zuslid::failure::raise(status);
  return result;
}

}  // namespace

bool DuvidDriverSetupParser::parseOptionString(const char* optionString, std::uint32_t* language,
                                               std::string* optionStringOut) {
  // A null option string is read as empty, so optionStringOut receives "" and no Language entry
  // can be found, which gives false.
  const std::string options = optionString == nullptr ? std::string() : std::string(optionString);
  if (optionStringOut != nullptr) *optionStringOut = options;
  const hedera::driverSetup::SectionList sections =
      hedera::driverSetup::parse(hedera::driverSetup::getDriverSetup(options));
  const std::string name = hedera::driverSetup::getUniqueValue(sections, "Language");
  // An empty value counts as no entry, so *language keeps whatever the caller put there.
  if (name.empty()) return false;
  *language = zumxl::languageFromName(name.c_str(), 0);
  return true;
}

void DuvidDriverSetupParser::setDriverSetup(const std::string& driverSetup) {
  // If parse throws, the assignment never runs and sections_ keeps its earlier content.
  sections_ = hedera::driverSetup::parse(driverSetup);
}

std::optional<std::string> DuvidDriverSetupParser::text(const char* key) const {
  std::string value = hedera::driverSetup::getUniqueValue(sections_, key);
  // This is the single place where emptiness becomes nullopt, so every getter built on text()
  // never returns an empty string.
  if (value.empty()) return std::nullopt;
  return value;
}

std::optional<bool> DuvidDriverSetupParser::boolean(const char* key) const {
  const std::optional<std::string> value = text(key);
  if (!value) return std::nullopt;
  // An absent key returns nullopt before any conversion; a present value that toBool rejects is
  // raised by convertValue instead of yielding a default.
  return convertValue(*value, zuslid::toBool);
}

std::optional<std::int32_t> DuvidDriverSetupParser::int32(const char* key) const {
  const std::optional<std::string> value = text(key);
  if (!value) return std::nullopt;
  return convertValue(*value, zuslid::toInt32);
}

std::optional<std::uint32_t> DuvidDriverSetupParser::uint32(const char* key) const {
  const std::optional<std::string> value = text(key);
  if (!value) return std::nullopt;
  return convertValue(*value, zuslid::toUInt32);
}

std::optional<std::string> DuvidDriverSetupParser::getModel() const { return text("Model"); }
std::optional<std::string> DuvidDriverSetupParser::getBoardType() const {
  return text("BoardType");
}
std::optional<bool> DuvidDriverSetupParser::getDebugSession() const {
  return boolean("DebugSession");
}
std::optional<bool> DuvidDriverSetupParser::getSlaveServer() const {
  return boolean("SlaveServer");
}

std::optional<std::int32_t> DuvidDriverSetupParser::getAutoCloseBehavior() const {
  static const char* const kNames[] = {"Never", "SameProcess", "AnyProcess"};
  const std::optional<std::string> value = text("AutoCloseBehavior");
  if (!value) return std::nullopt;
  const char* first = value->data();
  const char* last = first + value->size();
  // The loop index is the returned value, and it lines up with the kAutoCloseBehavior constants,
  // so "sameprocess" in any letter case returns 1.
  for (std::int32_t i = 0; i < 3; ++i) {
    const std::string name(kNames[i]);
    if (utf8CaseInsensitiveCompare(first, last, name.data(), name.data() + name.size()) == 0)
      return i;
  }
  // No name matched, so the failure lists the three accepted names as its possible values.
  zuslid::failure::raise(ivierrors::ERR_BAD_OPTION_VALUE, kBadAutoCloseBehavior,
                         zuslid::failure::Item::usage, "kUsageTypePossibleValues",
                         "Never, SameProcess, AnyProcess");
}

std::optional<std::int32_t> DuvidDriverSetupParser::getPriority() const {
  return int32("Priority");
}
// The four token getters differ only in the key they read, and each converts with toUInt32.
std::optional<std::uint32_t> DuvidDriverSetupParser::getToken0() const { return uint32("Token0"); }
std::optional<std::uint32_t> DuvidDriverSetupParser::getToken1() const { return uint32("Token1"); }
std::optional<std::uint32_t> DuvidDriverSetupParser::getToken2() const { return uint32("Token2"); }
std::optional<std::uint32_t> DuvidDriverSetupParser::getToken3() const { return uint32("Token3"); }
std::optional<std::uint32_t> DuvidDriverSetupParser::getParentSession() const {
  return uint32("ParentSession");
}
std::optional<std::string> DuvidDriverSetupParser::getParentResource() const {
  return text("ParentResource");
}
std::optional<std::string> DuvidDriverSetupParser::getResourceName() const {
  // Reads the same shared tag as getResourceNames, so both see the same key.
  return text(hedera::driverSetup::kResourceNameTag);
}
std::optional<std::string> DuvidDriverSetupParser::getLanguage() const { return text("Language"); }

std::vector<std::string> DuvidDriverSetupParser::getResourceNames() const {
  // Unlike text(), this keeps empty values, so the result has one entry per section in section
  // order.
  return hedera::driverSetup::getAllValues(sections_, hedera::driverSetup::kResourceNameTag);
}

}  // namespace vexa

/*
 * Adapts the instrument-qualified parser to the resolver interface. Each query hands the parser a
 * ThrowingStatus that ends in an inner block, so a failure is raised before any zuhtl result is
 * converted to standard strings. The queries take no list, so they answer for the parser's current
 * state, which parse sets.
 */
#include "cxp/resolver/FullyQualifiedChannelResolver.h"

#include <cstring>

#include "foundation/Exception.h"

namespace cxp {
namespace {

// Copies each name with its explicit size, so embedded NUL bytes are kept; the order is preserved.
std::vector<std::string> toStrings(const zuhtl::Vector<zuhtl::String>& names) {
  std::vector<std::string> result;
  result.reserve(names.size());
  for (const zuhtl::String& name : names) result.emplace_back(name.c_str(), name.size());
  return result;
}

}  // namespace

// constructionStatus_ is declared before parser_, so it is constructed before the parser writes
// its result into it.
FullyQualifiedChannelResolver::FullyQualifiedChannelResolver(
    const zuslid::FullyQualifiedChannelParser::InstrumentTable* first,
    const zuslid::FullyQualifiedChannelParser::InstrumentTable* last)
    : parser_(first, last, constructionStatus_) {
  if (constructionStatus_.isError()) {
    // failure takes over the error and throws it when it goes out of scope at the end of this
    // block.
    zuerr::ThrowingStatus failure;
    failure.mergeMove(constructionStatus_);
  }
}

void FullyQualifiedChannelResolver::parse(const char* list) {
  const char* text = list ? list : "";
  const size_t length = std::strlen(text);
  if (remembered_ && rememberedList_.size() == length &&
      std::memcmp(rememberedList_.data(), text, length) == 0)
    return;
  // Forgotten before parsing, so a parse that throws leaves nothing remembered.
  remembered_ = false;
  zuerr::ThrowingStatus status;
  parser_.parse(text, true, status);
  if (status.isError()) return;  // thrown (or dropped) as status leaves this scope
  rememberedList_.assign(text, length);
  remembered_ = true;
}

std::vector<std::string> FullyQualifiedChannelResolver::getDeviceNames() {
  zuhtl::Vector<zuhtl::String> names;
  {
    zuerr::ThrowingStatus status;
    parser_.getDeviceNames(names, status);
  }
  return toStrings(names);
}

std::string FullyQualifiedChannelResolver::getChildChannelList(const std::string& instrument) {
  zuhtl::String list;
  {
    zuerr::ThrowingStatus status;
    parser_.getChannelList(instrument.c_str(), list, status);
  }
  return std::string(list.c_str(), list.size());
}

std::vector<std::string> FullyQualifiedChannelResolver::getChildChannelNames(
    const std::string& instrument) {
  zuhtl::Vector<zuhtl::String> names;
  {
    zuerr::ThrowingStatus status;
    parser_.getChannelNames(instrument.c_str(), names, status);
  }
  return toStrings(names);
}

std::vector<std::string> FullyQualifiedChannelResolver::getFullyQualifiedChannelNames() {
  zuhtl::Vector<zuhtl::String> names;
  {
    zuerr::ThrowingStatus status;
    parser_.getFullyQualifiedNames(names, status);
  }
  return toStrings(names);
}

std::string FullyQualifiedChannelResolver::getFullyQualifiedChannelList() {
  zuhtl::String list;
  {
    zuerr::ThrowingStatus status;
    parser_.getFullyQualifiedList(list, status);
  }
  return std::string(list.c_str(), list.size());
}

bool FullyQualifiedChannelResolver::containsDevice(const std::string& instrument) {
  // Each call asks the parser for the device names again.
  for (const std::string& name : getDeviceNames())
    if (std::strcmp(name.c_str(), instrument.c_str()) == 0) return true;
  return false;
}

}  // namespace cxp

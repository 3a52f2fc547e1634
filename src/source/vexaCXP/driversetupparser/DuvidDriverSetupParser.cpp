/*
 * Parses DriverSetup text into optional key values. The constructor trims the text, registers
 * every key, parses, and then reads each key once into the members that the getters return. Each
 * step runs under its own throwing status, so a failure ends construction at that step.
 */
#include "source/vexaCXP/driversetupparser/DuvidDriverSetupParser.h"

#include <locale>
#include <string>

#include "foundation/Exception.h"
#include "source/vexaCXP/driversetupparser/keywords.h"

namespace vexaPlugins {
namespace {

// Strips leading and trailing whitespace as the default locale classifies it. For example, "
// Model:A \n" becomes "Model:A", and text that is all blank becomes empty.
std::string trimmed(const char* text) {
  const std::locale locale;
  std::string copy(text);
  std::size_t first = 0;
  while (first < copy.size() && std::isspace(copy[first], locale)) ++first;
  std::size_t last = copy.size();
  while (last > first && std::isspace(copy[last - 1], locale)) --last;
  return copy.substr(first, last - first);
}

std::optional<std::string> readText(zuslid::DriverSetupParserInterface& parser, const char* key) {
  bool found = false;
  std::int32_t needed = 0;
  {
    zuerr::ThrowingStatus status;
    // This first call passes no buffer and only reports the size needed. A missing key or a size
    // of zero or less gives an empty value.
    needed = parser.getString(key, nullptr, 0, &found, status);
  }
  if (!found || needed <= 0) return std::nullopt;
  std::string value(static_cast<std::size_t>(needed), '\0');
  {
    zuerr::ThrowingStatus status;
    const std::int32_t length = parser.getString(key, &value[0], needed, &found, status);
    // The reported length is kept only when it is below the buffer size, otherwise the string is
    // emptied. For example, needed 6 and length 5 keep 5 characters.
    value.resize(length >= 0 && length < needed ? static_cast<std::size_t>(length) : 0);
  }
  return value;
}

template <class T, class Read>
std::optional<T> readValue(Read read) {
  T value{};
  bool found = false;
  {
    zuerr::ThrowingStatus status;
    read(&value, &found, status);
  }
  if (!found) return std::nullopt;
  return value;
}

}  // namespace

DuvidDriverSetupParser::DuvidDriverSetupParser(const char* setupText,
                                               zuslid::DriverSetupParserInterface& parser) {
  // Null text leaves every member empty, tokens_ included, so every getToken answers empty.
  if (!setupText) return;
  const std::string setup = trimmed(setupText);
  {
    zuerr::ThrowingStatus status;
    zuslid::addDeviceKeywords(parser, status);
  }
  {
    zuerr::ThrowingStatus status;
    zuslid::addSessionKeywords(parser, status);
  }
  {
    zuerr::ThrowingStatus status;
    parser.parse(setup.c_str(), false, status);
  }
  model_ = readText(parser, "Model");
  boardType_ = readText(parser, "BoardType");
  debugSession_ = readValue<bool>(
      [&](bool* v, bool* f, zuerr::Status& s) { parser.getBool("DebugSession", v, f, s); });
  autoCloseBehavior_ = readValue<std::int32_t>([&](std::int32_t* v, bool* f, zuerr::Status& s) {
    parser.getAutoCloseBehavior("AutoCloseBehavior", v, f, s);
  });
  priority_ = readValue<std::int32_t>(
      [&](std::int32_t* v, bool* f, zuerr::Status& s) { parser.getInt32("Priority", v, f, s); });
  // This always stores four entries, Token0 to Token3, one per key even when the key is absent.
  for (int i = 0; i < 4; ++i) {
    const std::string key = "Token" + std::to_string(i);
    tokens_.push_back(readValue<std::uint32_t>([&](std::uint32_t* v, bool* f, zuerr::Status& s) {
      parser.getUInt32(key.c_str(), v, f, s);
    }));
  }
}

}  // namespace vexaPlugins

// Reading the parts of a status payload that the DriverSetup tests check.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/Exception.h"
#include "foundation/Status.h"

namespace testpayload {

// A thrown or recorded failure: its code and payload text.
struct Failure {
  std::int32_t code = 0;
  std::string payload;
};

inline Failure of(const zuerr::Status& status) {
  return Failure{status.code, status.json == nullptr ? std::string() : std::string(status.json)};
}

// The failure that f throws as a status exception; a test failure when it throws none.
template <typename F>
Failure thrownBy(F&& f) {
  try {
    f();
  } catch (const zuerr::ExceptionBase& e) {
    return of(e.status);
  }
  ADD_FAILURE() << "no status exception was thrown";
  return Failure{};
}

// The raw text of a top-level string or number member, or "<absent>".
inline std::string member(const std::string& payload, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const std::string::size_type at = payload.find(key);
  if (at == std::string::npos) return "<absent>";
  std::string::size_type start = at + key.size();
  if (payload[start] == '"') {
    ++start;
    return payload.substr(start, payload.find('"', start) - start);
  }
  return payload.substr(start, payload.find_first_of(",}", start) - start);
}

// The "ordered_data" array of the payload, e.g. [{"type":"elaboration","usage":"k"}], or
// "<absent>". The translator information is the payload's last member, so the array ends two bytes
// early.
inline std::string orderedData(const std::string& payload) {
  const std::string key = "\"ordered_data\":";
  const std::string::size_type at = payload.find(key);
  if (at == std::string::npos || payload.size() < at + key.size() + 2) return "<absent>";
  return payload.substr(at + key.size(), payload.size() - 2 - (at + key.size()));
}

// One ordered-data item: a usage whose value is given as JSON text, with its value type; a text
// usage; a device usage; an elaboration; the empty separator.
inline std::string usageItem(const std::string& key, const std::string& jsonValue,
                             const std::string& valueType) {
  return "{\"type\":\"usage\",\"usage\":\"" + key + "\",\"value\":" + jsonValue +
         ",\"value_type\":\"" + valueType + "\"}";
}
inline std::string textItem(const std::string& key, const std::string& value) {
  return usageItem(key, "\"" + value + "\"", "string");
}
inline std::string deviceItem(const std::string& device) {
  return textItem("kUsageTypeDevice", device);
}
inline std::string elaborationItem(const std::string& key) {
  return "{\"type\":\"elaboration\",\"usage\":\"" + key + "\"}";
}
inline const char* const kEmptyItem = "{\"type\":\"empty\"}";

// The ordered data of one text usage, or of one elaboration.
inline std::string usage(const std::string& key, const std::string& value) {
  return "[" + textItem(key, value) + "]";
}
inline std::string elaboration(const std::string& key) { return "[" + elaborationItem(key) + "]"; }

inline const char* const kNoItems = "[]";

// Code, constant, raising unit, component, translator stamp and the items of a failure.
inline void expectFailure(const Failure& failure, std::int32_t code, const std::string& constant,
                          const std::string& file, const std::string& items) {
  EXPECT_EQ(failure.code, code) << failure.payload;
  EXPECT_EQ(member(failure.payload, "error_constant"), constant) << failure.payload;
  EXPECT_EQ(member(failure.payload, "file"), file) << failure.payload;
  EXPECT_EQ(member(failure.payload, "component"), VEXA_COMPONENT) << failure.payload;
  EXPECT_EQ(member(failure.payload, "translator"), "mxlator_vexa") << failure.payload;
  EXPECT_EQ(orderedData(failure.payload), items) << failure.payload;
}

}  // namespace testpayload

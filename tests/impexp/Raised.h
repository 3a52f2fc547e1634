// What a call raised: the status code, the payload and its ordered items as compact JSON.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "foundation/Exception.h"
#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"
#include "zuslid/testPayload.h"

namespace impexp_test {

struct Raised {
  std::int32_t code = 0;
  std::string payload;
  std::string items;  // the "ordered_data" array, compact
};

inline std::string orderedData(const std::string& payload) {
  rapidjson::Document document;
  document.Parse(payload.c_str());
  if (document.HasParseError() || !document.IsObject() || !document.HasMember("translator_info"))
    return "(no items)";
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document["translator_info"]["ordered_data"].Accept(writer);
  return buffer.GetString();
}

// code 0 when nothing was raised.
template <class Call>
Raised raisedBy(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const zuerr::Exception& e) {
    Raised raised;
    raised.code = e.status.code;
    raised.payload = e.what();
    raised.items = orderedData(raised.payload);
    return raised;
  }
  return Raised();
}

// The usage items, as every payload test builds them.
inline std::string usage(const char* kind, const std::string& value) {
  return testpayload::textItem(kind, value);
}
inline std::string usageInt32(const char* kind, std::int32_t value) {
  return testpayload::usageItem(kind, std::to_string(value), "int32_t");
}
inline std::string usageUint32(const char* kind, std::uint32_t value) {
  return testpayload::usageItem(kind, std::to_string(value), "uint32_t");
}
inline std::string usageUint64(const char* kind, std::uint64_t value) {
  return testpayload::usageItem(kind, "\"" + std::to_string(value) + "\"", "uint64_t");
}
// The items of the refusal of two channel lists of different lengths (0xBFFA87B0).
inline std::string sessionChannelsItems(const std::string& documentChannels,
                                        const std::string& expectedChannels) {
  return "[" + usage("impexp_kUsageTypeAttributeConfigurationSessionChannels", documentChannels) +
         "," + usage("impexp_kUsageTypeExpectedSessionChannels", expectedChannels) + "]";
}
inline std::string comment(const char* text) {
  return std::string(R"({"type":"comment","comment":")") + text + "\"}";
}

}  // namespace impexp_test

// The translator stamp and the ordered items of a status payload:
//   ..., "translator":"mxlator_vexa",
//   "translator_info":{"is_debug":"0","version":1,"ordered_data":[ items... ]}
// Items (members in this order, no blanks):
//   {"type":"usage","usage":key,"value":"text","value_type":"string"}
//   {"type":"usage","usage":key,"value":"decimal","value_type":"uint64_t"}
//   {"type":"usage","usage":key,"value":-5,"value_type":"int32_t"}
//   {"type":"usage","usage":key,"value":5,"value_type":"uint32_t"}      (also 16-bit values)
//   {"type":"usage","usage":key,"value":"-5","value_type":"int64_t"}
//   {"type":"usage","usage":key,"value":"12.345678e3","value_type":"float"}
//        (engineering notation, precision 6; "NaN", "Infinity", "-Infinity")
//   {"type":"empty"}
//   {"type":"elaboration","usage":key}
//   {"type":"comment","comment":text}
#pragma once

#include <cstdint>

#include "foundation/Status.h"
#include "jsonz/jsonz.h"

namespace zuerr {

// The translator of every status raised in the system.
constexpr const char* kTranslatorName = "mxlator_vexa";

// A cursor at the closing bracket of "ordered_data" and the status's grower. A writer with a null
// cursor (foreign stamp, or a buffer that could not grow) writes nothing and stays null.
struct OrderedDataWriter {
  char* cursor;
  jsonz_Grower grower;

  OrderedDataWriter& addUsage(const char* key, uint64_t value) noexcept;
  OrderedDataWriter& addUsage(const char* key, const char* value) noexcept;
  OrderedDataWriter& addUsage(const char* key, int32_t value) noexcept;
  OrderedDataWriter& addUsage(const char* key, uint32_t value) noexcept;
  OrderedDataWriter& addUsage(const char* key, uint16_t value) noexcept;
  OrderedDataWriter& addUsage(const char* key, int64_t value) noexcept;
  OrderedDataWriter& addUsage(const char* key, double value) noexcept;
  OrderedDataWriter& addEmpty() noexcept;
  OrderedDataWriter& addElaboration(const char* key) noexcept;
  OrderedDataWriter& addComment(const char* text) noexcept;
};

using TranslatorInfoWriter = OrderedDataWriter (*)(OrderedDataWriter writer);

// Adds "is_debug":"0" and "version":1 at the writer's cursor.
OrderedDataWriter writeDefaultTranslatorInfo(OrderedDataWriter writer) noexcept;

// Stamps the status for the translator (once; a second stamp with the same name reopens the same
// "ordered_data") and returns a writer after its last item. A status stamped for another translator
// keeps that stamp and gets a null writer.
OrderedDataWriter openOrderedData(const char* translator, Status& status,
                                  TranslatorInfoWriter writeInfo) noexcept;
OrderedDataWriter openOrderedData(const char* translator, Status& status) noexcept;

}  // namespace zuerr

// The simulated digitizer's attributes, range tables and limits, all from VEXA_SIM_ATTRIBUTES.
#include <cstdio>
#include <cstring>

#include "simulated_internal.h"

namespace vexadevice {
namespace sim {
namespace {

// The two levels expand a macro argument before it is stringized, so VEXA_SIM_TEXT(v1) gives the
// text of v1's value rather than the token v1.
#define VEXA_SIM_TEXT2(x) #x
#define VEXA_SIM_TEXT(x) VEXA_SIM_TEXT2(x)
// The row's type token is pasted onto VEXA_SIM_VAL_ to pick the engine's value type, for example
// ViReal64 becomes IVI_VAL_REAL64.
#define VEXA_SIM_VAL_ViReal64 IVI_VAL_REAL64
#define VEXA_SIM_VAL_ViInt32 IVI_VAL_INT32
// The scope token, CHANNEL or SESSION, pasted onto VEXA_SIM_, becomes the row's per-channel flag.
#define VEXA_SIM_CHANNEL true
#define VEXA_SIM_SESSION false

// Range tables: the engine keeps a pointer to them for the life of each session.
#define VEXA_SIM_RANGED_TABLE(id, type, scope, low, high, unit, value)                            \
  IviRangeTableEntry id##_entries[] = {{low, high, 0.0, nullptr, 0}, IVI_RANGE_TABLE_LAST_ENTRY}; \
  IviRangeTable id##_table = {IVI_VAL_RANGED, VI_TRUE, VI_TRUE, nullptr, id##_entries};
// A discrete table allows exactly two values, v1 and v2, followed by the end marker.
#define VEXA_SIM_DISCRETE_TABLE(id, scope, v1, name1, v2, name2, value)                    \
  IviRangeTableEntry id##_entries[] = {                                                    \
      {v1, 0.0, 0.0, nullptr, 0}, {v2, 0.0, 0.0, nullptr, 0}, IVI_RANGE_TABLE_LAST_ENTRY}; \
  IviRangeTable id##_table = {IVI_VAL_DISCRETE, VI_FALSE, VI_FALSE, nullptr, id##_entries};
// Kinds without a range table expand to nothing in the first pass.
#define VEXA_SIM_NO_TABLE(...)
// The first pass over the attribute list defines only the tables. Their arrays exist before the
// row pass below takes &id##_table. The arguments go in the order ranged, discrete, flag, text,
// follows, any, fixed.
VEXA_SIM_ATTRIBUTES(VEXA_SIM_RANGED_TABLE, VEXA_SIM_DISCRETE_TABLE, VEXA_SIM_NO_TABLE,
                    VEXA_SIM_NO_TABLE, VEXA_SIM_NO_TABLE, VEXA_SIM_NO_TABLE, VEXA_SIM_NO_TABLE)

#define VEXA_SIM_RANGED_ROW(id, type, scope, low, high, unit, value)                            \
  {id,    #id, VEXA_SIM_VAL_##type, VEXA_SIM_##scope, 0, value, nullptr, &id##_table, id, #low, \
   #high, unit},
#define VEXA_SIM_DISCRETE_ROW(id, scope, v1, name1, v2, name2, value)     \
  {id,                                                                    \
   #id,                                                                   \
   IVI_VAL_INT32,                                                         \
   VEXA_SIM_##scope,                                                      \
   0,                                                                     \
   value,                                                                 \
   nullptr,                                                               \
   &id##_table,                                                           \
   id,                                                                    \
   VEXA_SIM_TEXT(v1) " (" name1 ") or " VEXA_SIM_TEXT(v2) " (" name2 ")", \
   nullptr,                                                               \
   nullptr},
#define VEXA_SIM_FLAG_ROW(id, scope, value)                                 \
  {id,      #id, IVI_VAL_BOOLEAN, VEXA_SIM_##scope, 0,      value, nullptr, \
   nullptr, id,  nullptr,         nullptr,          nullptr},
#define VEXA_SIM_TEXT_ROW(id, scope, value, limits) \
  {id, #id, IVI_VAL_STRING, VEXA_SIM_##scope, 0, 0.0, value, nullptr, id, limits, nullptr, nullptr},
#define VEXA_SIM_FOLLOWS_ROW(id, type, scope, source) \
  {id,                                                \
   #id,                                               \
   VEXA_SIM_VAL_##type,                               \
   VEXA_SIM_##scope,                                  \
   IVI_VAL_NOT_WRITABLE,                              \
   0.0,                                               \
   nullptr,                                           \
   nullptr,                                           \
   source,                                            \
   nullptr,                                           \
   nullptr,                                           \
   nullptr},

#define VEXA_SIM_ANY_ROW(id, type, scope, value) \
  {                                              \
      id,                                        \
      #id,                                       \
      VEXA_SIM_VAL_##type,                       \
      VEXA_SIM_##scope,                          \
      0,                                         \
      value,                                     \
      nullptr,                                   \
      nullptr,                                   \
      id,                                        \
      nullptr,                                   \
      nullptr,                                   \
      nullptr},
// A constant text: read only, its default never changes.
#define VEXA_SIM_FIXED_ROW(id, scope, text)                                                 \
  {id, #id,     IVI_VAL_STRING, VEXA_SIM_##scope, IVI_VAL_NOT_WRITABLE, 0.0, text, nullptr, \
   id, nullptr, nullptr,        nullptr},

const AttributeRow kAttributes[] = {VEXA_SIM_ATTRIBUTES(
    VEXA_SIM_RANGED_ROW, VEXA_SIM_DISCRETE_ROW, VEXA_SIM_FLAG_ROW, VEXA_SIM_TEXT_ROW,
    VEXA_SIM_FOLLOWS_ROW, VEXA_SIM_ANY_ROW, VEXA_SIM_FIXED_ROW)};

// For example, a low of "0.0", a high of "10.0" and a unit of "V" give "0.0 to 10.0 V". A high
// equal to the low, or missing, prints the low alone. The row's low must not be NULL.
std::string limitsOf(const AttributeRow& row) {
  std::string text = row.low;
  if (row.high != nullptr && std::strcmp(row.low, row.high) != 0)
    text += std::string(" to ") + row.high;
  if (row.unit != nullptr && *row.unit != '\0') text += std::string(" ") + row.unit;
  return text;
}

}  // namespace

// This is a linear search in table order. An id not in the table gives nullptr.
const AttributeRow* rowOf(ViAttr id) {
  for (const AttributeRow& row : kAttributes) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// The ids come back in the order of VEXA_SIM_ATTRIBUTES.
std::vector<ViAttr> attributeIds() {
  std::vector<ViAttr> ids;
  for (const AttributeRow& row : kAttributes) ids.push_back(row.id);
  return ids;
}

// A follows row answers with the attribute it reads from. Any other row, or an id not in the
// table, answers with itself.
ViAttr readFrom(ViAttr id) {
  const AttributeRow* row = rowOf(id);
  return row != nullptr ? row->source : id;
}

// 15 significant digits with trailing zeros dropped, so 0.5 prints as "0.5" and 1e-9 as "1e-09".
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// For example, a refused range on channel "0" reads as the attribute's name, then on channel "0",
// then the value, then "is outside" and the limits, ending with a period. An id not in the table
// prints as "Attribute <id>".
std::string refused(ViStatus code, ViAttr id, const char* channel, const std::string& value) {
  const AttributeRow* row = rowOf(id);
  std::string text = row != nullptr ? row->name : "Attribute " + std::to_string(id);
  if (channel != nullptr && *channel != '\0')
    text += std::string(" on channel \"") + channel + "\"";
  if (!value.empty()) text += ": " + value;
  // Limits are added only for an out-of-range value whose row has limit text: ranged and discrete
  // rows, and text rows that give limits.
  if (code == IVI_ERROR_INVALID_VALUE && row != nullptr && row->low != nullptr) {
    text += " is outside " + limitsOf(*row);
  }
  return text + ".";
}

// Each row is registered with no read or write callbacks. The first failing registration stops the
// loop, and the rows added before it stay in the session.
ViStatus addAttributes(ViSession vi) {
  for (const AttributeRow& row : kAttributes) {
    // A per-channel row adds IVI_VAL_MULTI_CHANNEL to its own flags.
    const ViInt32 flags = row.flags | (row.perChannel ? IVI_VAL_MULTI_CHANNEL : 0);
    // A read-only attribute starts at the default of the one it follows.
    const double value = row.source != row.id ? rowOf(row.source)->defaultValue : row.defaultValue;
    ViStatus st = 0;
    switch (row.type) {
      case IVI_VAL_REAL64:
        st = Ivi_AddAttributeViReal64(vi, row.id, row.name, value, flags, nullptr, nullptr,
                                      row.table);
        break;
      case IVI_VAL_INT32:
        // An integer default is stored as a double in the row and truncated toward zero here.
        st = Ivi_AddAttributeViInt32(vi, row.id, row.name, static_cast<ViInt32>(value), flags,
                                     nullptr, nullptr, row.table);
        break;
      case IVI_VAL_BOOLEAN:
        st = Ivi_AddAttributeViBoolean(vi, row.id, row.name, value != 0.0 ? 1 : 0, flags, nullptr,
                                       nullptr);
        break;
      // String rows, both text and fixed, take their defaultText. Their numeric default is unused.
      default:
        st = Ivi_AddAttributeViString(vi, row.id, row.name, row.defaultText, flags, nullptr,
                                      nullptr);
        break;
    }
    if (st < 0) return st;
  }
  return 0;
}

}  // namespace sim
}  // namespace vexadevice

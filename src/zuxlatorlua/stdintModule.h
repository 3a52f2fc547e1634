// The Lua module "stdint": exact 64-bit integers for translator scripts. Two userdata types, u64
// and i64 (registry metatables "u64" and "i64"), with constructors, wrapping arithmetic,
// comparison, decimal text (tostring) and hexadecimal text (the hexstring method).
//
// Choices where Lua numbers and 64-bit integers disagree:
//  - division or remainder by zero, and the i64 quotient of the most negative value by -1, raise
//    the Lua errors "division by zero" and "integer overflow" (the remainder of that pair is 0);
//  - a number the type cannot hold is saturated: NaN gives 0, larger magnitudes the type's
//    largest or smallest value (for u64, numbers below -2^63 give the bit pattern of -2^63).
#pragma once

#include <cstdint>

extern "C" {
#include <lua.h>
}

namespace stdint {

void pushU64(lua_State* L, uint64_t value);
void pushI64(lua_State* L, int64_t value);
// The operand at index as the type: a number is converted like the constructor does, a value of
// the type is read, another userdata raises the standard argument error, anything else
// "Can't get a u64 from argument" ("... a i64 ...").
uint64_t toU64(lua_State* L, int index);
int64_t toI64(lua_State* L, int index);

}  // namespace stdint

// Opens the module: fills the two metatables and registers the global and loaded "stdint".
extern "C" int luaopen_stdint(lua_State* L);

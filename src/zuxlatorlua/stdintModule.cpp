/*
 * Implements the "stdint" Lua module: each u64 or i64 is a full userdata holding one uint64_t or
 * int64_t, with its metatable kept in the registry under "u64" or "i64". Constructors and operands
 * turn Lua numbers into the type with saturating conversions, and constructor strings go through
 * strtoull or strtoll. Every arithmetic and comparison metamethod reads both operands through
 * toU64 or toI64, so a plain number works on either side, and it pushes a fresh userdata for the
 * result. luaopen_stdint must run before any value is pushed, because pushU64 and pushI64 look
 * their metatable up by name.
 */
#include "zuxlatorlua/stdintModule.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <lauxlib.h>
}

namespace stdint {
namespace {

// 2^63 and 2^64 are exact in a double, so the comparisons below are exact bounds.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

// Each range is handled separately because casting an out-of-range or negative double straight to
// uint64_t is undefined. For example, 2^63 + 2048 gives 2048 with bit 63 set, and -1 goes through
// int64_t to 0xffffffffffffffff. Fractions are truncated toward zero.
uint64_t numberToU64(double n) {
  if (std::isnan(n)) return 0;
  if (n >= kTwo64) return UINT64_MAX;
  if (n >= kTwo63) return static_cast<uint64_t>(n - kTwo63) | (uint64_t{1} << 63);
  if (n <= -kTwo63) return uint64_t{1} << 63;
  return static_cast<uint64_t>(static_cast<int64_t>(n));
}

// Values strictly between -2^63 and 2^63 fit after truncation; everything outside them takes the
// nearest limit.
int64_t numberToI64(double n) {
  if (std::isnan(n)) return 0;
  if (n >= kTwo63) return INT64_MAX;
  if (n <= -kTwo63) return INT64_MIN;
  return static_cast<int64_t>(n);
}

// ---- u64 ----

int newU64(lua_State* L) {
  // With no arguments, or with more than one, the value stays 0.
  uint64_t value = 0;
  if (lua_gettop(L) == 1) {
    if (lua_type(L, 1) == LUA_TNUMBER) {
      value = numberToU64(lua_tonumber(L, 1));
    } else if (lua_type(L, 1) == LUA_TSTRING) {
      const char* text = lua_tostring(L, 1);
      // Reads like "%lu": blanks, a sign, decimal digits; too large a number saturates.
      char* end = nullptr;
      const unsigned long long parsed = std::strtoull(text, &end, 10);
      // Only "no digits at all" is an error; trailing text is ignored, so "12abc" gives 12.
      // strtoull also accepts a minus sign, so "-1" gives 18446744073709551615.
      if (end == text) return luaL_error(L, "Unable to parse a number out of \"%s\"", text);
      value = parsed;
    } else {
      return luaL_error(L, "u64 constructor arg must be a number or a string");
    }
  }
  pushU64(L, value);
  return 1;
}

// Raises the standard argument error unless the value is a userdata whose metatable is the
// registry's "u64".
uint64_t checkU64(lua_State* L, int index) {
  return *static_cast<uint64_t*>(luaL_checkudata(L, index, "u64"));
}

int u64ToString(lua_State* L) {
  // The longest u64 in decimal has 20 digits, so 32 bytes always hold it.
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%" PRIu64, checkU64(L, 1));
  if (n < 0 || n >= static_cast<int>(sizeof buffer))
    return luaL_error(L, "Failed to convert u64 to string");
  lua_pushlstring(L, buffer, static_cast<size_t>(n));
  return 1;
}

int u64Hex(lua_State* L) {
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%" PRIx64, checkU64(L, 1));
  if (n < 0 || n >= static_cast<int>(sizeof buffer))
    return luaL_error(L, "Failed to print hex value of u64");
  lua_pushlstring(L, buffer, static_cast<size_t>(n));
  return 1;
}

int u64Add(lua_State* L) {
  // Either operand may be a number, so both u64(1)+2 and 2+u64(1) work; the sum wraps modulo 2^64.
  const uint64_t a = toU64(L, 1), b = toU64(L, 2);
  pushU64(L, a + b);
  return 1;
}
int u64Sub(lua_State* L) {
  const uint64_t a = toU64(L, 1), b = toU64(L, 2);
  pushU64(L, a - b);
  return 1;
}
int u64Mul(lua_State* L) {
  const uint64_t a = toU64(L, 1), b = toU64(L, 2);
  pushU64(L, a * b);
  return 1;
}
int u64Div(lua_State* L) {
  const uint64_t a = toU64(L, 1), b = toU64(L, 2);
  if (b == 0) return luaL_error(L, "division by zero");
  pushU64(L, a / b);
  return 1;
}
int u64Mod(lua_State* L) {
  const uint64_t a = toU64(L, 1), b = toU64(L, 2);
  if (b == 0) return luaL_error(L, "division by zero");
  pushU64(L, a % b);
  return 1;
}
int u64Unm(lua_State* L) {
  // Negation wraps, so -u64(1) is 18446744073709551615.
  pushU64(L, uint64_t{0} - toU64(L, 1));
  return 1;
}
int u64Eq(lua_State* L) {
  const uint64_t a = toU64(L, 1), b = toU64(L, 2);
  lua_pushboolean(L, a == b);
  return 1;
}
int u64Lt(lua_State* L) {
  const uint64_t a = toU64(L, 1), b = toU64(L, 2);
  lua_pushboolean(L, a < b);
  return 1;
}

// ---- i64 ----

int newI64(lua_State* L) {
  int64_t value = 0;
  if (lua_gettop(L) == 1) {
    if (lua_type(L, 1) == LUA_TNUMBER) {
      value = numberToI64(lua_tonumber(L, 1));
    } else if (lua_type(L, 1) == LUA_TSTRING) {
      const char* text = lua_tostring(L, 1);
      // Reads like "%li": blanks, a sign, a decimal, octal or hexadecimal number; saturates.
      char* end = nullptr;
      // Base 0 lets the prefix choose the base: "0x10" gives 16 and "010" gives 8.
      const long long parsed = std::strtoll(text, &end, 0);
      if (end == text) return luaL_error(L, "Unable to parse a number out of \"%s\"", text);
      value = parsed;
    } else {
      return luaL_error(L, "i64 constructor arg must be a number or a string");
    }
  }
  pushI64(L, value);
  return 1;
}

int64_t checkI64(lua_State* L, int index) {
  return *static_cast<int64_t*>(luaL_checkudata(L, index, "i64"));
}

int i64ToString(lua_State* L) {
  char buffer[32];
  // The longest i64 is "-9223372036854775808", 20 characters, which fits the 32-byte buffer.
  const int n = std::snprintf(buffer, sizeof buffer, "%" PRId64, checkI64(L, 1));
  if (n < 0 || n >= static_cast<int>(sizeof buffer))
    return luaL_error(L, "Failed to convert i64 to string");
  lua_pushlstring(L, buffer, static_cast<size_t>(n));
  return 1;
}

int i64Hex(lua_State* L) {
  char buffer[32];
  const int n =
      std::snprintf(buffer, sizeof buffer, "%" PRIx64, static_cast<uint64_t>(checkI64(L, 1)));
  if (n < 0 || n >= static_cast<int>(sizeof buffer))
    return luaL_error(L, "Failed to print hex value of i64");
  lua_pushlstring(L, buffer, static_cast<size_t>(n));
  return 1;
}

// Wrapping arithmetic goes through the unsigned type, where overflow is defined.
int64_t wrap(uint64_t v) { return static_cast<int64_t>(v); }

int i64Add(lua_State* L) {
  const int64_t a = toI64(L, 1), b = toI64(L, 2);
  pushI64(L, wrap(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)));
  return 1;
}
int i64Sub(lua_State* L) {
  const int64_t a = toI64(L, 1), b = toI64(L, 2);
  pushI64(L, wrap(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)));
  return 1;
}
int i64Mul(lua_State* L) {
  const int64_t a = toI64(L, 1), b = toI64(L, 2);
  pushI64(L, wrap(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)));
  return 1;
}
int i64Div(lua_State* L) {
  const int64_t a = toI64(L, 1), b = toI64(L, 2);
  if (b == 0) return luaL_error(L, "division by zero");
  // INT64_MIN / -1 would overflow, and that overflow is undefined in C++.
  if (a == INT64_MIN && b == -1) return luaL_error(L, "integer overflow");
  pushI64(L, a / b);
  return 1;
}
int i64Mod(lua_State* L) {
  const int64_t a = toI64(L, 1), b = toI64(L, 2);
  if (b == 0) return luaL_error(L, "division by zero");
  // A divisor of -1 always leaves remainder 0, and testing for it avoids the undefined INT64_MIN %
  // -1. Otherwise the sign follows the dividend, as in C++: -7 % 3 is -1, not Lua's 2.
  pushI64(L, b == -1 ? 0 : a % b);
  return 1;
}
int i64Unm(lua_State* L) {
  pushI64(L, wrap(uint64_t{0} - static_cast<uint64_t>(toI64(L, 1))));
  return 1;
}
int i64Eq(lua_State* L) {
  const int64_t a = toI64(L, 1), b = toI64(L, 2);
  lua_pushboolean(L, a == b);
  return 1;
}
int i64Lt(lua_State* L) {
  const int64_t a = toI64(L, 1), b = toI64(L, 2);
  lua_pushboolean(L, a < b);
  return 1;
}

// Both tables end with a null row, as luaL_register requires.
const luaL_Reg kU64Meta[] = {{"__tostring", u64ToString}, {"__add", u64Add}, {"__sub", u64Sub},
                             {"__mul", u64Mul},           {"__div", u64Div}, {"__mod", u64Mod},
                             {"__unm", u64Unm},           {"__eq", u64Eq},   {"__lt", u64Lt},
                             {nullptr, nullptr}};
const luaL_Reg kI64Meta[] = {{"__tostring", i64ToString}, {"__add", i64Add}, {"__sub", i64Sub},
                             {"__mul", i64Mul},           {"__div", i64Div}, {"__mod", i64Mod},
                             {"__unm", i64Unm},           {"__eq", i64Eq},   {"__lt", i64Lt},
                             {nullptr, nullptr}};
const luaL_Reg kModule[] = {{"u64", newU64}, {"i64", newI64}, {nullptr, nullptr}};

// Creates or reuses the named registry metatable and adds the metamethods to it. __index is a
// table holding only hexstring, so x:hexstring() works. The final pop leaves the stack as it was.
void fillMetatable(lua_State* L, const char* name, const luaL_Reg* methods, lua_CFunction hex) {
  luaL_newmetatable(L, name);
  luaL_register(L, nullptr, methods);
  lua_newtable(L);
  lua_pushcfunction(L, hex);
  lua_setfield(L, -2, "hexstring");
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
}

}  // namespace

void pushU64(lua_State* L, uint64_t value) {
  *static_cast<uint64_t*>(lua_newuserdata(L, sizeof value)) = value;
  luaL_getmetatable(L, "u64");
  lua_setmetatable(L, -2);
}

void pushI64(lua_State* L, int64_t value) {
  *static_cast<int64_t*>(lua_newuserdata(L, sizeof value)) = value;
  luaL_getmetatable(L, "i64");
  lua_setmetatable(L, -2);
}

// A userdata of the other type fails checkU64, so u64(1)+i64(1) raises the argument error.
uint64_t toU64(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNUMBER: return numberToU64(lua_tonumber(L, index));
    case LUA_TUSERDATA: return checkU64(L, index);
    // luaL_error does not return; the cast only satisfies the return type.
    default: return static_cast<uint64_t>(luaL_error(L, "Can't get a u64 from argument"));
  }
}

int64_t toI64(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNUMBER: return numberToI64(lua_tonumber(L, index));
    case LUA_TUSERDATA: return checkI64(L, index);
    default: return luaL_error(L, "Can't get a i64 from argument");
  }
}

}  // namespace stdint

extern "C" int luaopen_stdint(lua_State* L) {
  stdint::fillMetatable(L, "u64", stdint::kU64Meta, stdint::u64Hex);
  stdint::fillMetatable(L, "i64", stdint::kI64Meta, stdint::i64Hex);
  // Creates or reuses the global table "stdint" and its package.loaded entry, and leaves it on the
  // stack as the single result.
  luaL_register(L, "stdint", stdint::kModule);
  return 1;
}

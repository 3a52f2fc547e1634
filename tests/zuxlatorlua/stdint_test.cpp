// The 64-bit integer module as scripts use it.
#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "zuxlatorlua/stdintModule.h"

namespace {

// Each test gets a fresh Lua state with the standard libraries and the module opened; the module
// is reached through the global stdint, which the expressions use.
class Stdint : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushcfunction(L, luaopen_stdint);
    lua_call(L, 0, 0);
  }
  void TearDown() override { lua_close(L); }
  // The result of an expression as text, or "error: <message>".
  std::string eval(const std::string& expression) {
    const std::string chunk = "return tostring(" + expression + ")";
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
      std::string message = std::string("error: ") + lua_tostring(L, -1);
      lua_pop(L, 1);
      return message;
    }
    std::string result = lua_tostring(L, -1);
    lua_pop(L, 1);
    return result;
  }
  lua_State* L = nullptr;
};

// Extra constructor arguments are ignored and no argument gives 0. Negative input wraps modulo
// 2^64, fractions truncate toward zero, NaN gives 0 and out-of-range doubles saturate. i64 strings
// accept 0x and a leading-zero octal form, while u64('0x10') stops at the x and gives 0, and text
// after the leading digits is ignored. Division truncates toward zero and the remainder takes the
// dividend's sign: -7 / 2 = -3, -7 % 2 = -1, 7 % -2 = 1. i64 max + 1 wraps to min, and u64(3) == 3
// is false because the two sides are of different types.
TEST_F(Stdint, ValuesTextAndArithmetic) {
  struct Case {
    const char* expression;
    const char* expected;
  } const cases[] = {
      {"stdint.u64()", "0"},
      {"stdint.u64(1, 2)", "0"},
      {"stdint.i64()", "0"},
      {"stdint.u64('18446744073709551615')", "18446744073709551615"},
      {"stdint.u64(tostring(stdint.u64('18446744073709551615'))) == "
       "stdint.u64('18446744073709551615')",
       "true"},
      {"stdint.u64('18446744073709551615'):hexstring()", "ffffffffffffffff"},
      {"stdint.i64(-1):hexstring()", "ffffffffffffffff"},
      {"stdint.u64(-1)", "18446744073709551615"},
      {"stdint.u64('-1')", "18446744073709551615"},
      {"stdint.u64(2^63 + 2048)", "9223372036854777856"},
      {"stdint.u64(12.9)", "12"},
      {"stdint.i64(-12.9)", "-12"},
      {"stdint.i64('0x10')", "16"},
      {"stdint.i64('010')", "8"},
      {"stdint.u64('0x10')", "0"},
      {"stdint.u64('  42abc')", "42"},
      {"stdint.u64(255):hexstring()", "ff"},
      {"stdint.u64(0) - 1 > stdint.u64(12345)", "true"},
      {"stdint.i64(0) - 1 < stdint.i64(0)", "true"},
      {"stdint.u64(7) + 1", "8"},
      {"1 + stdint.u64(7)", "8"},
      {"stdint.u64(7) * stdint.u64(6)", "42"},
      {"stdint.u64(43) / 6", "7"},
      {"stdint.u64(43) % 6", "1"},
      {"stdint.i64(-7) / 2", "-3"},
      {"stdint.i64(-7) % 2", "-1"},
      {"stdint.i64(7) % -2", "1"},
      {"-stdint.i64(5)", "-5"},
      {"-stdint.u64(1)", "18446744073709551615"},
      {"stdint.i64('9223372036854775807') + 1", "-9223372036854775808"},
      {"stdint.u64(3) == stdint.u64(3)", "true"},
      {"stdint.u64(3) == 3", "false"},
      {"stdint.u64(1).other", "nil"},
      {"stdint.u64(0/0)", "0"},
      {"stdint.u64(1e300)", "18446744073709551615"},
      {"stdint.i64(-1e300)", "-9223372036854775808"},
      {"stdint.i64(1e300)", "9223372036854775807"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
}

// Errors are expected when u64 is mixed with i64, when a value is compared with a plain number,
// for a zero divisor, and for the one quotient that overflows, INT64_MIN / -1.
TEST_F(Stdint, BadOperandsAndUndefinedOperationsRaiseLuaErrors) {
  struct Case {
    const char* expression;
    const char* message;  // contained in the error
  } const cases[] = {
      {"stdint.u64({})", "u64 constructor arg must be a number or a string"},
      {"stdint.i64(true)", "i64 constructor arg must be a number or a string"},
      {"stdint.u64('x')", "Unable to parse a number out of \"x\""},
      {"stdint.i64('')", "Unable to parse a number out of \"\""},
      {"stdint.u64(1) + 'x'", "Can't get a u64 from argument"},
      {"stdint.i64(1) * {}", "Can't get a i64 from argument"},
      {"stdint.u64(1) + stdint.i64(1)", "u64 expected"},
      {"stdint.u64(1) < 2", "attempt to compare"},
      {"stdint.u64(1) / 0", "division by zero"},
      {"stdint.u64(1) % stdint.u64(0)", "division by zero"},
      {"stdint.i64(1) / 0", "division by zero"},
      {"stdint.i64(1) % 0", "division by zero"},
      {"stdint.i64('-9223372036854775808') / -1", "integer overflow"},
  };
  for (const Case& c : cases) {
    const std::string result = eval(c.expression);
    // rfind from position 0 can only match at the start, so this checks that the result begins
    // with "error: ".
    EXPECT_EQ(result.rfind("error: ", 0), 0u) << c.expression << " gave " << result;
    EXPECT_NE(result.find(c.message), std::string::npos) << c.expression << " gave " << result;
  }
  // The remainder of the same pair is defined and does not trap either.
  EXPECT_EQ(eval("stdint.i64('-9223372036854775808') % -1"), "0");
}

}  // namespace

// Text into the stdint constructors, and the values into every operation: Lua errors are fine,
// a trap is not. The input is split at the first NUL into two operands.
#include <cstdint>
#include <cstring>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "zuxlatorlua/stdintModule.h"

namespace {

const char kProgram[] =
    "local a, b = ... "
    "for _, make in ipairs({stdint.u64, stdint.i64}) do "
    "  local ok1, x = pcall(make, a) "
    "  local ok2, y = pcall(make, b) "
    "  if not ok2 then ok2, y = pcall(make, tonumber(b) or 0) end "
    "  if ok1 and ok2 then "
    "    for _, op in ipairs({function() return x + y end, function() return x - y end, "
    "        function() return x * y end, function() return x / y end, "
    "        function() return x % y end, function() return -x end, "
    "        function() return x == y end, function() return x < y end, "
    "        function() return tostring(x) .. x:hexstring() end}) do "
    "      pcall(op) "
    "    end "
    "    assert(make(tostring(x)) == x) "
    "  end "
    "end";

struct State {
  State() {
    L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushcfunction(L, luaopen_stdint);
    lua_call(L, 0, 0);
    if (luaL_loadstring(L, kProgram) != 0) abort();
    program = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  ~State() { lua_close(L); }
  lua_State* L;
  int program;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static State state;
  const char* text = reinterpret_cast<const char*>(data);
  const void* nul = std::memchr(text, 0, size);
  const size_t split = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size;
  lua_State* L = state.L;
  lua_rawgeti(L, LUA_REGISTRYINDEX, state.program);
  lua_pushlstring(L, text, split);
  lua_pushlstring(L, split < size ? text + split + 1 : "", split < size ? size - split - 1 : 0);
  if (lua_pcall(L, 2, 0, 0) != 0) abort();  // the round trip of a value must hold
  lua_settop(L, 0);
  return 0;
}

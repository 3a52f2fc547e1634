// The yardstick of every Lua-bound figure: a bare Lua state with its standard libraries, made and
// closed. Included once by each benchmark that measures against it, so that both run side by side.
#pragma once

#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

void BareLuaState(benchmark::State& state) {
  for (auto _ : state) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_close(L);
  }
}
BENCHMARK(BareLuaState);

}  // namespace

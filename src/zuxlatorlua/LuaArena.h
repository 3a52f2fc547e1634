// The memory of one translator's Lua state: a bump arena over blocks, freed whole when the state
// closes. A translation allocates many small objects and frees them all at once, so freeing
// each one is wasted work; the arena makes a free a no-op and growth a copy.
//
// Blocks of the standard size go back to a small per-thread cache when an arena is released, so
// that translations in a row reuse them instead of shrinking and growing the heap every time.
// Blocks come from the allocation that tests can make fail; a failed block is a failed Lua
// allocation, which Lua reports as out of memory.
#pragma once

#include <cstddef>

struct lua_State;

namespace zuxlatorlua {

struct LuaArena;

// A state whose memory comes from a fresh arena, with the panic handler of luaL_newstate; null
// when the first block or the state cannot be made.
lua_State* newArenaState() noexcept;
// Closes the state and gives its arena's blocks back.
void closeArenaState(lua_State* L) noexcept;

// The standard block, the most blocks a thread keeps, and the bytes an arena has taken from its
// blocks so far (for the benchmarks and tests).
constexpr size_t kArenaBlockSize = size_t{64} * 1024;
constexpr size_t kArenaCachedBlocks = 8;
size_t arenaBytesUsed(lua_State* L) noexcept;

}  // namespace zuxlatorlua

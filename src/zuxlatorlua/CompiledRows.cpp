/*
 * Looks up the compiled rows in two steps: a linear scan of the table list picks the language,
 * then a binary search of that language's byte-ordered rows finds the key. The two Lua functions
 * wrap these lookups and push the found row's data onto the stack.
 */
#include "zuxlatorlua/CompiledRows.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace zuxlatorlua {
namespace {

template <typename Table>
const Table* findTable(const Table* tables, const char* language) {
  // The list ends at the entry with a null language, so an unknown language gives null.
  for (const Table* t = tables; t->language; ++t)
    if (std::strcmp(t->language, language) == 0) return t;
  return nullptr;
}

template <typename Row, typename Key>
const Row* findRow(const Row* rows, size_t count, const char* key, Key keyOf) {
  const Row* end = rows + count;
  // lower_bound needs the rows sorted by strcmp on the key; it finds the first row not less than
  // the key, so equality is checked after it.
  const Row* row = std::lower_bound(
      rows, end, key, [&](const Row& r, const char* k) { return std::strcmp(keyOf(r), k) < 0; });
  // With keys "a" and "c", looking up "b" lands on "c", which fails the equality check and gives
  // null.
  return row != end && std::strcmp(keyOf(*row), key) == 0 ? row : nullptr;
}

int luaTerm(lua_State* L) {
  const char* language = luaL_checkstring(L, 1);
  const char* key = luaL_checkstring(L, 2);
  const CompiledTerm* row = findCompiledTerm(language, key);
  if (row)
    lua_pushlstring(L, row->text, row->length);
  else
    lua_pushnil(L);
  return 1;
}

int luaAttribute(lua_State* L) {
  const char* language = luaL_checkstring(L, 1);
  const char* id = luaL_checkstring(L, 2);
  const CompiledAttribute* row = findCompiledAttribute(language, id);
  if (!row) {
    lua_pushnil(L);
    return 1;
  }
  lua_createtable(L, 0, 2);
  lua_pushstring(L, row->shortName);
  lua_setfield(L, -2, "shortName");
  // Each enum is stored under its value text, so a later row with the same value text overwrites
  // an earlier one.
  lua_createtable(L, 0, static_cast<int>(row->enumCount));
  for (size_t i = 0; i < row->enumCount; ++i) {
    lua_pushstring(L, row->enums[i].name);
    lua_setfield(L, -2, row->enums[i].value);
  }
  lua_setfield(L, -2, "enums");
  return 1;
}

const luaL_Reg kFunctions[] = {{"term", luaTerm}, {"attribute", luaAttribute}, {nullptr, nullptr}};

}  // namespace

const CompiledTerm* findCompiledTerm(const char* language, const char* key) noexcept {
  const CompiledTermTable* table = findTable(kCompiledTerms, language);
  if (!table) return nullptr;
  return findRow(table->rows, table->count, key, [](const CompiledTerm& r) { return r.key; });
}

const CompiledAttribute* findCompiledAttribute(const char* language, const char* id) noexcept {
  const CompiledAttributeTable* table = findTable(kCompiledAttributes, language);
  if (!table) return nullptr;
  return findRow(table->rows, table->count, id, [](const CompiledAttribute& r) { return r.id; });
}

int luaopen_compiledRows(lua_State* L) {
  lua_createtable(L, 0, 2);
  // With a null library name, luaL_register puts the functions into the table on top of the stack.
  luaL_register(L, nullptr, kFunctions);
  return 1;
}

}  // namespace zuxlatorlua

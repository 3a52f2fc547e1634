// Build-time check: the rows compiled into the library equal the rows of the full table modules,
// row for row and in both directions. Usage: rowsCheck <directory of the full modules> <stamp>
// Any difference is printed and fails the build; the stamp is written only when all agree.
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "zuxlatorlua/CompiledRows.h"

namespace {

// Counts every reported difference; when it is nonzero, main returns 1 and writes no stamp.
int failures = 0;

void differ(const std::string& module, const std::string& what) {
  std::fprintf(stderr, "rowsCheck: %s: %s\n", module.c_str(), what.c_str());
  ++failures;
}

// Non-string values other than numbers come back as "<not a string>", so they show as a difference
// rather than crashing a comparison.
std::string text(lua_State* L, int index) {
  size_t n = 0;
  const char* s = lua_tolstring(L, index, &n);
  return s ? std::string(s, n) : std::string("<not a string>");
}

// Runs the module and pushes the local rows table that its lookup function holds as upvalue
// `upvalue`; false (nothing pushed) when that fails.
bool pushRows(lua_State* L, const std::string& path, const char* function, const char* upvalue) {
  // The module must return its table; on a load or run failure the error message is on top, and it
  // is reported and popped.
  if (luaL_loadfile(L, path.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    differ(path, text(L, -1));
    lua_pop(L, 1);
    return false;
  }
  lua_getfield(L, -1, function);
  // Drops the module table, so only the function stays.
  lua_remove(L, -2);
  for (int i = 1;; ++i) {
    // Upvalues are numbered from 1; past the last one this returns null and pushes nothing.
    const char* name = lua_getupvalue(L, -1, i);
    if (!name) break;
    if (std::strcmp(name, upvalue) == 0 && lua_istable(L, -1)) {
      // Removes the function below, leaving the rows table as the only thing pushed.
      lua_remove(L, -2);
      return true;
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  differ(path, std::string("no rows table '") + upvalue + "'");
  return false;
}

void checkTerms(lua_State* L, const std::string& dir, const zuxlatorlua::CompiledTermTable& t) {
  // For example, directory "mods" and language "xx" give "mods/commonTerms_xx.lua".
  const std::string path = dir + "/commonTerms_" + t.language + ".lua";
  if (!pushRows(L, path, "getString", "terms")) return;
  size_t count = 0;
  // A standard lua_next walk: the key is at -2 and the value at -1, and each step pops the value
  // and keeps the key.
  for (lua_pushnil(L); lua_next(L, -2) != 0; lua_pop(L, 1)) {
    ++count;
    const std::string key = text(L, -2);
    const zuxlatorlua::CompiledTerm* row = zuxlatorlua::findCompiledTerm(t.language, key.c_str());
    if (!row)
      differ(path, "no compiled row " + key);
    else if (std::string(row->text, row->length) != text(L, -1))
      differ(path, "the compiled text of " + key + " differs");
  }
  // Every Lua row already has a compiled row, so equal counts also rule out compiled rows absent
  // from the module.
  if (count != t.count)
    differ(path, std::to_string(count) + " rows, compiled " + std::to_string(t.count));
  lua_pop(L, 1);
}

void checkAttributes(lua_State* L, const std::string& dir,
                     const zuxlatorlua::CompiledAttributeTable& t) {
  const std::string path = dir + "/vexa_attributes_" + t.language + ".lua";
  if (!pushRows(L, path, "getAttribute", "attributes")) return;
  size_t count = 0;
  for (lua_pushnil(L); lua_next(L, -2) != 0; lua_pop(L, 1)) {
    ++count;
    const std::string id = text(L, -2);
    const zuxlatorlua::CompiledAttribute* row =
        zuxlatorlua::findCompiledAttribute(t.language, id.c_str());
    if (!row) {
      differ(path, "no compiled row " + id);
      continue;
    }
    size_t fields = 0;
    // Counts the fields of the row, which sits at -1 during the walk; exactly two are allowed,
    // shortName and enums.
    for (lua_pushnil(L); lua_next(L, -2) != 0; lua_pop(L, 1)) ++fields;
    lua_getfield(L, -1, "shortName");
    // A missing shortName reads as "<not a string>" and is reported.
    if (text(L, -1) != row->shortName) differ(path, "the compiled shortName of " + id + " differs");
    lua_pop(L, 1);
    lua_getfield(L, -1, "enums");
    size_t enums = 0;
    if (fields != 2 || !lua_istable(L, -1)) {
      differ(path, "row " + id + " is not {shortName, enums}");
    } else {
      for (lua_pushnil(L); lua_next(L, -2) != 0; lua_pop(L, 1)) {
        ++enums;
        const std::string value = text(L, -2);
        bool same = false;
        // Values are compared as text; if a value matches several compiled entries, the last one
        // decides.
        for (size_t i = 0; i < row->enumCount; ++i)
          if (value == row->enums[i].value) same = text(L, -1) == row->enums[i].name;
        if (!same) {
          std::string what = "the compiled name of value ";
          what.append(value).append(" of ").append(id).append(" differs");
          differ(path, what);
        }
      }
      if (enums != row->enumCount) differ(path, "the compiled values of " + id + " differ");
    }
    // Pops enums, which was pushed in both branches.
    lua_pop(L, 1);
  }
  if (count != t.count)
    differ(path, std::to_string(count) + " rows, compiled " + std::to_string(t.count));
  lua_pop(L, 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <modules directory> <stamp>\n", argv[0]);
    return 2;
  }
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  // Both compiled lists end with an entry whose language is null.
  for (const auto* t = zuxlatorlua::kCompiledTerms; t->language; ++t) checkTerms(L, argv[1], *t);
  for (const auto* t = zuxlatorlua::kCompiledAttributes; t->language; ++t)
    checkAttributes(L, argv[1], *t);
  lua_close(L);
  if (failures != 0) return 1;
  std::FILE* stamp = std::fopen(argv[2], "w");
  if (!stamp) return 1;
  std::fputs("ok\n", stamp);
  // The stamp counts as written only if it also closes without error.
  return std::fclose(stamp) == 0 ? 0 : 1;
}

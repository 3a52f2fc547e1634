// The common terms and attribute names compiled into the library (written at build time by
// tools/codegen/gen_compiled_rows.py), and the Lua module "zuxlatorlua_rows" through which the
// translator's table modules read them one row at a time:
//   term(lng, key)      the text, or nil
//   attribute(lng, id)  {shortName = ..., enums = {[value text] = name}}, a new table, or nil
// Each table is sorted by key in byte order.
#pragma once

#include <cstddef>

struct lua_State;

namespace zuxlatorlua {

struct CompiledTerm {
  const char* key;
  const char* text;
  size_t length;
};
struct CompiledTermTable {
  const char* language;
  const CompiledTerm* rows;
  size_t count;
};

struct CompiledEnum {
  const char* value;
  const char* name;
};
struct CompiledAttribute {
  const char* id;  // "%08X"
  const char* shortName;
  const CompiledEnum* enums;  // in the order of the table's rows
  size_t enumCount;
};
struct CompiledAttributeTable {
  const char* language;
  const CompiledAttribute* rows;
  size_t count;
};

// Ended by a row with a null language.
extern const CompiledTermTable kCompiledTerms[];
extern const CompiledAttributeTable kCompiledAttributes[];

const CompiledTerm* findCompiledTerm(const char* language, const char* key) noexcept;
const CompiledAttribute* findCompiledAttribute(const char* language, const char* id) noexcept;

// Pushes the module table.
int luaopen_compiledRows(lua_State* L);

}  // namespace zuxlatorlua

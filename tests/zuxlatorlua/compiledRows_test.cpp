// The table modules of a translator read rows compiled into the library. Every row that the full
// generated module holds, in every language, comes back the same through the translator's module;
// a row looked up twice in one state is the same Lua value; keys the module lacks give nil.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "translator_fixture.h"

namespace {

using testsupport::Translator;

struct StateCloser {
  void operator()(lua_State* L) const { lua_close(L); }
};
using PlainState = std::unique_ptr<lua_State, StateCloser>;

// One rendering of a Lua value as text, keys sorted, for both states to compare.
constexpr const char* kShow =
    "local function show(v)\n"
    "  if type(v) ~= 'table' then return string.format('%q', v) end\n"
    "  local keys = {}\n"
    "  for k in pairs(v) do keys[#keys + 1] = k end\n"
    "  table.sort(keys)\n"
    "  local parts = {}\n"
    "  for _, k in ipairs(keys) do parts[#parts + 1] = k .. '=' .. show(v[k]) end\n"
    "  return '{' .. table.concat(parts, ',') .. '}'\n"
    "end\n";

// The rows of a full module, as Lua source text of each row's value, read in a plain state from
// the local table that its lookup function holds.
std::vector<std::pair<std::string, std::string>> ownRows(const std::string& module,
                                                         const char* function) {
  PlainState L(luaL_newstate());
  luaL_openlibs(L.get());
  const std::string path = std::string(VEXA_LUA_TABLES_DIR) + "/" + module + ".lua";
  const std::string chunk =
      "local m = dofile(...)\n"
      "local _, rows = debug.getupvalue(m." +
      std::string(function) + ", 1)\n" + std::string(kShow) +
      "local out = {}\n"
      "for k, v in pairs(rows) do out[#out + 1] = k .. '\\0' .. show(v) end\n"
      "return table.concat(out, '\\1')\n";
  std::vector<std::pair<std::string, std::string>> rows;
  if (luaL_loadstring(L.get(), chunk.c_str()) != 0) {
    ADD_FAILURE() << lua_tostring(L.get(), -1);
    return rows;
  }
  lua_pushstring(L.get(), path.c_str());
  if (lua_pcall(L.get(), 1, 1, 0) != 0) {
    ADD_FAILURE() << module << ": " << lua_tostring(L.get(), -1);
    return rows;
  }
  size_t length = 0;
  const char* text = lua_tolstring(L.get(), -1, &length);
  const std::string all(text, length);
  for (size_t begin = 0; begin < all.size();) {
    size_t end = all.find('\1', begin);
    if (end == std::string::npos) end = all.size();
    const std::string row = all.substr(begin, end - begin);
    const size_t nul = row.find('\0');
    rows.emplace_back(row.substr(0, nul), row.substr(nul + 1));
    begin = end + 1;
  }
  return rows;
}

class CompiledRows : public Translator {
 protected:
  // The same rendering of a value, in the translator's state.
  std::string showInTranslator(const std::string& module, const char* function,
                               const std::string& key) {
    return lua(std::string(kShow) + "return show(require('" + module + "')." + function + "('" +
               key + "'))");
  }
};

TEST_F(CompiledRows, EveryRowOfEveryLanguageEqualsTheModulesOwnRow) {
  const struct {
    const char* module;
    const char* function;
    size_t rows;
  } cases[] = {
      {"commonTerms_eng", "getString", 760},        {"commonTerms_deu", "getString", 753},
      {"commonTerms_fra", "getString", 753},        {"commonTerms_jpn", "getString", 753},
      {"vexa_attributes_eng", "getAttribute", 246}, {"vexa_attributes_jpn", "getAttribute", 246},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    const auto rows = ownRows(c.module, c.function);
    EXPECT_EQ(rows.size(), c.rows);
    for (const auto& row : rows) {
      // Keys are plain names or hexadecimal digits, so they go into the chunk as they are.
      ASSERT_EQ(row.first.find_first_of("'\\"), std::string::npos);
      EXPECT_EQ(showInTranslator(c.module, c.function, row.first), row.second) << row.first;
    }
  }
}

TEST_F(CompiledRows, ALookedUpRowIsTheSameValueAndAMissingKeyIsNil) {
  EXPECT_EQ(lua("local m = require('vexa_attributes_eng')\n"
                "local a = m.getAttribute('00100592')\n"
                "return tostring(a ~= nil and rawequal(a, m.getAttribute('00100592')))"),
            "true");
  EXPECT_EQ(lua("local m = require('vexa_attributes_jpn')\n"
                "local a = m.getAttribute('00100592')\n"
                "return tostring(a ~= nil and rawequal(a, m.getAttribute('00100592')))"),
            "true");
  const char* const missing[] = {"'kUsageTypeNoSuchTerm'", "nil", "5", "{}"};
  for (const char* key : missing) {
    SCOPED_TRACE(key);
    EXPECT_EQ(
        lua(std::string("return tostring(require('commonTerms_eng').getString(") + key + "))"),
        "nil");
    EXPECT_EQ(lua(std::string("return tostring(require('vexa_attributes_jpn').getAttribute(") +
                  key + "))"),
              "nil");
  }
}

}  // namespace

// The generated table modules, run in a plain Lua 5.1 state the way the translator scripts use
// them: the module returns its global table, which answers getString / getAttribute, and the
// debugging prints write what they are meant to.

#include <gtest/gtest.h>

#include <algorithm>
#include <lua.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Lets a unique_ptr close the Lua state, so each test's state is released when its State goes out
// of scope.
struct StateCloser {
  void operator()(lua_State* L) const { lua_close(L); }
};
using State = std::unique_ptr<lua_State, StateCloser>;

std::string modulePath(const std::string& name) {
  // VEXA_LUA_TABLES_DIR is a macro naming the directory of the generated modules; for example
  // "commonTerms_eng" becomes that directory plus "/commonTerms_eng.lua".
  return std::string(VEXA_LUA_TABLES_DIR) + "/" + name + ".lua";
}

// Runs a module file and leaves the value it returns on the stack; the state also collects every
// line that print writes into the global table "printed".
State loadModule(const std::string& name) {
  State L(luaL_newstate());
  luaL_openlibs(L.get());
  const char* capture =
      "printed = {}\n"
      "print = function(...)\n"
      "  local parts = {}\n"
      "  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end\n"
      "  printed[#printed + 1] = table.concat(parts, '\\t')\n"
      "end\n";
  // The capture is installed before the module runs, so prints made while loading are collected
  // too; like the standard print, it joins its arguments with tabs.
  EXPECT_EQ(luaL_dostring(L.get(), capture), 0);
  const std::string path = modulePath(name);
  // A failed load or call leaves its error message on top; it is reported, and a nil is pushed so
  // callers still find one value on top, which their istable checks then reject.
  if (luaL_loadfile(L.get(), path.c_str()) != 0 || lua_pcall(L.get(), 0, 1, 0) != 0) {
    ADD_FAILURE() << name << ": " << lua_tostring(L.get(), -1);
    lua_pushnil(L.get());
  }
  return L;
}

// Calls module.<fn>(arg) with the module on top of the stack; leaves the result on the stack.
void callOn(lua_State* L, const char* fn, const std::string& arg) {
  // Takes the function from the module at -1; pcall pops the function and the argument and leaves
  // one result, so the module then sits at -2.
  lua_getfield(L, -1, fn);
  lua_pushlstring(L, arg.data(), arg.size());
  ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0) << lua_tostring(L, -1);
}

std::optional<std::string> stringField(lua_State* L, int index, const char* key) {
  lua_getfield(L, index, key);
  std::optional<std::string> out;
  // Only real strings count: a number field gives nullopt because lua_type does not convert, and
  // lua_objlen keeps the full length even past embedded zero bytes.
  if (lua_type(L, -1) == LUA_TSTRING) out = std::string(lua_tostring(L, -1), lua_objlen(L, -1));
  lua_pop(L, 1);
  return out;
}

std::vector<std::string> printed(lua_State* L) {
  std::vector<std::string> lines;
  lua_getglobal(L, "printed");
  // Walks the array from index 1 up to the first nil; the capture appends without gaps, so that
  // nil marks its end.
  for (int i = 1;; ++i) {
    lua_rawgeti(L, -1, i);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      break;
    }
    lines.emplace_back(lua_tostring(L, -1));
    lua_pop(L, 1);
  }
  // Pops the printed table, leaving the stack as the caller had it.
  lua_pop(L, 1);
  return lines;
}

TEST(LuaTermModules, ReturnTheirGlobalTableWithEncoding) {
  for (const char* lng : {"eng", "deu", "fra", "jpn"}) {
    SCOPED_TRACE(lng);
    State L = loadModule(std::string("commonTerms_") + lng);
    // lua_rawequal tests identity: the value the module returns must be the very table stored in
    // the global usageTypes_<lng>, not a copy of it.
    ASSERT_TRUE(lua_istable(L.get(), -1));
    lua_getglobal(L.get(), (std::string("usageTypes_") + lng).c_str());
    EXPECT_TRUE(lua_rawequal(L.get(), -1, -2));
    // Pops the global, so the module is on top again for stringField.
    lua_pop(L.get(), 1);
    EXPECT_EQ(stringField(L.get(), -1, "encoding"), "utf-8");
  }
}

TEST(LuaTermModules, GetStringGivesTheTextOrNil) {
  struct Case {
    const char* lng;
    const char* key;
    std::optional<std::string> text;
  };
  // Keys match exactly: the lower-case spelling gets nil, an empty text is a string and not nil,
  // and a key present in eng but absent in deu or jpn gives nil with no fallback to English.
  const Case cases[] = {
      {"eng", "kUsageTypeDevice", "Device"},
      {"deu", "kUsageTypeDevice", "Gerät"},
      {"fra", "kUsageTypeDevice", "Périphérique"},
      {"jpn", "kUsageTypeDevice", "デバイス"},
      {"eng", "kUsageTypeBlankLine", ""},
      {"fra", "kUsageTypeEmptyString", ""},
      {"eng", "kAuxTermTo", " to "},
      {"fra", "kAuxTermSourceHeader", "Source : "},
      {"eng", "kUsageTypeReqBufSizeInSamps", "Required Buffer Size in Samples"},
      {"eng", "atat_kUsageTypeConfigurationListStep", "Configuration List Step"},
      {"deu", "atat_kUsageTypeConfigurationListStep", std::nullopt},
      {"jpn", "atat_kUsageTypeConfigurationListStep", std::nullopt},
      {"eng", "kUsageTypeNoSuchKey", std::nullopt},
      {"eng", "kusagetypedevice", std::nullopt},
      {"deu", "VEXA_elaboration_INVALID_NUM_SAMPLES", "Ungültige Sample-Anzahl."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lng) + " " + c.key);
    State L = loadModule(std::string("commonTerms_") + c.lng);
    callOn(L.get(), "getString", c.key);
    if (c.text) {
      ASSERT_EQ(lua_type(L.get(), -1), LUA_TSTRING);
      EXPECT_EQ(std::string(lua_tostring(L.get(), -1), lua_objlen(L.get(), -1)), *c.text);
    } else {
      EXPECT_TRUE(lua_isnil(L.get(), -1));
    }
  }
}

TEST(LuaAttributeModules, ReturnTheirGlobalTableWithEncoding) {
  for (const char* lng : {"eng", "jpn"}) {
    SCOPED_TRACE(lng);
    State L = loadModule(std::string("vexa_attributes_") + lng);
    ASSERT_TRUE(lua_istable(L.get(), -1));
    lua_getglobal(L.get(), (std::string("vexa_32_attributes_") + lng).c_str());
    EXPECT_TRUE(lua_rawequal(L.get(), -1, -2));
    lua_pop(L.get(), 1);
    EXPECT_EQ(stringField(L.get(), -1, "encoding"), "utf-8");
  }
}

TEST(LuaAttributeModules, GetAttributeGivesNameAndValueNames) {
  struct Case {
    const char* lng;
    const char* id;
    std::optional<std::string> shortName;
    std::vector<std::pair<std::string, std::optional<std::string>>> values;
  };
  // Ids are eight upper-case hex digits; the lower-case form and a seven-character spelling both
  // give nil. The short name stays English in jpn, while some value names are translated.
  const Case cases[] = {
      {"eng", "00100592", "Range Check", {{"0", std::nullopt}, {"1", std::nullopt}}},
      {"eng", "001312D1", "Vertical Range", {}},
      {"eng", "001312D3", "Vertical Coupling", {{"0", "AC"}, {"1", "DC"}, {"2", "Ground"}}},
      {"jpn", "001312D3", "Vertical Coupling", {{"0", "AC"}, {"1", "DC"}, {"2", "グランド"}}},
      {"jpn", "00118D19", "Data Justification", {{"1", "左"}, {"2", "右"}}},
      {"eng", "00131399", "Video Signal Format", {{"1045", "1080p/24 Fps"}}},
      {"jpn", "00131399", "Video Signal Format", {{"1045", "1080p/24 Fps"}}},
      {"eng", "001312d3", std::nullopt, {}},
      {"eng", "00012345", std::nullopt, {}},
      {"jpn", "1250003", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lng) + " " + c.id);
    State L = loadModule(std::string("vexa_attributes_") + c.lng);
    callOn(L.get(), "getAttribute", c.id);
    if (!c.shortName) {
      EXPECT_TRUE(lua_isnil(L.get(), -1));
      continue;
    }
    ASSERT_TRUE(lua_istable(L.get(), -1));
    EXPECT_EQ(stringField(L.get(), -1, "shortName"), c.shortName);
    lua_getfield(L.get(), -1, "enums");
    ASSERT_TRUE(lua_istable(L.get(), -1));
    // A nullopt name means the enums entry for that key is missing or is not a string.
    for (const auto& [value, name] : c.values)
      EXPECT_EQ(stringField(L.get(), -1, value.c_str()), name);
  }
}

TEST(LuaAttributeModules, RangeCheckHasNoValueNames) {
  State L = loadModule("vexa_attributes_eng");
  callOn(L.get(), "getAttribute", "00100592");
  lua_getfield(L.get(), -1, "enums");
  lua_pushnil(L.get());
  // lua_next with a nil key returns 0 only when the table has no entries at all.
  EXPECT_EQ(lua_next(L.get(), -2), 0);
}

TEST(LuaTableModules, DebugPrintsWriteTheirLines) {
  State L = loadModule("vexa_attributes_jpn");
  lua_getfield(L.get(), -1, "printattr");
  lua_pushstring(L.get(), "00118D19");
  ASSERT_EQ(lua_pcall(L.get(), 1, 0, 0), 0) << lua_tostring(L.get(), -1);
  std::vector<std::string> lines = printed(L.get());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Data Justification");
  // printattr lists the values in table traversal order, which Lua does not fix, so the lines
  // after the name are sorted before they are compared.
  std::sort(lines.begin() + 1, lines.end());
  EXPECT_EQ(lines[1], "  1: 左");
  EXPECT_EQ(lines[2], "  2: 右");

  State T = loadModule("commonTerms_eng");
  ASSERT_EQ(luaL_dostring(T.get(), "usageTypes_eng.tprint({a = {b = 'x'}})"), 0)
      << lua_tostring(T.get(), -1);
  // tprint writes a nested table's key with nothing after the colon, then that table's members
  // indented by two spaces.
  EXPECT_EQ(printed(T.get()), (std::vector<std::string>{"a: ", "  b: x"}));
}

}  // namespace

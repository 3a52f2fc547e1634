// The Lua translator host: creation and its failures, the environment the scripts see, and the two
// translation entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AllocationHook.h"
#include "foundation/StatusCodes.h"
#include "translator_fixture.h"

namespace {

using testsupport::payload;
using testsupport::Translator;

// The settings hold directories written with the $_zuShared32Dir placeholder, not absolute paths.
TEST(Registration, TextAndFactory) {
  EXPECT_STREQ(zumxl::mxlatorRegistrationInfo(),
               "{\"zuxlatorlua_xlator\":\"mxlator\",\"zuxlatorlua_settings\":{\"driverName\":"
               "\"vexa\",\"zuSharedErrorsDir\":\"$_zuShared32Dir/errors\",\"MIErrorsDir\":\"$_"
               "zuShared32Dir/mierrors\"}}");
  // A status that already holds an error makes no translator and keeps its code.
  zuerr::Status failed;
  // A status that already holds an error acts as a precondition failure: no translator is made and
  // the code is not overwritten.
  failed.setCode(-1);
  EXPECT_EQ(zumxl::createMxlator("mxlator_vexa", "{}", &failed), nullptr);
  EXPECT_EQ(failed.code, -1);
}

// The hook lives only inside the inner block, so only the creation call meets failing allocations.
// The failure must come back as zuapalerr_memoryFull with a null translator.
TEST(Registration, ObjectThatCannotBeAllocatedIsReported) {
  zuerr::Status status;
  zuxlator::Xlator* xlator = nullptr;
  {
    auto failing = testsupport::AllocationHook::failingAfter(0);
    xlator = zumxl::createMxlator("mxlator_vexa", zumxl::mxlatorRegistrationInfo(), &status);
  }
  EXPECT_EQ(xlator, nullptr);
  EXPECT_EQ(status.code, zuapalerr_memoryFull);
}

// Each created translator gets its own Lua state, so globals set through one never reach the
// other.
TEST(Registration, TwoTranslatorsHaveTwoStates) {
  zuerr::Status status;
  zuxlator::Xlator* a =
      zumxl::createMxlator("mxlator_vexa", zumxl::mxlatorRegistrationInfo(), &status);
  zuxlator::Xlator* b =
      zumxl::createMxlator("mxlator_vexa", zumxl::mxlatorRegistrationInfo(), &status);
  ASSERT_TRUE(a && b) << payload(status);
  EXPECT_NE(reinterpret_cast<zuxlatorlua::LuaXlator*>(a)->state,
            reinterpret_cast<zuxlatorlua::LuaXlator*>(b)->state);
  // The size field of the object is expected to be 32.
  EXPECT_EQ(a->size, 32u);
  a->destroy(a);
  b->destroy(b);
}

// Empty package.path and package.cpath leave require with only the preloaded embedded modules.
// That is why 'nosuchmodule' fails while 'util' and 'mxlator' load. zumxl_unmapErrorCode maps
// -1074097152 to -52000 and leaves 5 as it is.
TEST_F(Translator, EnvironmentOfTheScripts) {
  struct Case {
    const char* chunk;
    const char* expected;
  } const cases[] = {
      {"return package.path", ""},
      {"return package.cpath", ""},
      {"return zuxlatorlua_name", "mxlator_vexa"},
      {"return zuxlatorlua_settings.driverName", "vexa"},
      {"return zuxlatorlua_settings.MIErrorsDir", "$_zuShared32Dir/mierrors"},
      {"return tostring(zuxlatorlua_xlator == require('mxlator'))", "true"},
      {"return zumxl_unmapErrorCode(-1074097152)", "-52000"},
      {"return zumxl_unmapErrorCode(5)", "5"},
      {"return type(json) .. type(stdint) .. type(zuxlatorluautils) .. type(cjson) .. type(lfs)",
       "tabletabletabletabletable"},
      {"return type(coroutine)", "table"},
      {"return tostring(pcall(require, 'nosuchmodule'))", "false"},
      {"return tostring(require('util') ~= nil)", "true"},
      {"return require('zumxl_defaultAttrTable').encoding", "utf-8"},
      {"return tostring(require('zumxl_defaultAttrTable').getAttribute('00100592'))", "nil"},
      {"return zumxl_utilities.convertLangShortToLong('zzz')", "Zzzzzzz"},
      {"return zumxl_utilities.convertLangLongToShort('ChineseS')", "chs"},
      {"return tostring(zumxl_utilities.convertLangLongToShort('Zzzzzzz'))", "nil"},
      {"return table.concat(require('mxlator').Ades, ',')", "none,qv,kelmor,atelier"},
      {"return zuxlatorlua_errHandler('boom'):match('^boom\\nstack traceback:') ~= nil and 'ok'",
       "ok"},
  };
  // lua() runs a chunk in the fixture's translator and returns its result as text.
  for (const Case& c : cases) EXPECT_EQ(lua(c.chunk), c.expected) << c.chunk;
  // A non-number argument raises a Lua argument error, whose message the fixture returns as text.
  EXPECT_NE(lua("return zumxl_unmapErrorCode('x')").find("bad argument #1"), std::string::npos);
}

// Each entry called with a status that already holds an error does nothing.
TEST_F(Translator, EntriesKeepAnEarlierError) {
  // The status is set to -7 before the calls. Both entries must return nothing and leave -7 in
  // place.
  zuerr::Status status;
  status.setCode(-7);
  EXPECT_EQ(dynamicDesc("{}", 0, "json1", status), "<null>");
  EXPECT_EQ(staticDesc(-52000, 0, status), "<null>");
  EXPECT_EQ(status.code, -7);
}

TEST_F(Translator, ScriptResultsAndFailuresBecomeStatuses) {
  {
    zuerr::Status status;
    // A format other than "json1" gives zuapalerr_unsupportedFormat along with a dynamic-desc
    // debug item.
    EXPECT_EQ(dynamicDesc("{}", 0, "x", status), "<null>");
    EXPECT_EQ(status.code, zuapalerr_unsupportedFormat);
    EXPECT_NE(payload(status).find("\"error_constant\":\"(int32_t)lua_tointeger(L, -1)\""),
              std::string::npos);
    EXPECT_NE(
        payload(status).find("\"zuxlatorlua_debug\":{\"debug\":\"failed to get dynamic desc\"}"),
        std::string::npos)
        << payload(status);
  }
  // Malformed payloads and attribute values that are no numbers fail the call, never the process.
  for (const char* bad : {"{", "", "[1,", "5",
                          "{\"translator_info\":{\"ordered_data\":[{\"type\":"
                          "\"usage\",\"usage\":\"kUsageTypeAttributeId\","
                          "\"value\":\"abc\"}]}}"}) {
    // Every malformed payload must be reported through the status. Each report holds the Lua
    // runtime error code 2 with its traceback, and the internal_error item comes before the debug
    // item.
    zuerr::Status status;
    EXPECT_EQ(dynamicDesc(bad, 0, "json1", status), "<null>") << bad;
    EXPECT_EQ(status.code, zuapalerr_softwareFaultAPALInternalUseOnly) << bad;
    const std::string p = payload(status);
    EXPECT_NE(p.find("\"internal_error\":{\"api\":\"lua\",\"code\":2,\"string\":"),
              std::string::npos)
        << p;
    EXPECT_NE(p.find("stack traceback"), std::string::npos) << p;
    EXPECT_NE(p.find("\"zuxlatorlua_debug\":{\"debug\":\"failed to get dynamic desc\"}"),
              std::string::npos)
        << p;
    EXPECT_LT(p.find("\"internal_error\""), p.find("\"zuxlatorlua_debug\""));
  }
  // A result of 0 gives no text and leaves the status alone.
  lua("zuxlatorlua_xlator.getDynamicDesc = function() return 0 end");
  zuerr::Status status;
  EXPECT_EQ(dynamicDesc("{}", 0, "json1", status), "<null>");
  EXPECT_EQ(status.code, 0);
  // Without a message handler the message has no traceback.
  lua("zuxlatorlua_xlator.getStaticDesc = function() error('plain', 0) end; zuxlatorlua_errHandler "
      "= 1");
  EXPECT_EQ(staticDesc(1, 0, status), "<null>");
  EXPECT_EQ(status.code, zuapalerr_softwareFaultAPALInternalUseOnly);
  EXPECT_NE(payload(status).find("\"string\":\"plain\"},\"zuxlatorlua_debug\":{\"debug\":\"failed "
                                 "to get static desc\"}"),
            std::string::npos)
      << payload(status);
}

// Only names ending in .lua or .luac are compiled. skipped.txt and noext are passed over without a
// message, even though their text would not compile.
TEST(Preload, SourceThatDoesNotCompileIsReportedAndTheOthersStored) {
  const char good[] = "return 42";
  const char bad[] = "x = = 1";
  const zuxlatorlua::EmbeddedSource sources[] = {
      {"t.lua", sizeof bad - 1, bad},
      {"good.lua", sizeof good - 1, good},
      {"skipped.txt", sizeof bad - 1, bad},
      {"noext", sizeof bad - 1, bad},
  };
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  testing::internal::CaptureStderr();
  // Returns 1 here, where exactly one Lua-named source fails to compile. The failure is printed to
  // stderr with Lua's chunk position, and the stack is left empty.
  EXPECT_EQ(zuxlatorlua::preloadEmbeddedModules(L, sources, 4), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("ERROR: Failed to load \"t.lua\": ", 0), 0u) << err;
  EXPECT_NE(err.find("t.lua\"]:1:"), std::string::npos) << err;
  EXPECT_EQ(err.find("skipped"), std::string::npos);
  EXPECT_EQ(lua_gettop(L), 0);
  luaL_dostring(L, "return require('good')");
  EXPECT_EQ(lua_tointeger(L, -1), 42);
  lua_close(L);

  // Creation with such a source fails and leaves no state.
  zuxlatorlua::LuaXlator object;
  zuerr::Status status;
  testing::internal::CaptureStderr();
  zuxlatorlua::LuaXlator::createWithSources(&object, "mxlator_vexa", "{}", sources, 2, status);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(status.code, zuapalerr_softwareFaultAPALInternalUseOnly);
  EXPECT_EQ(object.state, nullptr);
  EXPECT_NE(payload(status).find("\"internal_error\":{\"api\":\"lua\",\"code\":1},"
                                 "\"zuxlatorlua_debug\":{\"debug\":\"failed to add embedded "
                                 "modules to preload table\"}"),
            std::string::npos)
      << payload(status);
}

// The match is case-sensitive and needs a name before the suffix: "lua" and "a.LUA" are rejected,
// while "a.b.luac" is accepted.
TEST(Preload, SourceNamesAndPrecompiledChunks) {
  using zuxlatorlua::isLuaSourceName;
  EXPECT_TRUE(isLuaSourceName("a.lua"));
  EXPECT_TRUE(isLuaSourceName("a.b.luac"));
  EXPECT_FALSE(isLuaSourceName("a.lua.txt"));
  EXPECT_FALSE(isLuaSourceName("lua"));
  EXPECT_FALSE(isLuaSourceName("a.LUA"));
  // Every embedded source is stored precompiled, in loading order.
  const char* const names[] = {"json.lua",
                               "util.lua",
                               "commonTerms_eng.lua",
                               "commonTerms_jpn.lua",
                               "commonTerms_fra.lua",
                               "commonTerms_deu.lua",
                               "zumxl_defaultAttrTable.lua",
                               "mxlator.lua",
                               "zumxl_utilities.lua",
                               "vexa_attributes_eng.lua",
                               "vexa_attributes_jpn.lua",
                               "zuxlatorlua.lua"};
  // The embedded sources are twelve, in a fixed loading order. Each text starts with byte 0x1b,
  // the first byte of a precompiled Lua chunk.
  ASSERT_EQ(zuxlatorlua::kEmbeddedSourceCount, 12u);
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_STREQ(zuxlatorlua::kEmbeddedSources[i].fileName, names[i]);
    EXPECT_EQ(zuxlatorlua::kEmbeddedSources[i].text[0], '\x1b') << names[i];
  }
}

// Invalid JSON, a missing zuxlatorlua_xlator and an unknown module each fail setup. The path
// setting is split on ';', empty parts are dropped, backslashes become slashes, a trailing slash
// is removed and "/?.lua" is appended. So ";a;;b\\c;d/;" gives "a/?.lua;b/c/?.lua;d/?.lua", and
// the unknown $nope expands to nothing.
TEST(Setup, FailuresAndSearchPath) {
  struct Case {
    const char* registrationInfo;
    bool ok;
    const char* path;  // package.path when ok
  } const cases[] = {
      {"{", false, nullptr},
      {"{}", false, nullptr},
      {"{\"zuxlatorlua_xlator\":\"nosuchmodule\"}", false, nullptr},
      {"{\"zuxlatorlua_xlator\":\"mxlator\"}", true, ""},
      {"{\"zuxlatorlua_xlator\":\"mxlator\",\"zuxlatorlua_path\":\";a;;b\\\\c;d/;\"}", true,
       "a/?.lua;b/c/?.lua;d/?.lua"},
      {"{\"zuxlatorlua_xlator\":\"mxlator\",\"zuxlatorlua_path\":\"$nope/x\"}", true, "/x/?.lua"},
  };
  for (const Case& c : cases) {
    zuerr::Status status;
    // The name "n" must appear in the debug payload of a failed setup, next to the registration
    // info.
    zuxlator::Xlator* x = zumxl::createMxlator("n", c.registrationInfo, &status);
    EXPECT_EQ(x != nullptr, c.ok) << c.registrationInfo;
    if (!c.ok) {
      EXPECT_EQ(status.code, zuapalerr_softwareFaultAPALInternalUseOnly);
      const std::string p = payload(status);
      EXPECT_NE(p.find("\"zuxlatorlua_debug\":{\"debug\":\"lua setupEnv failed\",\"name\":\"n\","
                       "\"registrationInfo\":"),
                std::string::npos)
          << p;
      continue;
    }
    lua_State* L = reinterpret_cast<zuxlatorlua::LuaXlator*>(x)->state;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    EXPECT_STREQ(lua_tostring(L, -1), c.path) << c.registrationInfo;
    // Pops package and path before the translator is destroyed.
    lua_settop(L, 0);
    x->destroy(x);
  }
}

}  // namespace

// Test fixture: a Lua translator made by the driver's factory, with helpers that run Lua in its
// state and call its two entries with a plain realloc allocator.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "foundation/Status.h"
#include "zuxlatorlua/LuaXlator.h"
#include "zuxlatorlua/createMxlator.h"

namespace testsupport {

inline void* testAllocate(void* block, size_t size, void*, zuerr::Status*) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, size);
}

// A translator result taken over, or "<null>".
inline std::string take(char* text) {
  if (!text) return "<null>";
  std::string result = text;
  std::free(text);
  return result;
}

inline std::string payload(const zuerr::Status& status) { return status.json ? status.json : ""; }

class Translator : public ::testing::Test {
 protected:
  void SetUp() override {
    zuerr::Status status;
    xlator = zumxl::createMxlator("mxlator_vexa", zumxl::mxlatorRegistrationInfo(), &status);
    ASSERT_EQ(status.code, 0) << payload(status);
    ASSERT_NE(xlator, nullptr);
  }
  void TearDown() override {
    if (xlator) xlator->destroy(xlator);
  }
  lua_State* state() const { return reinterpret_cast<zuxlatorlua::LuaXlator*>(xlator)->state; }

  // Runs a chunk in the translator's state; its first result as text, or "error: <message>".
  std::string lua(const std::string& chunk) {
    lua_State* L = state();
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
      std::string message = std::string("error: ") + lua_tostring(L, -1);
      lua_settop(L, 0);
      return message;
    }
    const char* text = lua_tostring(L, -1);
    std::string result = text ? text : (lua_isnil(L, -1) ? "nil" : "<not text>");
    lua_settop(L, 0);
    return result;
  }

  std::string dynamicDesc(const std::string& json, uint32_t language, const char* format,
                          zuerr::Status& status) {
    return take(xlator->getDynamicDesc(xlator, json.c_str(), language, format, &testAllocate,
                                       nullptr, &status));
  }
  std::string staticDesc(int32_t code, uint32_t language, zuerr::Status& status) {
    return take(xlator->getStaticDesc(xlator, code, language, &testAllocate, nullptr, &status));
  }

  zuxlator::Xlator* xlator = nullptr;
};

}  // namespace testsupport

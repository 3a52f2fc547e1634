// The Lua translator: a translator record whose work is done by the embedded scripts in a Lua
// state of its own. The factory allocates the object with a non-throwing allocation and calls
// create; the framework calls the two entries and destroy.
//
// Failures land in the caller's status; "internal_error" is {"api":"lua","code","string"} and
// comes before "zuxlatorlua_debug", whose "debug" text names the step:
//   -52000 "failed to create lua state"
//   -52003 "failed to load lua lib" (+ "lib")
//   -52003 "failed to add embedded modules to preload table" (internal_error code 1)
//   -52003 "lua setupEnv failed" (+ "name", "registrationInfo")
//   -52003 "failed to get static desc" / "failed to get dynamic desc"
//   a non-zero number that getDynamicDesc returns: that code, "failed to get dynamic desc"
//
// Cost: a translator serves one translation. Its state runs without garbage collection (its
// memory, bounded by the payloads it reads, is freed whole by destroy), and the precompiled
// sources are loaded by their preload entries on first require, so a translation loads only the
// tables it reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/Status.h"
#include "zuxlatorlua/EmbeddedSources.h"
#include "zuxlatorlua/XlatorFramework.h"

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace zuxlatorlua {

// One library opened into every state: called with its name as the one argument.
struct LuaLibrary {
  const char* name;
  lua_CFunction open;
};
// The twelve libraries in opening order, ended by a row with a null open function.
extern const LuaLibrary kLuaLibraries[];

struct LuaXlator {
  zuxlator::Xlator xlator;  // first, so that the object is its own translator record
  lua_State* state;

  static void create(LuaXlator* object, const char* name, const char* registrationInfo,
                     zuerr::Status& status) noexcept;
  // create with another set of sources in place of the embedded ones.
  static void createWithSources(LuaXlator* object, const char* name, const char* registrationInfo,
                                const EmbeddedSource* sources, size_t count,
                                zuerr::Status& status) noexcept;
  static void destroy(zuxlator::Xlator* object) noexcept;
  static char* getStaticDesc(zuxlator::Xlator* object, int32_t code, uint32_t language,
                             zuxlator::Allocator allocate, void* allocContext,
                             zuerr::Status* status) noexcept;
  static char* getDynamicDesc(zuxlator::Xlator* object, const char* statusJson, uint32_t language,
                              const char* format, zuxlator::Allocator allocate, void* allocContext,
                              zuerr::Status* status) noexcept;
};

// "x.lua" and "x.luac" qualify; the name must have a dot.
bool isLuaSourceName(const char* fileName) noexcept;
// Puts the sources into package.preload under their names without extension. Text sources are
// compiled now; a precompiled chunk (checked when the library was built) is loaded by its
// preload entry on first require. A source that does not compile writes
// "ERROR: Failed to load "<file>": <message>" to standard error and the others are still stored.
// 0 when every qualifying source was stored, 1 otherwise.
int preloadEmbeddedModules(lua_State* L, const EmbeddedSource* sources, size_t count) noexcept;

}  // namespace zuxlatorlua

/*
 * Builds the Lua translator and runs its two entries. createWithSources makes an arena state with
 * collection stopped, opens each library of kLuaLibraries under lua_cpcall, fills package.preload
 * with the embedded sources and three native modules, and then runs the script setup. Any failing
 * step closes the state, which is stored only when all steps succeed. getStaticDesc and
 * getDynamicDesc fill a Call and run runTranslation under lua_cpcall; it calls the script's
 * matching function and copies the returned text through the caller's allocator. Failures go to
 * the caller's status through recordFailure, and static descriptions are remembered through
 * SearchMemo for the rest of the translation.
 */
#include "zuxlatorlua/LuaXlator.h"

#include <cstdio>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lfs.h>
#include <lua.h>
#include <lualib.h>
}

#include "foundation/MemoryHook.h"
#include "foundation/StatusCodes.h"
#include "jsonz/jsonz.h"
#include "zuxlator/SearchMemo.h"
#include "zuxlator/Session.h"
#include "zuxlatorlua/CompiledRows.h"
#include "zuxlatorlua/LevelHelpers.h"
#include "zuxlatorlua/LuaArena.h"
#include "zuxlatorlua/stdintModule.h"
#include "zuxlatorlua/utils.h"

extern "C" int luaopen_cjson(lua_State* L);

namespace zuxlatorlua {
namespace {

// Lua CJSON returns its table without a global; scripts and the environment expect "cjson" both
// as a global and as a loaded module.
int openCjson(lua_State* L) {
  // The stack after each step: [cjson], [cjson, cjson], then [cjson] once the global takes its
  // copy, [cjson, package], [cjson, package, loaded]. The -3 copy goes into loaded, and the two
  // pops leave only cjson. When package is not a table, only package is popped.
  luaopen_cjson(L);
  lua_pushvalue(L, -1);
  lua_setglobal(L, "cjson");
  lua_getglobal(L, "package");
  if (lua_istable(L, -1)) {
    lua_getfield(L, -1, "loaded");
    if (lua_istable(L, -1)) {
      lua_pushvalue(L, -3);
      lua_setfield(L, -2, "cjson");
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return 1;
}

const zuerr::SourceLocation kStateFailed =
    ZUERR_SOURCE_LOCATION("zuxlatorlua/LuaXlator", 142, zuapalerr_memoryFull);
const zuerr::SourceLocation kLibraryFailed =
    ZUERR_SOURCE_LOCATION("zuxlatorlua/LuaXlator", 163, zuapalerr_softwareFaultAPALInternalUseOnly);
const zuerr::SourceLocation kPreloadFailed =
    ZUERR_SOURCE_LOCATION("zuxlatorlua/LuaXlator", 176, zuapalerr_softwareFaultAPALInternalUseOnly);
const zuerr::SourceLocation kSetupFailed =
    ZUERR_SOURCE_LOCATION("zuxlatorlua/LuaXlator", 190, zuapalerr_softwareFaultAPALInternalUseOnly);
const zuerr::SourceLocation kStaticFailed =
    ZUERR_SOURCE_LOCATION("zuxlatorlua/LuaXlator", 251, zuapalerr_softwareFaultAPALInternalUseOnly);
const zuerr::SourceLocation kDynamicFailed =
    ZUERR_SOURCE_LOCATION("zuxlatorlua/LuaXlator", 298, zuapalerr_softwareFaultAPALInternalUseOnly);
const zuerr::SourceLocation kScriptCode = {"zuxlatorlua/LuaXlator", 284, VEXA_COMPONENT,
                                           "(int32_t)lua_tointeger(L, -1)"};

// Sets code with location; on a change writes "internal_error" (when rc is not 0) and then the
// "zuxlatorlua_debug" object with "debug" and up to two further string members.
void recordFailure(zuerr::Status& status, int32_t code, const zuerr::SourceLocation& location,
                   int rc, const char* message, const char* debug, const char* key1 = nullptr,
                   const char* value1 = nullptr, const char* key2 = nullptr,
                   const char* value2 = nullptr) {
  if (!status.setCodeWithLocation(code, location)) return;
  const jsonz_Grower grower = status.grower();
  char* cursor = status.jsonAppendPoint(2);
  if (rc != 0) {
    cursor = jsonz_beginObject(cursor, "internal_error", grower);
    cursor = jsonz_addString(cursor, "api", "lua", grower);
    cursor = jsonz_addInt(cursor, "code", rc, grower);
    if (message) cursor = jsonz_addString(cursor, "string", message, grower);
    cursor = jsonz_endObject(cursor);
  }
  cursor = jsonz_beginObject(cursor, "zuxlatorlua_debug", grower);
  cursor = jsonz_addString(cursor, "debug", debug, grower);
  // A null value becomes an empty string, so a named member is always written.
  if (key1) cursor = jsonz_addString(cursor, key1, value1 ? value1 : "", grower);
  if (key2) cursor = jsonz_addString(cursor, key2, value2 ? value2 : "", grower);
  jsonz_endObject(cursor);
}

const char* stripExtensionInto(const char* fileName, char* buffer, size_t size) {
  const char* dot = std::strrchr(fileName, '.');
  size_t n = dot ? static_cast<size_t>(dot - fileName) : std::strlen(fileName);
  // Keeps at most size - 1 characters for the terminator, and size must not be zero. The extension
  // starts at the last dot: "a.b.lua" gives "a.b", and a name without a dot is kept whole.
  if (n >= size) n = size - 1;
  std::memcpy(buffer, fileName, n);
  buffer[n] = '\0';
  return buffer;
}

// The preload entry of a precompiled chunk: loads it on first require and runs it with require's
// arguments.
int lazyChunkLoader(lua_State* L) {
  const EmbeddedSource* source =
      static_cast<const EmbeddedSource*>(lua_touserdata(L, lua_upvalueindex(1)));
  // A chunk that does not load raises its message, which require passes on.
  if (luaL_loadbuffer(L, source->text, source->length, source->fileName) != 0) return lua_error(L);
  // Stack: require's arguments, then the chunk. Moving the chunk to index 1 calls it with all of
  // those arguments, and every result is returned.
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

bool isPrecompiled(const EmbeddedSource& source) {
  // Compares the first byte with the first byte of Lua's binary-chunk signature; an empty source
  // counts as text.
  return source.length > 0 && source.text[0] == LUA_SIGNATURE[0];
}

int openLibrary(lua_State* L) {
  // Runs under lua_cpcall, so the row is the light userdata at index 1, and an error in the opener
  // comes back as a non-zero code instead of a panic.
  const LuaLibrary* row = static_cast<const LuaLibrary*>(lua_touserdata(L, 1));
  lua_pushcfunction(L, row->open);
  lua_pushstring(L, row->name);
  lua_call(L, 1, 0);
  return 0;
}

struct SetupArgs {
  const char* name;
  const char* registrationInfo;
};

int callSetupEnv(lua_State* L) {
  const SetupArgs* args = static_cast<const SetupArgs*>(lua_touserdata(L, 1));
  // The zuxlatorlua module must define the global zuxlatorlua_setupEnv. Otherwise calling the nil
  // below raises an error, which lua_cpcall reports as a setup failure.
  lua_getglobal(L, "require");
  lua_pushstring(L, "zuxlatorlua");
  lua_call(L, 1, 0);
  lua_getglobal(L, "zuxlatorlua_setupEnv");
  lua_pushstring(L, args->name);
  lua_pushstring(L, args->registrationInfo);
  lua_call(L, 2, 0);
  return 0;
}

// The caller's copy of a result text, through the caller's allocation function.
char* copyResult(const char* text, size_t length, zuxlator::Allocator allocate, void* allocContext,
                 zuerr::Status* status) {
  // One byte more than the text, for the terminator. Zero bytes inside the text are copied too.
  // Null when the allocator returns null or sets an error in the status.
  char* buffer = static_cast<char*>(allocate(nullptr, length + 1, allocContext, status));
  if (status->isError() || !buffer) return nullptr;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return buffer;
}

// One translation call, run under lua_cpcall.
struct Call {
  bool dynamic;
  int32_t code;
  const char* statusJson;
  uint32_t language;
  uint32_t ade;
  const char* format;
  zuxlator::Allocator allocate;
  void* allocContext;
  zuerr::Status* status;
  char* result;
  size_t resultLength;
  // Only getDynamicDesc sets this from the session; the static call never passes it.
  bool debugItemsRead = true;
};

int runTranslation(lua_State* L) {
  Call* call = static_cast<Call*>(lua_touserdata(L, 1));
  // Drops the userdata once it is read, so the function and its arguments start at index 1.
  lua_settop(L, 0);
  lua_getglobal(L, "zuxlatorlua_xlator");
  lua_getfield(L, -1, call->dynamic ? "getDynamicDesc" : "getStaticDesc");
  lua_remove(L, -2);
  int nargs;
  if (call->dynamic) {
    lua_pushstring(L, call->statusJson);
    lua_pushinteger(L, static_cast<lua_Integer>(call->language));
    lua_pushinteger(L, static_cast<lua_Integer>(call->ade));
    lua_pushstring(L, call->format);
    lua_pushboolean(L, call->debugItemsRead);
    nargs = 5;
  } else {
    lua_pushinteger(L, call->code);
    lua_pushinteger(L, static_cast<lua_Integer>(call->language));
    lua_pushinteger(L, static_cast<lua_Integer>(call->ade));
    nargs = 3;
  }
  lua_getglobal(L, "zuxlatorlua_errHandler");
  int rc;
  if (lua_isfunction(L, -1)) {
    // The handler goes below the function. For a static call the stack [f, code, language, ade,
    // handler] has top 5, so handler is 5 - 3 - 1 = 1 and the stack becomes [handler, f, code,
    // language, ade]. After the call the result is at 2, and removing the handler leaves it at 1.
    const int handler = lua_gettop(L) - nargs - 1;
    lua_insert(L, handler);
    rc = lua_pcall(L, nargs, 1, handler);
    lua_remove(L, handler);
  } else {
    lua_pop(L, 1);
    rc = lua_pcall(L, nargs, 1, 0);
  }
  // The error value is on top; raising it again makes the lua_cpcall in translate return non-zero
  // with that message.
  if (rc != 0) return lua_error(L);
  // A number from getDynamicDesc is a status code. Zero gives a null result and leaves the status
  // untouched; any other code is recorded and also gives null.
  if (call->dynamic && lua_isnumber(L, -1)) {
    const int32_t code = static_cast<int32_t>(lua_tointeger(L, -1));
    if (code != 0)
      recordFailure(*call->status, code, kScriptCode, 0, nullptr, "failed to get dynamic desc");
    return 0;
  }
  size_t length = 0;
  const char* text = lua_tolstring(L, -1, &length);
  // A nil or table result has no text and is returned as an empty string. A number from
  // getStaticDesc turns into its decimal text.
  if (!text) {
    text = "";
    length = 0;
  }
  call->result = copyResult(text, length, call->allocate, call->allocContext, call->status);
  call->resultLength = length;
  return 0;
}

char* translate(LuaXlator* self, Call& call, const zuerr::SourceLocation& location,
                const char* debug) {
  lua_State* L = self->state;
  const int rc = lua_cpcall(L, &runTranslation, &call);
  if (rc != 0) {
    const char* message = lua_tostring(L, -1);
    // The Lua return code becomes internal_error's code, and the error message its string.
    recordFailure(*call.status, zuapalerr_softwareFaultAPALInternalUseOnly, location, rc,
                  message ? message : "", debug);
    lua_pop(L, 1);
  }
  // Clearing the stack leaves the state empty for the next call, whether or not this one failed.
  lua_settop(L, 0);
  return call.result;
}

}  // namespace

// package is opened second so that openCjson, which comes later, finds package.loaded. The base
// library opens under an empty name.
const LuaLibrary kLuaLibraries[] = {{"", luaopen_base},
                                    {LUA_LOADLIBNAME, luaopen_package},
                                    {LUA_TABLIBNAME, luaopen_table},
                                    {LUA_IOLIBNAME, luaopen_io},
                                    {LUA_OSLIBNAME, luaopen_os},
                                    {LUA_STRLIBNAME, luaopen_string},
                                    {LUA_MATHLIBNAME, luaopen_math},
                                    {LUA_DBLIBNAME, luaopen_debug},
                                    {"lfs", luaopen_lfs},
                                    {"stdint", luaopen_stdint},
                                    {"cjson", openCjson},
                                    {"zuxlatorluautils", luaopen_zuxlatorluautils},
                                    {nullptr, nullptr}};

bool isLuaSourceName(const char* fileName) noexcept {
  const char* dot = std::strrchr(fileName, '.');
  // Only the text after the last dot counts: "a.lua.bak" does not qualify, "a.luac" does.
  return dot && (std::strcmp(dot, ".lua") == 0 || std::strcmp(dot, ".luac") == 0);
}

int preloadEmbeddedModules(lua_State* L, const EmbeddedSource* sources, size_t count) noexcept {
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "preload");
  int result = 0;
  for (size_t i = 0; i < count; ++i) {
    const EmbeddedSource& source = sources[i];
    if (!isLuaSourceName(source.fileName)) continue;
    if (isPrecompiled(source)) {
      // The entry keeps a pointer into sources, so sources must outlive the state.
      lua_pushlightuserdata(L, const_cast<EmbeddedSource*>(&source));
      lua_pushcclosure(L, &lazyChunkLoader, 1);
    } else if (luaL_loadbuffer(L, source.text, source.length, source.fileName) != 0) {
      std::fprintf(stderr, "ERROR: Failed to load \"%s\": %s\n", source.fileName,
                   lua_tostring(L, -1));
      lua_pop(L, 1);
      result = 1;
      continue;
    }
    char module[256];
    // Names are cut to 255 characters, and a later source with the same name replaces the earlier
    // entry.
    lua_setfield(L, -2, stripExtensionInto(source.fileName, module, sizeof module));
  }
  lua_pop(L, 2);
  return result;
}

void LuaXlator::create(LuaXlator* object, const char* name, const char* registrationInfo,
                       zuerr::Status& status) noexcept {
  createWithSources(object, name, registrationInfo, kEmbeddedSources, kEmbeddedSourceCount, status);
}

void LuaXlator::createWithSources(LuaXlator* object, const char* name, const char* registrationInfo,
                                  const EmbeddedSource* sources, size_t count,
                                  zuerr::Status& status) noexcept {
  object->xlator.size = 32;
  object->xlator.destroy = &LuaXlator::destroy;
  object->xlator.getStaticDesc = &LuaXlator::getStaticDesc;
  object->xlator.getDynamicDesc = &LuaXlator::getDynamicDesc;
  // destroy skips closing a null state, so every early return below leaves the object destroyable.
  object->state = nullptr;

  lua_State* L = newArenaState();
  // A translator lives for one translation, whose garbage is bounded by its payloads: the state is
  // freed whole at the end instead of running collection cycles over the loaded tables.
  if (L) lua_gc(L, LUA_GCSTOP, 0);
  if (!L) {
    recordFailure(status, zuapalerr_memoryFull, kStateFailed, 0, nullptr,
                  "failed to create lua state");
    return;
  }
  // An error already in the status is left as it is: the state is closed and nothing is recorded.
  if (status.isError()) {
    closeArenaState(L);
    return;
  }
  for (const LuaLibrary* row = kLuaLibraries; row->open; ++row) {
    const int rc = lua_cpcall(L, &openLibrary, const_cast<LuaLibrary*>(row));
    if (rc != 0) {
      const char* message = lua_tostring(L, -1);
      recordFailure(status, zuapalerr_softwareFaultAPALInternalUseOnly, kLibraryFailed, rc,
                    message ? message : "", "failed to load lua lib", "lib", row->name);
      closeArenaState(L);
      return;
    }
  }
  if (preloadEmbeddedModules(L, sources, count) != 0) {
    // The "string" member only when a message is on the stack.
    const char* message = lua_gettop(L) > 0 ? lua_tostring(L, -1) : nullptr;
    recordFailure(status, zuapalerr_softwareFaultAPALInternalUseOnly, kPreloadFailed, 1, message,
                  "failed to add embedded modules to preload table");
    closeArenaState(L);
    return;
  }
  // The table modules read their rows from the library through this module; the translator
  // module reuses the work of a translation's earlier levels through the other.
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "preload");
  // These are stored after the embedded sources, so they replace any embedded module of the same
  // name.
  lua_pushcfunction(L, &luaopen_compiledRows);
  lua_setfield(L, -2, "zuxlatorlua_rows");
  lua_pushcfunction(L, &luaopen_levelHelpers);
  lua_setfield(L, -2, "zuxlatorlua_levels");
  lua_pushcfunction(L, &luaopen_encodable);
  lua_setfield(L, -2, "zuxlatorlua_encodable");
  lua_pop(L, 2);
  // A null name or registration info reaches the script, and any failure record, as an empty
  // string.
  SetupArgs args{name ? name : "", registrationInfo ? registrationInfo : ""};
  const int rc = lua_cpcall(L, &callSetupEnv, &args);
  if (rc != 0) {
    const char* message = lua_tostring(L, -1);
    recordFailure(status, zuapalerr_softwareFaultAPALInternalUseOnly, kSetupFailed, rc,
                  message ? message : "", "lua setupEnv failed", "name", args.name,
                  "registrationInfo", args.registrationInfo);
    closeArenaState(L);
    return;
  }
  lua_settop(L, 0);
  // Set only here, so a non-null state means that every step above succeeded.
  object->state = L;
}

void LuaXlator::destroy(zuxlator::Xlator* object) noexcept {
  if (!object) return;
  LuaXlator* self = reinterpret_cast<LuaXlator*>(object);
  // The factory got the object from zuerr::allocateMemory, so zuerr::freeMemory releases it. The
  // cast holds because xlator is the first member.
  if (self->state) closeArenaState(self->state);
  zuerr::freeMemory(self);
}

char* LuaXlator::getStaticDesc(zuxlator::Xlator* object, int32_t code, uint32_t language,
                               zuxlator::Allocator allocate, void* allocContext,
                               zuerr::Status* status) noexcept {
  if (status->isError()) return nullptr;
  // Within one translation a code's description does not change: nested levels that repeat a
  // code take the text the first one got, as the script would give it again.
  zuxlator::SearchMemo* memo = zuxlator::SearchMemo::current();
  size_t length = 0;
  // A memo hit is copied through the caller's allocator like a fresh result, so each caller owns
  // its own buffer.
  if (const char* text = memo ? memo->staticDesc(object, code, language, &length) : nullptr)
    return copyResult(text, length, allocate, allocContext, status);
  // The language word packs the language in its low 8 bits and the ade in bits 8 to 11: 0x312
  // gives language 0x12 and ade 3. The memo is keyed on the whole word.
  Call call{false,   code,     nullptr,      language & 0xFFu, (language >> 8) & 0xFu,
            nullptr, allocate, allocContext, status,           nullptr,
            0};
  char* result = translate(reinterpret_cast<LuaXlator*>(object), call, kStaticFailed,
                           "failed to get static desc");
  // Only a result obtained with a clean status is remembered, so a failed lookup is tried again by
  // the next caller.
  if (memo && result && !status->isError())
    memo->rememberStaticDesc(object, code, language, result, call.resultLength);
  return result;
}

char* LuaXlator::getDynamicDesc(zuxlator::Xlator* object, const char* statusJson, uint32_t language,
                                const char* format, zuxlator::Allocator allocate,
                                void* allocContext, zuerr::Status* status) noexcept {
  if (status->isError()) return nullptr;
  // Dynamic descriptions depend on the status JSON and are not memoised.
  Call call{true,   0,        statusJson,   language & 0xFFu, (language >> 8) & 0xFu,
            format, allocate, allocContext, status,           nullptr,
            0};
  call.debugItemsRead = zuxlator::debugItemsRead();
  return translate(reinterpret_cast<LuaXlator*>(object), call, kDynamicFailed,
                   "failed to get dynamic desc");
}

}  // namespace zuxlatorlua

#include "zuxlatorlua/LevelHelpers.h"

#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"
#include "jsonz/jsonz.h"
#include "zuxlator/SearchMemo.h"
#include "zuxlator/errorFiles.h"

namespace zuxlatorlua {
namespace {

const char kNested[] = "nested_error";

// Whether the object at text has exactly one member that a decoder can read as "nested_error",
// and no member name with escapes (which could decode to it).
bool singleNestedMember(const char* text) {
  jsonz_Value object;
  if (jsonz_parseValue(text, &object) == nullptr || object.kind != jsonz_object) return false;
  const char* p = object.position + 1;
  int found = 0;
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (*p == '}') return found == 1;
    jsonz_Value name;
    const char* afterName = jsonz_parseValue(p, &name);
    if (afterName == nullptr || name.kind != jsonz_string) return false;
    if (std::memchr(name.position, '\\', name.length) != nullptr) return false;
    if (name.length == sizeof kNested - 1 && std::memcmp(name.position, kNested, name.length) == 0)
      ++found;
    p = afterName;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (*p != ':') return false;
    jsonz_Value value;
    p = jsonz_parseValue(p + 1, &value);
    if (p == nullptr) return false;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (*p == ',') ++p;
  }
}

void pushContainer(lua_State* L, const char* open) {
  const char* close = jsonz_containerEnd(open);
  lua_pushlstring(L, open, static_cast<size_t>(close - open) + 1);
}

// The same steps as the layout of nested errors: the first "nested_error" member, an object or
// an array of objects, each taken from its opening to its closing brace. Pushes "object" or
// "array", then the texts.
int nestedTexts(lua_State* L) {
  const char* payload = luaL_checkstring(L, 1);
  lua_settop(L, 1);
  const char* nested = jsonz_findMember(payload, kNested);
  jsonz_Value v;
  if (nested == nullptr || jsonz_parseValue(nested, &v) == nullptr) return 0;
  if (v.kind != jsonz_object && v.kind != jsonz_array) return 0;
  if (!singleNestedMember(payload)) return 0;
  if (v.kind == jsonz_object) {
    lua_pushliteral(L, "object");
    pushContainer(L, nested);
    return 2;
  }
  lua_pushliteral(L, "array");
  int count = 1;
  for (const char* e = jsonz_firstElement(nested); e != nullptr;) {
    jsonz_Value element;
    const char* after = jsonz_parseValue(e, &element);
    if (after == nullptr || element.kind != jsonz_object) {
      lua_settop(L, 1);
      return 0;
    }
    luaL_checkstack(L, 2, nullptr);
    pushContainer(L, e);
    ++count;
    e = jsonz_nextElement(after);
  }
  return count;
}

// A search of one directory; false when it failed.
bool searchQuietly(const char* directory, int32_t code, zuhtl::String& text) {
  zuxlator::SearchMemo* memo = *directory != '\0' ? zuxlator::SearchMemo::current() : nullptr;
  int error = 0;
  if (memo && memo->unlisted(directory, &error)) return false;
  zuerr::Status status;
  zuxlator::searchDir(directory, code, text, status);
  return !status.isError();
}

void pushText(lua_State* L, bool found, const zuhtl::String& text) {
  if (found && !text.empty())
    lua_pushlstring(L, text.c_str(), text.size());
  else
    lua_pushnil(L);
}

bool findInDirInto(const char* directory, int32_t code, zuhtl::String& text) {
  return searchQuietly(directory, code, text);
}

bool findInErrorsDirInto(const char* directory, int32_t code, uint32_t language,
                         zuhtl::String& text) {
  zuerr::Status status;
  const char* name = zuxlator::languageDirName(language, status);
  zuhtl::String languageDir(directory, status);
  languageDir.append("/", status);
  languageDir.append(name, status);
  if (status.isError()) return false;
  if (!searchQuietly(languageDir.c_str(), code, text)) return false;
  return !text.empty() || searchQuietly(directory, code, text);
}

int findInDir(lua_State* L) {
  const char* directory = luaL_checkstring(L, 1);
  const int32_t code = static_cast<int32_t>(luaL_checkinteger(L, 2));
  zuhtl::String text;
  const bool found = findInDirInto(directory, code, text);
  pushText(L, found, text);
  return 1;
}

int findInErrorsDir(lua_State* L) {
  const char* directory = luaL_checkstring(L, 1);
  const int32_t code = static_cast<int32_t>(luaL_checkinteger(L, 2));
  const uint32_t language = static_cast<uint32_t>(luaL_checkinteger(L, 3));
  zuhtl::String text;
  const bool found = findInErrorsDirInto(directory, code, language, text);
  pushText(L, found, text);
  return 1;
}

const luaL_Reg kFunctions[] = {{"nestedTexts", nestedTexts},
                               {"findInDir", findInDir},
                               {"findInErrorsDir", findInErrorsDir},
                               {nullptr, nullptr}};

}  // namespace

int luaopen_levelHelpers(lua_State* L) {
  lua_newtable(L);
  luaL_register(L, nullptr, kFunctions);
  return 1;
}

}  // namespace zuxlatorlua

#include "zuxlatorlua/LevelHelpers.h"

#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"
#include "zuxlator/SearchMemo.h"
#include "zuxlator/errorFiles.h"

namespace zuxlatorlua {
namespace {

const char kNested[] = "nested_error";

// Scanning of a text that has already decoded without error: only strings and brackets matter.
// A null position stays null; the end of the text gives null.
const char* skipSpace(const char* p, const char* end) {
  while (p != nullptr && p < end && static_cast<unsigned char>(*p) <= ' ') ++p;
  return p != nullptr && p < end ? p : nullptr;
}

const char* skipString(const char* p, const char* end) {
  for (++p; p < end; ++p) {
    if (*p == '\\')
      ++p;
    else if (*p == '"')
      return p + 1;
  }
  return nullptr;
}

const char* skipValue(const char* p, const char* end) {
  if (*p == '"') return skipString(p, end);
  if (*p != '{' && *p != '[') {
    while (p < end && *p != ',' && *p != '}' && *p != ']' && static_cast<unsigned char>(*p) > ' ')
      ++p;
    return p;
  }
  int depth = 0;
  while (p != nullptr && p < end) {
    const char c = *p;
    if (c == '"') {
      p = skipString(p, end);
      continue;
    }
    if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      return p + 1;
    }
    ++p;
  }
  return nullptr;
}

// The value of the one member of the object at text that a decoder reads as "nested_error", with
// the position after it; null when there is none, more than one, or a member name with escapes
// (which could decode to it).
const char* onlyNestedMember(const char* text, const char* end, const char** after) {
  const char* p = skipSpace(text, end);
  if (p == nullptr || *p != '{') return nullptr;
  const char* found = nullptr;
  for (p = skipSpace(p + 1, end); p != nullptr && *p != '}';) {
    if (*p != '"') return nullptr;
    const char* nameEnd = skipString(p, end);
    if (nameEnd == nullptr) return nullptr;
    const size_t nameLength = static_cast<size_t>(nameEnd - p) - 2;
    if (std::memchr(p + 1, '\\', nameLength) != nullptr) return nullptr;
    const bool nested =
        nameLength == sizeof kNested - 1 && std::memcmp(p + 1, kNested, nameLength) == 0;
    if (nested && found != nullptr) return nullptr;
    p = skipSpace(nameEnd, end);
    if (p == nullptr || *p != ':') return nullptr;
    const char* value = skipSpace(p + 1, end);
    if (value == nullptr) return nullptr;
    p = skipValue(value, end);
    if (nested) {
      found = value;
      *after = p;
    }
    p = skipSpace(p, end);
    if (p != nullptr && *p == ',') p = skipSpace(p + 1, end);
  }
  return p != nullptr ? found : nullptr;
}

// The texts that the layout of nested errors takes from a payload: the "nested_error" member, an
// object or an array of objects, each from its opening to its closing brace. Pushes "object" or
// "array", then the texts.
int nestedTexts(lua_State* L) {
  size_t length = 0;
  const char* payload = luaL_checklstring(L, 1, &length);
  const char* end = payload + length;
  lua_settop(L, 1);
  const char* after = nullptr;
  const char* nested = onlyNestedMember(payload, end, &after);
  if (nested == nullptr || after == nullptr) return 0;
  if (*nested == '{') {
    lua_pushliteral(L, "object");
    lua_pushlstring(L, nested, static_cast<size_t>(after - nested));
    return 2;
  }
  if (*nested != '[') return 0;
  lua_pushliteral(L, "array");
  int count = 1;
  for (const char* e = skipSpace(nested + 1, end); e != nullptr && *e != ']';) {
    if (*e != '{') {
      lua_settop(L, 1);
      return 0;
    }
    const char* elementEnd = skipValue(e, end);
    if (elementEnd == nullptr) {
      lua_settop(L, 1);
      return 0;
    }
    luaL_checkstack(L, 2, nullptr);
    lua_pushlstring(L, e, static_cast<size_t>(elementEnd - e));
    ++count;
    e = skipSpace(elementEnd, end);
    if (e != nullptr && *e == ',') e = skipSpace(e + 1, end);
    if (e == nullptr) {
      lua_settop(L, 1);
      return 0;
    }
  }
  return count;
}

// A search of one directory; false when it failed.
bool searchQuietly(const char* directory, int32_t code, zuhtl::String& text) {
  zuxlator::SearchMemo* memo = *directory != '\0' ? zuxlator::SearchMemo::current() : nullptr;
  int error = 0;
  if (memo && memo->unlisted(directory, &error)) return false;
  zuerr::Status status;
  zuxlator::searchDir(directory, code, text, status, false);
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

#include "zuxlatorlua/LevelHelpers.h"

#include <algorithm>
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

// Scanning of a text that has already decoded without error: only strings and brackets matter.
// A null position stays null; the end of the text gives null.
const char* skipSpace(const char* p, const char* end) {
  while (p != nullptr && p < end && static_cast<unsigned char>(*p) <= ' ') ++p;
  return p != nullptr && p < end ? p : nullptr;
}

// What a scan stops at inside a string: the quote and the backslash. Everything else is passed
// over a run at a time.
struct StringStops {
  bool stop[256];
  constexpr StringStops() : stop() {
    for (const char c : {'"', '\\'}) stop[static_cast<unsigned char>(c)] = true;
  }
};
constexpr StringStops kStringStops;

// The first position in [p, end) whose character stops a string, or a position at or past end.
const char* skipUnmarked(const char* p, const char* end) {
  auto stopsAt = [](const char* at) { return kStringStops.stop[static_cast<unsigned char>(*at)]; };
  for (; end - p >= 4; p += 4) {
    if (stopsAt(p)) return p;
    if (stopsAt(p + 1)) return p + 1;
    if (stopsAt(p + 2)) return p + 2;
    if (stopsAt(p + 3)) return p + 3;
  }
  while (p < end && !stopsAt(p)) ++p;
  return p;
}

const char* skipString(const char* p, const char* end) {
  for (++p;;) {
    p = skipUnmarked(p, end);
    if (p >= end) return nullptr;
    if (*p == '"') return p + 1;
    p += 2;  // the backslash and the character it escapes
  }
}

const char* skipValue(const char* p, const char* end) {
  if (*p == '"') return skipString(p, end);
  if (*p == '{' || *p == '[') {
    // A Lua string ends with a NUL, where the reader stops.
    const char* after = jsonz_readContainerEnd(p);
    return after != nullptr && after <= end ? after : nullptr;
  }
  while (p < end && *p != ',' && *p != '}' && *p != ']' && static_cast<unsigned char>(*p) > ' ')
    ++p;
  return p;
}

enum class NestedKind { none, object, array };

// The registry's table of payload texts that encodable has answered true for, with the depth it
// was asked for; the nested errors filed from such a text answer true too without a scan.
const char kVerifiedKey = 0;

void pushVerifiedTexts(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kVerifiedKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushlightuserdata(L, const_cast<char*>(&kVerifiedKey));
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// The depth that encodable answered true for with the text at index, or 0.
lua_Integer verifiedDepth(lua_State* L, int index) {
  pushVerifiedTexts(L);
  lua_pushvalue(L, index);
  lua_rawget(L, -2);
  const lua_Integer depth = lua_tointeger(L, -1);
  lua_pop(L, 2);
  return depth;
}

void rememberVerified(lua_State* L, int index, lua_Integer depth) {
  pushVerifiedTexts(L);
  lua_pushvalue(L, index);
  lua_pushinteger(L, depth);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

// One object of a payload text as a scan found it: its extent, what its "nested_error" member
// holds, and whether that can be matched with a decoding with certainty (not when the member is
// repeated, when a member name has escapes, which could decode to it, when an element of the
// array is not an object, or when the scan did not record all of it). Its nested errors are its
// children, in order.
struct ScannedObject {
  const char* begin;
  const char* end;
  NestedKind kind;
  bool certain;
  int firstChild;
  int nextSibling;
};

// How many objects one scan records; an object past them is skipped, and its parent's nested
// errors are filed by a later scan, when the layout reaches the parent.
constexpr int kScanned = 64;

struct Scan {
  ScannedObject objects[kScanned];
  int count = 0;
};

// Scans the object at p, and the objects of its nested errors, each character once; returns the
// object's index in the scan, or -1 when the text cannot be scanned.
int scanObject(const char* p, const char* end, Scan& scan) {
  if (scan.count == kScanned) return -1;
  const int self = scan.count++;
  scan.objects[self] = {p, nullptr, NestedKind::none, true, -1, -1};
  int lastChild = -1;
  // Scans the nested error at value as a child; the position after it, or null.
  auto child = [&](const char* value) -> const char* {
    const int index = scanObject(value, end, scan);
    if (index < 0) {
      scan.objects[self].certain = false;
      return skipValue(value, end);
    }
    (lastChild < 0 ? scan.objects[self].firstChild : scan.objects[lastChild].nextSibling) = index;
    lastChild = index;
    return scan.objects[index].end;
  };
  bool found = false;
  const char* q = skipSpace(p + 1, end);
  while (q != nullptr && *q != '}') {
    if (*q != '"') return -1;
    const char* nameEnd = skipString(q, end);
    if (nameEnd == nullptr) return -1;
    const size_t nameLength = static_cast<size_t>(nameEnd - q) - 2;
    if (std::memchr(q + 1, '\\', nameLength) != nullptr) scan.objects[self].certain = false;
    const bool nested =
        nameLength == sizeof kNested - 1 && std::memcmp(q + 1, kNested, nameLength) == 0;
    const bool first = nested && !found;
    if (nested && found) scan.objects[self].certain = false;
    found = found || nested;
    q = skipSpace(nameEnd, end);
    if (q == nullptr || *q != ':') return -1;
    const char* value = skipSpace(q + 1, end);
    if (value == nullptr) return -1;
    if (first && *value == '{') {
      scan.objects[self].kind = NestedKind::object;
      q = child(value);
    } else if (first && *value == '[') {
      scan.objects[self].kind = NestedKind::array;
      const char* e = skipSpace(value + 1, end);
      while (e != nullptr && *e != ']') {
        if (*e == '{') {
          e = child(e);
        } else {
          scan.objects[self].certain = false;
          e = skipValue(e, end);
        }
        e = skipSpace(e, end);
        if (e != nullptr && *e == ',') e = skipSpace(e + 1, end);
      }
      q = e != nullptr ? e + 1 : nullptr;
    } else {
      q = skipValue(value, end);
    }
    q = skipSpace(q, end);
    if (q != nullptr && *q == ',') q = skipSpace(q + 1, end);
  }
  if (q == nullptr) return -1;
  scan.objects[self].end = q + 1;
  return self;
}

// The closures of the module share: the nested errors' tables waiting under their texts, the
// encoded texts of tables that no level has taken yet, the tables whose own nested errors are
// filed already, cjson's decode and encode, the marker that stands in for a nested error while
// its parent is encoded, and the marker's encoded form.
enum Upvalue {
  kPending = 1,
  kEncoded,
  kFiled,
  kDecode,
  kEncode,
  kMarker,
  kEncodedMarker,
  kUpvalues
};

int upvalue(int which) { return lua_upvalueindex(which); }

// Files under their texts the nested errors of the scanned object and of the decoded table at
// tableIndex, when the two match with certainty, and theirs in turn; a table whose nested errors
// are all filed with their own is marked, so that its level need not scan it again. The texts
// inside one that encodable answered true for (verified > 0) are marked as verified too.
void fileScanned(lua_State* L, const Scan& scan, int index, int tableIndex, lua_Integer verified) {
  const ScannedObject& object = scan.objects[index];
  if (!object.certain || !lua_checkstack(L, 4)) return;
  const int base = lua_gettop(L);
  lua_getfield(L, tableIndex, kNested);
  const int nested = lua_gettop(L);
  bool complete = object.kind == NestedKind::none && !lua_istable(L, nested);
  int count = 0;
  for (int c = object.firstChild; c >= 0; c = scan.objects[c].nextSibling) ++count;
  const bool matches =
      lua_istable(L, nested) &&
      (object.kind == NestedKind::object ||
       (object.kind == NestedKind::array && static_cast<int>(lua_objlen(L, nested)) == count));
  if (matches) {
    complete = true;
    int i = 0;
    for (int c = object.firstChild; c >= 0; c = scan.objects[c].nextSibling) {
      if (object.kind == NestedKind::object)
        lua_pushvalue(L, nested);
      else
        lua_rawgeti(L, nested, ++i);
      const int table = lua_gettop(L);
      if (lua_istable(L, table)) {
        const ScannedObject& nestedObject = scan.objects[c];
        lua_pushlstring(L, nestedObject.begin,
                        static_cast<size_t>(nestedObject.end - nestedObject.begin));
        if (verified > 0) rememberVerified(L, lua_gettop(L), verified);
        lua_pushvalue(L, table);
        lua_rawset(L, upvalue(kPending));
        fileScanned(L, scan, c, table, verified);
      }
      lua_settop(L, nested);
    }
  }
  if (complete) {
    lua_pushvalue(L, tableIndex);
    lua_pushboolean(L, 1);
    lua_rawset(L, upvalue(kFiled));
  }
  lua_settop(L, base);
}

// Files the nested errors of the decoded payload at tableIndex under their texts, and theirs.
void rememberNested(lua_State* L, int payloadIndex, int tableIndex) {
  size_t length = 0;
  const char* payload = lua_tolstring(L, payloadIndex, &length);
  const char* end = payload != nullptr ? payload + length : nullptr;
  const char* p = skipSpace(payload, end);
  if (p == nullptr || *p != '{') return;
  Scan scan;
  if (scanObject(p, end, scan) == 0)
    fileScanned(L, scan, 0, tableIndex, verifiedDepth(L, payloadIndex));
}

// decode(text): the table waiting under the text, taken out, or cjson's decoding of it; either
// way its own nested errors are filed.
int decode(lua_State* L) {
  lua_settop(L, 1);
  lua_pushvalue(L, 1);
  lua_rawget(L, upvalue(kPending));
  if (lua_istable(L, 2)) {
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    lua_rawset(L, upvalue(kPending));
    lua_pushvalue(L, 2);
    lua_pushnil(L);
    lua_rawset(L, upvalue(kEncoded));
    // Its nested errors were filed with it when the scan that found it recorded them.
    lua_pushvalue(L, 2);
    lua_rawget(L, upvalue(kFiled));
    const bool filed = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (filed) return 1;
  } else {
    lua_pop(L, 1);
    lua_pushvalue(L, upvalue(kDecode));
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
  }
  if (lua_istable(L, 2)) rememberNested(L, 1, 2);
  return 1;
}

// remember(text, decoded): files the nested errors of a payload decoded elsewhere.
int remember(lua_State* L) {
  lua_settop(L, 2);
  if (lua_isstring(L, 1) && lua_istable(L, 2)) rememberNested(L, 1, 2);
  return 0;
}

// Encodes the table at index and pushes the text, or pushes nothing and returns false.
bool protectedEncode(lua_State* L, int index) {
  lua_pushvalue(L, upvalue(kEncode));
  lua_pushvalue(L, index);
  if (lua_pcall(L, 1, 1, 0) != 0 || !lua_isstring(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  return true;
}

// cjson's text of the table at index, built from the bottom of its chain of nested errors up:
// each table is encoded with the marker in place of its nested error, which the text of that
// error then replaces. Pushes the text, or nothing and returns false when the plain encoding must
// decide (no nested error, or any step failed).
bool encodeChain(lua_State* L, int index) {
  const int base = lua_gettop(L);
  lua_pushvalue(L, index);
  bool known = false;
  for (;;) {
    if (!lua_checkstack(L, 3)) {
      lua_settop(L, base);
      return false;
    }
    lua_getfield(L, -1, kNested);
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      break;
    }
    lua_pushvalue(L, -1);
    lua_rawget(L, upvalue(kEncoded));
    if (lua_isstring(L, -1)) {
      known = true;
      break;
    }
    lua_pop(L, 1);
  }
  // The tables from base + 1 to last; with known, the last one's text above them.
  const int last = known ? lua_gettop(L) - 1 : lua_gettop(L);
  if (last == base + 1) {
    lua_settop(L, base);
    return false;
  }
  if (!known) {
    if (!protectedEncode(L, last)) {
      lua_settop(L, base);
      return false;
    }
    lua_pushvalue(L, last);
    lua_pushvalue(L, -2);
    lua_rawset(L, upvalue(kEncoded));
  }
  if (!lua_checkstack(L, 6)) {
    lua_settop(L, base);
    return false;
  }
  size_t markerLength = 0;
  const char* marker = lua_tolstring(L, upvalue(kEncodedMarker), &markerLength);
  for (int table = last - 1; table > base; --table) {
    // The child's text is on top.
    lua_pushvalue(L, upvalue(kMarker));
    lua_setfield(L, table, kNested);
    const bool encoded = protectedEncode(L, table);
    lua_pushvalue(L, table + 1);
    lua_setfield(L, table, kNested);
    if (!encoded) {
      lua_settop(L, base);
      return false;
    }
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    const char* found = static_cast<const char*>(memmem(text, length, marker, markerLength));
    const char* rest = found != nullptr ? found + markerLength : nullptr;
    if (found == nullptr ||
        memmem(rest, static_cast<size_t>(text + length - rest), marker, markerLength) != nullptr) {
      lua_settop(L, base);
      return false;
    }
    lua_pushlstring(L, text, static_cast<size_t>(found - text));
    lua_pushvalue(L, -3);
    lua_pushlstring(L, rest, static_cast<size_t>(text + length - rest));
    lua_concat(L, 3);
    lua_replace(L, -3);
    lua_pop(L, 1);
    if (table > base + 1) {
      lua_pushvalue(L, table);
      lua_pushvalue(L, -2);
      lua_rawset(L, upvalue(kEncoded));
    }
  }
  lua_replace(L, base + 1);
  lua_settop(L, base + 1);
  return true;
}

// encode(t): cjson.encode(t), with the texts of nested errors that earlier levels encoded.
int encode(lua_State* L) {
  lua_settop(L, 1);
  if (lua_istable(L, 1) && encodeChain(L, 1)) return 1;
  lua_pushvalue(L, upvalue(kEncode));
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  return 1;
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

const luaL_Reg kSharing[] = {
    {"decode", decode}, {"remember", remember}, {"encode", encode}, {nullptr, nullptr}};
const luaL_Reg kFinders[] = {
    {"findInDir", findInDir}, {"findInErrorsDir", findInErrorsDir}, {nullptr, nullptr}};

const char kMarkerText[] = "\1zuxlatorlua nested error\1";

// See encodable in the header. It may be asked before the decoding, but its answer counts only for
// a text that decodes without error, so the tokens are taken as whole.
bool encodable(const char* p, const char* end, int depth) {
  p = skipSpace(p, end);
  if (p == nullptr || *p != '{') return false;
  int nesting = 0;
  while (p < end) {
    const char c = *p;
    if (c == '"') {
      p = skipString(p, end);
      if (p == nullptr) return false;
    } else if (c == '{' || c == '[') {
      if (++nesting > depth) return false;
      ++p;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      // Without an exponent (a letter, refused below) and at most 300 characters long, a number
      // stays below 10^300.
      const char* start = p;
      while (p < end && ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.')) ++p;
      if (p - start > 300) return false;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      size_t length = 0;
      for (const char* word : {"true", "false", "null"})
        if (static_cast<size_t>(end - p) >= std::strlen(word) &&
            std::memcmp(p, word, std::strlen(word)) == 0)
          length = std::strlen(word);
      if (length == 0) return false;
      p += length;
    } else {
      if (c == '}' || c == ']') --nesting;
      ++p;
    }
  }
  return true;
}

int encodable(lua_State* L) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  const lua_Integer encoderDepth = luaL_checkinteger(L, 2);
  const lua_Integer verified = verifiedDepth(L, 1);
  bool answer = verified > 0 && verified <= encoderDepth;
  if (!answer) {
    const int depth = static_cast<int>(std::min<lua_Integer>(encoderDepth, jsonz_maxDepth)) - 2;
    answer = encodable(text, text + length, depth);
    if (answer) rememberVerified(L, 1, encoderDepth);
  }
  lua_pushboolean(L, answer);
  return 1;
}

}  // namespace

int luaopen_encodable(lua_State* L) {
  lua_pushcfunction(L, encodable);
  return 1;
}

int luaopen_levelHelpers(lua_State* L) {
  lua_newtable(L);
  const int module = lua_gettop(L);
  luaL_register(L, nullptr, kFinders);
  lua_newtable(L);
  lua_newtable(L);
  lua_newtable(L);
  lua_getglobal(L, "require");
  lua_pushliteral(L, "cjson");
  lua_call(L, 1, 1);
  lua_getfield(L, -1, "decode");
  lua_getfield(L, -2, "encode");
  lua_remove(L, -3);
  lua_pushlstring(L, kMarkerText, sizeof kMarkerText - 1);
  lua_pushvalue(L, -2);
  lua_pushvalue(L, -2);
  lua_call(L, 1, 1);
  const int first = module + 1;
  for (const luaL_Reg* row = kSharing; row->name != nullptr; ++row) {
    for (int i = 0; i < kUpvalues - 1; ++i) lua_pushvalue(L, first + i);
    lua_pushcclosure(L, row->func, kUpvalues - 1);
    lua_setfield(L, module, row->name);
  }
  lua_settop(L, module);
  return 1;
}

}  // namespace zuxlatorlua

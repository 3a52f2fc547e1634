/*
 * Implements the native module "zuxlatorluautils" and the "$name/" path expansion behind it. Each
 * Lua entry point checks its arguments, then calls a helper that does the C++ work on a local
 * status and pushes either the result or the error message. Only after that helper has returned
 * does the entry point call lua_error. expandPath rewrites the string in place: it scans for '$',
 * puts the kPathVariables value in place of each token, and records which stretches came from
 * which variable so a variable cannot expand itself. When a SearchMemo is current, both variable
 * values and whole expansions are remembered and reused.
 */
#include "zuxlatorlua/utils.h"

#include <cstring>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "foundation/StatusCodes.h"
#include "foundation/zusysq/zusysq.h"
#include "jsonz/jsonz.h"
#include "zuxlator/SearchMemo.h"
#include "zuxlatorlua/XlatorFramework.h"

namespace zuxlatorlua {
namespace {

// The location attached to the error for a '$' with no following '/'.
const zuerr::SourceLocation kNoSlash =
    ZUERR_SOURCE_LOCATION("zuxlatorlua/zuxlatorluautils", 96, zuapalerr_invalidParameter);

// A stretch of the path that came from a variable's value: a reference to that variable inside
// it is left as written.
struct Inserted {
  // A half-open byte range [begin, end) within the string being expanded.
  size_t begin;
  size_t end;
  // Compared by pointer identity with row->name, not by text.
  const char* variable;  // the row name in kPathVariables
};

// The name in the path is not terminated, so the comparison is length-bounded. Equal lengths
// prevent prefix matches: "_zuShared" does not match "_zuSharedDir".
const PathVariable* findVariable(const char* name, size_t length) {
  for (const PathVariable* row = kPathVariables; row->name; ++row)
    if (std::strlen(row->name) == length && std::memcmp(row->name, name, length) == 0) return row;
  return nullptr;
}

bool blocked(const std::vector<Inserted>& inserted, size_t position, const PathVariable* row) {
  for (const Inserted& range : inserted)
    if (range.variable == row->name && range.begin <= position && position < range.end) return true;
  return false;
}

// A variable's value; within a translation the paths that name the same variable read it once.
void variableValue(const PathVariable& row, zuhtl::String& value, zuerr::Status& status) {
  zuxlator::SearchMemo* memo = zuxlator::SearchMemo::current();
  size_t length = 0;
  const char* known = memo ? memo->variable(row.name, &length) : nullptr;
  if (known) {
    value.assign(known, length, status);
    return;
  }
  // Reached only when the memo has no value, and failures are never remembered, so a failing
  // routine is retried on the next path.
  row.value(value, status);
  if (memo && !status.isError()) memo->rememberVariable(row.name, value.c_str(), value.size());
}

// Pushes the status's JSON text (nil without payload) as the error message.
void pushStatusMessage(lua_State* L, const zuerr::Status& status) {
  // Without a JSON payload, the Lua error message is nil.
  if (status.json)
    lua_pushstring(L, status.json);
  else
    lua_pushnil(L);
}

// The Lua functions do their work in helpers whose C++ objects are gone before lua_error jumps.

// Pushes the result, or the error message and returns false.
bool pushExpanded(lua_State* L, const char* path, size_t length) {
  // The variables do not change within one translation; each level expands the same paths.
  zuxlator::SearchMemo* memo = zuxlator::SearchMemo::current();
  size_t knownLength = 0;
  // The memo is keyed by the unexpanded path text.
  const char* known = memo ? memo->expanded(path, length, &knownLength) : nullptr;
  if (known) {
    lua_pushlstring(L, known, knownLength);
    return true;
  }
  zuerr::Status status;
  zuhtl::String s;
  // Copies the text, because the path belongs to Lua and expandPath rewrites its argument in
  // place.
  s.append(path, path + length, status);
  expandPath(s, status);
  if (status.isError()) {
    pushStatusMessage(L, status);
    return false;
  }
  if (memo) memo->rememberExpansion(path, length, s.c_str(), s.size());
  lua_pushlstring(L, s.c_str(), s.size());
  return true;
}

bool pushVariable(lua_State* L, const char* variable) {
  zuerr::Status status;
  zuhtl::String value;
  // An unknown name is not an error; the fresh empty value is returned as "".
  lookupVariable(variable, value, status);
  if (status.isError()) {
    pushStatusMessage(L, status);
    return false;
  }
  lua_pushlstring(L, value.c_str(), value.size());
  return true;
}

bool pushLanguageDir(lua_State* L, uint32_t language) {
  zuerr::Status status;
  const char* name = zuxlator::languageDirName(language, status);
  if (status.isError()) {
    pushStatusMessage(L, status);
    return false;
  }
  lua_pushstring(L, name);
  return true;
}

// Pushes the description or nil; with an errors directory the language directory comes first.
bool pushDescription(lua_State* L, const char* directory, int32_t code, bool errorsDir,
                     uint32_t language) {
  zuerr::Status status;
  zuhtl::String text;
  if (errorsDir)
    zuxlator::searchErrorsDir(directory, code, language, text, status);
  else
    zuxlator::searchDir(directory, code, text, status);
  if (status.isError()) {
    pushStatusMessage(L, status);
    return false;
  }
  // An empty description becomes nil, so scripts can tell "not found" from a text.
  if (text.empty())
    lua_pushnil(L);
  else
    lua_pushlstring(L, text.c_str(), text.size());
  return true;
}

// Returns argument 2 as it is; only its being a string is checked, and argument 1 is not read.
int mbsToUtf8(lua_State* L) {
  luaL_checklstring(L, 2, nullptr);
  lua_pushvalue(L, 2);
  return 1;
}

int luaLookupVariable(lua_State* L) {
  // Argument 1 must be a string but is not used; the variable name is argument 2.
  luaL_checkstring(L, 1);
  const char* variable = luaL_checkstring(L, 2);
  return pushVariable(L, variable) ? 1 : lua_error(L);
}

int luaExpandPath(lua_State* L) {
  luaL_checkstring(L, 1);
  size_t length = 0;
  const char* path = luaL_checklstring(L, 2, &length);
  return pushExpanded(L, path, length) ? 1 : lua_error(L);
}

int convertLangToDir(lua_State* L) {
  // A negative integer becomes a large uint32_t, which languageDirName then judges.
  const uint32_t language = static_cast<uint32_t>(luaL_checkinteger(L, 1));
  return pushLanguageDir(L, language) ? 1 : lua_error(L);
}

int findFromErrorsDir(lua_State* L) {
  const char* directory = luaL_checkstring(L, 1);
  const int32_t code = static_cast<int32_t>(luaL_checkinteger(L, 2));
  const uint32_t language = static_cast<uint32_t>(luaL_checkinteger(L, 3));
  return pushDescription(L, directory, code, true, language) ? 1 : lua_error(L);
}

int findFromDir(lua_State* L) {
  const char* directory = luaL_checkstring(L, 1);
  const int32_t code = static_cast<int32_t>(luaL_checkinteger(L, 2));
  return pushDescription(L, directory, code, false, 0) ? 1 : lua_error(L);
}

const luaL_Reg kFunctions[] = {{"mbsToUtf8", mbsToUtf8},
                               {"lookupVariable", luaLookupVariable},
                               {"expandPath", luaExpandPath},
                               {"convertLangToDir", convertLangToDir},
                               {"findErrorDescriptionFromErrorsDir", findFromErrorsDir},
                               {"findErrorDescriptionFromDir", findFromDir},
                               {"findErrorDescriptionFromFile", findFromDir},
                               {nullptr, nullptr}};

}  // namespace

// Names match exactly, so "_zuShared32Dir" and "_zuSharedDir" never clash; the null row ends every
// search.
const PathVariable kPathVariables[] = {{"_zuShared32Dir", &zusysq::zuShared32Dir},
                                       {"_multiarchlibdir", &zusysq::multiarchlibdir},
                                       {"_zuSharedDir", &zusysq::zuSharedDir},
                                       {"_commonAppDataDir", &zusysq::commonAppDataDir},
                                       {"_tempDir", &zusysq::tempDir},
                                       {nullptr, nullptr}};

void lookupVariable(const char* variable, zuhtl::String& out, zuerr::Status& status) noexcept {
  const PathVariable* row = findVariable(variable, std::strlen(variable));
  // An unknown name leaves both out and status untouched.
  if (row) row->value(out, status);
}

void expandPath(zuhtl::String& s, zuerr::Status& status) noexcept {
  std::vector<Inserted> inserted;
  size_t from = 0;
  // Ends when the string becomes empty or no '$' remains at or after from.
  while (!s.empty()) {
    const char* text = s.c_str();
    const char* dollar = static_cast<const char*>(std::memchr(text + from, '$', s.size() - from));
    if (!dollar) break;
    const size_t position = static_cast<size_t>(dollar - text);
    const char* slash =
        static_cast<const char*>(std::memchr(dollar + 1, '/', s.size() - position - 1));
    size_t nameLength;
    if (slash) {
      // For example, "$_tempDir/log" gives the name "_tempDir", 8 characters, between the '$' and
      // the '/'.
      nameLength = static_cast<size_t>(slash - dollar - 1);
    } else {
      nameLength = s.size() - position - 1;
      // The JSON detail is added only when setCodeWithLocation returns true.
      if (status.setCodeWithLocation(zuapalerr_invalidParameter, kNoSlash)) {
        const jsonz_Grower grower = status.grower();
        char* cursor = jsonz_beginObject(status.jsonAppendPoint(2), "zuxlator_debug", grower);
        cursor = jsonz_addString(cursor, "zuxlatordll", "plugin dll path invalid", grower);
        jsonz_addString(cursor, "dllPath", s.c_str(), grower);
      }
    }
    // Once status holds an error, no names are looked up, so each later token expands to the empty
    // text.
    const PathVariable* row = status.isError() ? nullptr : findVariable(dollar + 1, nameLength);
    if (row && blocked(inserted, position, row)) {
      // Skips this '$' only; the scan resumes just after it.
      from = position + 1;  // left as written
      continue;
    }
    // A separate status keeps a failing value routine from stopping the walk; its error is merged
    // and the value emptied.
    zuerr::Status valueStatus;  // a failing routine gives the empty value and the error
    zuhtl::String value;
    if (row) {
      variableValue(*row, value, valueStatus);
      if (valueStatus.isError()) {
        status.merge(valueStatus);
        value.erase(0, value.size());
      }
    }
    const size_t tokenLength = nameLength + 1;
    // Removes the '$' and the name but keeps the '/'. For example, "$_tempDir/log" with the value
    // "/tmp" becomes "/log" and then "/tmp/log".
    s.erase(position, tokenLength);
    zuerr::Status insertStatus;  // the string operations run even after an error is recorded
    s.insert(position, value.c_str(), value.c_str() + value.size(), insertStatus);
    if (insertStatus.isError()) {
      status.merge(insertStatus);
      // A failed insert ends the expansion, leaving the string as far as it got.
      return;
    }
    // Shift the recorded stretches past the token; those around it take the difference.
    for (Inserted& range : inserted) {
      if (range.begin > position) {
        // For example, with a 9-character token at 3 and a 4-character value, a range [10,20)
        // becomes [5,15).
        range.begin = range.begin - tokenLength + value.size();
        range.end = range.end - tokenLength + value.size();
      } else if (range.end > position) {
        // A range that encloses the token, such as [0,20) around position 5, keeps its begin and
        // its end moves the same way.
        range.end = range.end - tokenLength + value.size();
      }
    }
    // An empty value has no stretch to record.
    if (row && !value.empty())
      inserted.push_back(Inserted{position, position + value.size(), row->name});
    // Rescans from the start of the inserted value, so references inside it expand in turn,
    // subject to blocked.
    from = position;
  }
}

}  // namespace zuxlatorlua

extern "C" int luaopen_zuxlatorluautils(lua_State* L) {
  // Creates or reuses the global table and leaves it on the stack as the single result.
  luaL_register(L, "zuxlatorluautils", zuxlatorlua::kFunctions);
  return 1;
}

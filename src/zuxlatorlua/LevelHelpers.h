// The native module "zuxlatorlua_levels": what lets the later levels of one translation reuse the
// work of the earlier ones.
//   nestedTexts(payload)     "object" or "array", then the texts of the payload's nested errors,
//                            one per level that the layout will ask for, in order; nothing when
//                            they cannot be matched with the decoded payload with certainty (the
//                            member repeated, a member name with escapes, an element that is not
//                            an object). The payload must be a text that decoded without error:
//                            it is only scanned for strings and brackets.
//   findInDir(dir, code)     the description of the code in the directory, or nil
//   findInErrorsDir(dir, code, lang)
//                            the same through the language directory first, or nil
// The two searches answer like a protected call of the matching "zuxlatorluautils" function,
// without raising: a directory that the translation already failed to list costs no error message.
//
// The native module "zuxlatorlua_encodable" is one function:
//   encodable(text, encoderDepth)
//                            true when the payload text, should cjson decode it without error,
//                            certainly gives a table that cjson (encoding at most encoderDepth
//                            tables deep) encodes again inside a document where its members stand
//                            two tables deeper, and the layout's JSON reader reads that document
//                            again: an object at the top, nested at most
//                            min(encoderDepth, the reader's depth) - 2 deep, its numbers without
//                            an exponent and at most 300 characters long (none becomes an
//                            infinity), no literal but true, false and null (cjson also reads
//                            nan, inf and hex numbers). False is not a verdict: the caller then
//                            does the work whose failure it wanted to rule out.
#pragma once

struct lua_State;

namespace zuxlatorlua {

// Pushes the module table.
int luaopen_levelHelpers(lua_State* L);
// Pushes the module's function.
int luaopen_encodable(lua_State* L);

}  // namespace zuxlatorlua

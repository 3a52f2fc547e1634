// The native module "zuxlatorluautils" of the translator scripts, and the path expansion it
// offers. Each Lua function checks its arguments with the standard argument checks, works on a
// fresh status and raises a Lua error whose message is that status's JSON text when it fails.
#pragma once

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"

struct lua_State;

namespace zuxlatorlua {

// A path variable and the standard directory it stands for.
struct PathVariable {
  const char* name;
  void (*value)(zuhtl::String& out, zuerr::Status& status) noexcept;
};
// "_zuShared32Dir", "_multiarchlibdir", "_zuSharedDir", "_commonAppDataDir", "_tempDir"; ended by
// a row with a null name.
extern const PathVariable kPathVariables[];

// The value of the variable (exact, case-sensitive), or the empty text for an unknown name.
void lookupVariable(const char* variable, zuhtl::String& out, zuerr::Status& status) noexcept;

// Replaces every "$name" that ends at a "/" in path by the variable's value; an unknown name
// gives the empty text and the "/" stays. A "$" without a "/" after it records -52005 with
// "zuxlator_debug" {"zuxlatordll":"plugin dll path invalid","dllPath"}; from then on every name
// expands to nothing. A "$" inside an inserted value is expanded in turn, except a reference to a
// variable whose own value it came from: that one stays as written, so a variable that refers to
// itself cannot make the expansion endless.
void expandPath(zuhtl::String& path, zuerr::Status& status) noexcept;

}  // namespace zuxlatorlua

extern "C" int luaopen_zuxlatorluautils(lua_State* L);

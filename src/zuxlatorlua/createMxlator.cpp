/*
 * Registers the "mxlator_vexa" translator at start-up, both for export and locally with a fixed
 * JSON registration text, and supplies its factory. createMxlator allocates a LuaXlator, lets
 * create build its Lua state, and gives that state a global zumxl_unmapErrorCode for the scripts.
 */
#include "zuxlatorlua/createMxlator.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "foundation/MemoryHook.h"
#include "foundation/StatusCodes.h"
#include "foundation/zuhtl/BasicString.h"
#include "jsonz/jsonz.h"
#include "zuxlator/registrations.h"
#include "zuxlatorlua/LuaXlator.h"

namespace zumxl {
namespace {

const zuerr::SourceLocation kNoMemory =
    ZUERR_SOURCE_LOCATION("zumxl/zumxl_xlator", 48, zuapalerr_memoryFull);

// Built by a start-up initialiser and kept until exit.
struct RegistrationInfo {
  RegistrationInfo() noexcept {
    // The three appends build one JSON object; get returns an empty string when any of them set an
    // error in the status.
    text.append("{\"zuxlatorlua_xlator\":\"mxlator\",\"zuxlatorlua_settings\":{\"driverName\":\"",
                status);
    text.append("vexa", status);
    text.append(
        "\",\"zuSharedErrorsDir\":\"$_zuShared32Dir/errors\",\"MIErrorsDir\":\"$_zuShared32Dir/"
        "mierrors\"}}",
        status);
  }
  const char* get() const noexcept { return status.isError() ? "" : text.c_str(); }

  zuerr::Status status;
  zuhtl::String text;
};

// Both registrations come before "zuxlator_default", which another unit appends at start-up:
// prioritised initialisers run before all others.
__attribute__((init_priority(1000))) const RegistrationInfo kRegistrationInfo;
__attribute__((init_priority(1001)))
const zuxlator::ExportRegistrationEntry kExportRegistration("mxlator_vexa", &createMxlator);
// Reads kRegistrationInfo.get() while it is being constructed, which relies on priority 1000
// running before 1001.
__attribute__((init_priority(1001)))
const zuxlator::LocalRegistrationEntry kLocalRegistration("mxlator_vexa", kRegistrationInfo.get(),
                                                          &createMxlator);

}  // namespace

const char* mxlatorRegistrationInfo() noexcept { return kRegistrationInfo.get(); }

zuxlator::Xlator* createMxlator(const char* name, const char* registrationInfo,
                                zuerr::Status* status) {
  if (status->isError()) return nullptr;
  auto* object =
      static_cast<zuxlatorlua::LuaXlator*>(zuerr::allocateMemory(sizeof(zuxlatorlua::LuaXlator)));
  if (!object) {
    // Reported, so that the session never sees a missing translator with a clean status.
    if (status->setCodeWithLocation(zuapalerr_memoryFull, kNoMemory)) {
      const jsonz_Grower grower = status->grower();
      char* cursor = jsonz_beginObject(status->jsonAppendPoint(2), "zuxlatorlua_debug", grower);
      jsonz_addString(cursor, "debug", "failed to allocate translator", grower);
    }
    return nullptr;
  }
  zuxlatorlua::LuaXlator::create(object, name, registrationInfo, *status);
  // The unmap function is installed only when create succeeded, since only then is the state
  // non-null.
  if (!status->isError()) {
    lua_pushcclosure(object->state, &luaUnmapErrorCode, 0);
    lua_setfield(object->state, LUA_GLOBALSINDEX, "zumxl_unmapErrorCode");
  }
  // create has already closed its state on every failure, so only the object's memory is left to
  // free.
  if (status->isError()) {
    zuerr::freeMemory(object);
    return nullptr;
  }
  return &object->xlator;
}

int luaUnmapErrorCode(lua_State* L) {
  // luaL_checkinteger raises a Lua error for an argument that is not a number; the value is then
  // cut to 32 bits.
  const int32_t code = static_cast<int32_t>(luaL_checkinteger(L, 1));
  lua_pushinteger(L, unmapErrorCode(code));
  return 1;
}

}  // namespace zumxl

// The driver's translator "mxlator_vexa": the Lua translator running the script module "mxlator",
// registered locally (with the registration text below) and for export to the translator manager.
#pragma once

#include "foundation/Status.h"
#include "zuxlatorlua/XlatorFramework.h"

struct lua_State;

namespace zumxl {

// The registration text of the local registration:
// {"zuxlatorlua_xlator":"mxlator","zuxlatorlua_settings":{"driverName":"vexa",
//  "zuSharedErrorsDir":"$_zuShared32Dir/errors","MIErrorsDir":"$_zuShared32Dir/mierrors"}}
// built once at start-up; the empty text when it could not be built.
const char* mxlatorRegistrationInfo() noexcept;

// The factory: a new Lua translator whose state has the global zumxl_unmapErrorCode. Null when
// the status already holds an error, when creation fails (the failure is in the status) and when
// the object cannot be allocated (-52000 with "zuxlatorlua_debug" {"debug":"failed to allocate
// translator"}).
zuxlator::Xlator* createMxlator(const char* name, const char* registrationInfo,
                                zuerr::Status* status);

// zumxl_unmapErrorCode(code): the integer check of argument 1, the unmapped code as an integer.
int luaUnmapErrorCode(lua_State* L);

}  // namespace zumxl

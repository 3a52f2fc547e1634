// Stand-in for the call-logging library libVigilLog.so. Every choice it makes is written here.
//
// - Each call is one line appended to the file named by VIGIL_STANDIN_LOG (no file: nothing is
//   written), flushed at once:
//     GetCookie <cookie> api=<n> function=<n> one=<n> name=<text>
//     Param <cookie> <index> <name> type=<code> element=<n> total=<n> data=<data>
//     EndParams <cookie> <count>
//     Return <cookie> <index> <name> type=<code> element=<n> total=<n> data=<data>
//     FuncReturn <cookie> <index> <name> type=<code> element=<n> total=<n> data=<data> success=<n>
//     EndReturns <cookie> <count>
//     FreeCookie <cookie>
//   <cookie> is the cookie's serial number (1, 2, ...); a null name is written "(null)". <data> is
//   the text in double quotes for type 45 (total bytes), otherwise the value of the element read
//   as a little-endian unsigned number of element bytes (1, 2, 4 or 8; never more than the total,
//   so a record of total 0 reads nothing and shows 0), or "-" for a null address.
// - The mode word starts from VIGIL_STANDIN_MODE (decimal, default 0); VigilStandinSetMode changes
//   it while the process runs.
// - VigilEndReturns clears the caller's cookie variable (and frees the cookie itself) when
//   VIGIL_STANDIN_CLEAR_COOKIE is 1 or after VigilStandinSetClearCookie(1).
// - VigilStandinLiveCookies counts cookies handed out and not yet freed.
// - The variant built with VIGIL_STANDIN_NO_GET_COOKIE lacks VigilGetCookie.
#pragma once

#include <stdint.h>

#define VIGIL_STANDIN_EXPORT __attribute__((visibility("default")))

extern "C" {
VIGIL_STANDIN_EXPORT int32_t* VigilModeLocation(void);
#ifndef VIGIL_STANDIN_NO_GET_COOKIE
VIGIL_STANDIN_EXPORT void* VigilGetCookie(int32_t apiType, int32_t functionNumber, int32_t one,
                                          const char* functionName);
#endif
VIGIL_STANDIN_EXPORT void VigilSetParamElementSize_generic(void* cookie, uint32_t index,
                                                           const void* data, uint32_t elementSize,
                                                           uint64_t totalSize, const char* name,
                                                           int32_t typeCode);
VIGIL_STANDIN_EXPORT void VigilEndParams(void* cookie, uint32_t count);
VIGIL_STANDIN_EXPORT void VigilSetReturnElementSize_generic(void* cookie, uint32_t index,
                                                            const void* data, uint32_t elementSize,
                                                            uint64_t totalSize, const char* name,
                                                            int32_t typeCode);
VIGIL_STANDIN_EXPORT void VigilSetFuncReturnElementSize_generic(
    void* cookie, uint32_t index, const void* data, uint32_t elementSize, uint64_t totalSize,
    const char* name, int32_t typeCode, int32_t success);
VIGIL_STANDIN_EXPORT void VigilEndReturns(void** cookieVariable, uint32_t count);
VIGIL_STANDIN_EXPORT void VigilFreeCookie(void* cookie);

// Test controls.
VIGIL_STANDIN_EXPORT void VigilStandinSetMode(int32_t mode);
VIGIL_STANDIN_EXPORT void VigilStandinSetClearCookie(int32_t clear);
VIGIL_STANDIN_EXPORT int32_t VigilStandinLiveCookies(void);
}

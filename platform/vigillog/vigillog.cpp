/*
 * Each exported call writes one text line through standin::appendLogLine under VIGIL_STANDIN_LOG.
 * Cookies are heap Cookie records that carry a serial number. VigilGetCookie creates one, and the
 * Param, Return and FuncReturn calls log their values against its serial. VigilEndReturns (when
 * clearing is on) or VigilFreeCookie deletes it, and live counts cookies between creation and
 * deletion. The mode word and the clear-cookie flag are process globals seeded from the
 * environment at static initialisation and changed by the test controls.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "standin_log.h"
#include "vigillog_standin.h"

namespace {

struct Cookie {
  unsigned serial;
};

// Read once at static initialisation; callers reach it through the pointer VigilModeLocation
// returns. strtol gives 0 for text that is not a number.
int32_t modeWord = [] {
  const char* text = std::getenv("VIGIL_STANDIN_MODE");
  return text ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0;
}();
// Only the exact text "1" turns clearing on; "true" or "01" leave it off.
int32_t clearCookie = [] {
  const char* text = std::getenv("VIGIL_STANDIN_CLEAR_COOKIE");
  return text && std::strcmp(text, "1") == 0 ? 1 : 0;
}();
// Only VigilGetCookie uses it, so the build without that function leaves it unused. Serials start
// at 1 because the atomic add returns the new value.
[[maybe_unused]] unsigned nextSerial = 0;
int32_t live = 0;

void writeLine(const std::string& line) { standin::appendLogLine("VIGIL_STANDIN_LOG", line); }

// A null cookie is written as serial 0.
std::string serialOf(const void* cookie) {
  return cookie ? std::to_string(static_cast<const Cookie*>(cookie)->serial) : "0";
}

// Type 45 writes totalSize bytes as text. Other values are copied into the first bytes of a zeroed
// uint64: element 4 with total 2 reads 2 bytes, and a size of 3 reads nothing and shows 0.
std::string dataText(const void* data, uint32_t elementSize, uint64_t totalSize, int32_t type) {
  if (data == nullptr) return "-";
  if (type == 45) return "\"" + std::string(static_cast<const char*>(data), totalSize) + "\"";
  // Never more than the caller declared: a record of total size 0 reads nothing.
  const uint64_t size = elementSize < totalSize ? elementSize : totalSize;
  uint64_t value = 0;
  if (size == 1 || size == 2 || size == 4 || size == 8) std::memcpy(&value, data, size);
  return std::to_string(value);
}

std::string item(const char* kind, void* cookie, uint32_t index, const void* data,
                 uint32_t elementSize, uint64_t totalSize, const char* name, int32_t type) {
  return std::string(kind) + " " + serialOf(cookie) + " " + std::to_string(index) + " " +
         (name ? name : "(null)") + " type=" + std::to_string(type) +
         " element=" + std::to_string(elementSize) + " total=" + std::to_string(totalSize) +
         " data=" + dataText(data, elementSize, totalSize, type);
}

void freeCookie(void* cookie) {
  delete static_cast<Cookie*>(cookie);
  __atomic_sub_fetch(&live, 1, __ATOMIC_RELAXED);
}

}  // namespace

extern "C" {

int32_t* VigilModeLocation(void) { return &modeWord; }

#ifndef VIGIL_STANDIN_NO_GET_COOKIE
void* VigilGetCookie(int32_t apiType, int32_t functionNumber, int32_t one,
                     const char* functionName) {
  Cookie* cookie = new Cookie{__atomic_add_fetch(&nextSerial, 1, __ATOMIC_RELAXED)};
  __atomic_add_fetch(&live, 1, __ATOMIC_RELAXED);
  writeLine("GetCookie " + serialOf(cookie) + " api=" + std::to_string(apiType) +
            " function=" + std::to_string(functionNumber) + " one=" + std::to_string(one) +
            " name=" + (functionName ? functionName : "(null)"));
  return cookie;
}
#endif

void VigilSetParamElementSize_generic(void* cookie, uint32_t index, const void* data,
                                      uint32_t elementSize, uint64_t totalSize, const char* name,
                                      int32_t typeCode) {
  writeLine(item("Param", cookie, index, data, elementSize, totalSize, name, typeCode));
}

void VigilEndParams(void* cookie, uint32_t count) {
  writeLine("EndParams " + serialOf(cookie) + " " + std::to_string(count));
}

void VigilSetReturnElementSize_generic(void* cookie, uint32_t index, const void* data,
                                       uint32_t elementSize, uint64_t totalSize, const char* name,
                                       int32_t typeCode) {
  writeLine(item("Return", cookie, index, data, elementSize, totalSize, name, typeCode));
}

void VigilSetFuncReturnElementSize_generic(void* cookie, uint32_t index, const void* data,
                                           uint32_t elementSize, uint64_t totalSize,
                                           const char* name, int32_t typeCode, int32_t success) {
  writeLine(item("FuncReturn", cookie, index, data, elementSize, totalSize, name, typeCode) +
            " success=" + std::to_string(success));
}

// The cookie is freed and the caller's variable nulled only when clearing is on; otherwise it
// stays alive until VigilFreeCookie.
void VigilEndReturns(void** cookieVariable, uint32_t count) {
  void* cookie = cookieVariable ? *cookieVariable : nullptr;
  writeLine("EndReturns " + serialOf(cookie) + " " + std::to_string(count));
  if (cookieVariable && cookie && __atomic_load_n(&clearCookie, __ATOMIC_RELAXED)) {
    freeCookie(cookie);
    *cookieVariable = nullptr;
  }
}

// A null cookie is still logged, as "FreeCookie 0", and nothing is freed.
void VigilFreeCookie(void* cookie) {
  writeLine("FreeCookie " + serialOf(cookie));
  if (cookie) freeCookie(cookie);
}

void VigilStandinSetMode(int32_t mode) { __atomic_store_n(&modeWord, mode, __ATOMIC_RELAXED); }
void VigilStandinSetClearCookie(int32_t clear) {
  __atomic_store_n(&clearCookie, clear, __ATOMIC_RELAXED);
}
int32_t VigilStandinLiveCookies(void) { return __atomic_load_n(&live, __ATOMIC_RELAXED); }
}

// The trace gate over the optional call-logging library libVigilLog.so.
//
// The library is looked for once per process, on the first use of the gate or of any forwarder;
// a missing library or entry point is never an error: the forwarders then do nothing
// (VigilGetCookie gives a null cookie, VigilModeLocation the address of a zero word).
// The forwarders live in this namespace so that they never interpose on the library's own names.
#pragma once

#include <atomic>
#include <cstdint>

namespace iotracetools {

class IOTraceLinker {
 public:
  IOTraceLinker() noexcept;
  virtual ~IOTraceLinker() {}
  IOTraceLinker(const IOTraceLinker&) = delete;
  IOTraceLinker& operator=(const IOTraceLinker&) = delete;

  // True when tracing is on for this call. The first call binds the library's mode word under
  // the gate's mutex; later calls only read the word, so the tool can switch tracing at any time.
  bool isEnabled() noexcept;

 private:
  std::atomic<const int32_t*> mode_;
};

// The process's one gate.
IOTraceLinker& traceGate() noexcept;

// Loads libVigilLog.so (RTLD_NOW) and resolves the eight entry points. Sets the load-tried flag
// first; runs its work at most once per process.
void bindVigilLog() noexcept;

// Forwarders with the arguments of the library's entry points.
int32_t* VigilModeLocation() noexcept;
void* VigilGetCookie(int32_t apiType, int32_t functionNumber, int32_t one,
                     const char* functionName) noexcept;
void VigilSetParamElementSize_generic(void* cookie, uint32_t index, const void* data,
                                      uint32_t elementSize, uint64_t totalSize, const char* name,
                                      int32_t typeCode) noexcept;
void VigilEndParams(void* cookie, uint32_t count) noexcept;
void VigilSetReturnElementSize_generic(void* cookie, uint32_t index, const void* data,
                                       uint32_t elementSize, uint64_t totalSize, const char* name,
                                       int32_t typeCode) noexcept;
void VigilSetFuncReturnElementSize_generic(void* cookie, uint32_t index, const void* status,
                                           uint32_t elementSize, uint64_t totalSize,
                                           const char* name, int32_t typeCode,
                                           int32_t success) noexcept;
void VigilEndReturns(void** cookieVariable, uint32_t count) noexcept;
void VigilFreeCookie(void* cookie) noexcept;

}  // namespace iotracetools

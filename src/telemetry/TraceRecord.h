// One traced call's items, sent in the fixed order of the call-logging protocol from values the
// caller supplies (the export frame looks the session up, fills the error text and collects the
// warnings).
//
//   TraceRecord trace(17-numbered function, name);        // asks the gate, takes a cookie
//   trace.beginParams(vi, resourceName);                   // dummyerror, dummysessn, dummyintch
//   trace.addParam(...) ...; trace.endParams();
//   ... the call runs ...
//   if (trace.beginReturns()) {                            // asks the gate again
//     if (status < 0) fill trace.errorText() (kErrorTextSize bytes);
//     trace.returnErrorText(); trace.returnWarnings(text); trace.addReturn(...) ...;
//     trace.finish(status);                                // result, EndReturns, FreeCookie
//   }
//
// Every operation does nothing without a cookie. A cookie taken at entry is always given back:
// when tracing was switched off before the end, or the record is destroyed unfinished, it is
// freed with no return items.
#pragma once

#include <cstddef>
#include <cstdint>

namespace iotracetools {

// Type codes of the call-logging library used by the placeholders and helpers.
enum TraceTypeCode : int32_t {
  kTraceAddress = 14,
  kTraceStatus = 23,
  kTraceSession = 35,
  kTraceString = 45,
};

constexpr int32_t kTraceApiType = 17;

class TraceRecord {
 public:
  static constexpr size_t kErrorTextSize = 1024;
  static constexpr size_t kResourceNameSize = 256;  // at most 255 characters and a NUL

  TraceRecord(int32_t functionNumber, const char* functionName) noexcept;
  ~TraceRecord();
  TraceRecord(const TraceRecord&) = delete;
  TraceRecord& operator=(const TraceRecord&) = delete;

  bool active() const noexcept { return cookie_ != nullptr; }

  // Placeholders of a call on a handle: resourceName is the session's name, null or empty when
  // the handle is 0 or the lookup failed. "dummyintch" is sent only for a nonzero handle.
  void beginParams(uint32_t vi, const char* resourceName) noexcept;
  // Placeholders of a session-creating call (no handle yet).
  void beginCreationParams() noexcept;

  void addParam(const char* name, const void* data, uint32_t elementSize, uint64_t totalSize,
                int32_t typeCode) noexcept;
  // A string as its characters (45), or a null pointer as the address of the pointer (14).
  void addStringParam(const char* name, const char* const& text) noexcept;
  // A scalar input from a copy kept by the record.
  void addScalarParam(const char* name, const void* value, uint32_t size,
                      int32_t typeCode) noexcept;
  void endParams() noexcept;

  // At the end of the call: false when there is nothing more to send (no cookie, or tracing off;
  // in that case the cookie has been freed).
  bool beginReturns() noexcept;
  char* errorText() noexcept { return errorText_; }
  void returnErrorText() noexcept;
  // "dummyintch" (only for a nonzero handle): the pending warnings, null sends nothing.
  void returnWarnings(const char* text) noexcept;
  // Session-creating calls: "dummysessn" with the given resource name, then the new handle under
  // the output's name ("*vi").
  void returnCreated(const char* resourceName, const char* handleName,
                     const uint32_t* newVi) noexcept;
  void addReturn(const char* name, const void* data, uint32_t elementSize, uint64_t totalSize,
                 int32_t typeCode) noexcept;
  // An output string from a buffer of bufferSize bytes the call may not have filled.
  void addStringReturn(const char* name, const char* buffer, size_t bufferSize) noexcept;
  // The function result, VigilEndReturns, and VigilFreeCookie unless the library cleared it.
  void finish(const int32_t& status) noexcept;

 private:
  void release() noexcept;

  void* cookie_ = nullptr;
  uint32_t handle_ = 0;
  uint32_t paramCount_ = 0;
  uint32_t returnCount_ = 0;
  const char* nullText_ = nullptr;
  char errorText_[kErrorTextSize] = {};
  char resourceName_[kResourceNameSize] = {};
  char createdName_[kResourceNameSize] = {};
  // Copies of scalar inputs; the library reads them only during the call that sends them.
  unsigned char scalar_[8] = {};
};

}  // namespace iotracetools

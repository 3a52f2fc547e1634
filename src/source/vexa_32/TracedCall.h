// The call-logging record of one traced export: the reserved entries that open and close it, and
// the bounded entry helpers that the generated trace descriptors (TraceDescriptors.h) call for
// the export's own parameters.
//
//   TracedCall t(number, name, reserved, vi);   // asks the gate, takes a cookie
//   if (t.active()) { t.open(); inputs(t); t.endParams(); }
//   ... forwarding (ExportFrame.h) ...
//   if (t.beginReturns(result)) { outputs(t); t.finish(result); }
//
// Every operation does nothing without a cookie and none throws. A cookie that was obtained is
// always given back: ended by finish, or freed when tracing went off during the call or the
// record is left unfinished.
//
// Reads of caller memory stay inside the caller's buffers:
//   - a text output is read with strnlen up to its bound: the size parameter (0: nothing,
//     negative: 4096), the declared size, or 256 for a buffer that comes without a size;
//   - an array or byte output whose count is negative is recorded with total size 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "telemetry/TraceRecord.h"
#include "vexa.h"

namespace vexa {
namespace frame {

// Which reserved entries open the record.
enum class Reserved : uint8_t {
  session,     // "dummyerror", "dummysessn" (the session's name), "dummyintch" when vi is not 0
  noWarnings,  // "dummyerror", "dummysessn"; no "dummyintch" on either side
  creation,    // "dummyerror", "dummysessn" as an 8-byte placeholder: no session exists yet
};

class TracedCall {
 public:
  static constexpr size_t kNameSize = 256;
  static constexpr size_t kNegativeSizeBound = 4096;
  static constexpr size_t kUnsizedTextBound = 256;

  TracedCall(int32_t number, const char* name, Reserved reserved, ViSession vi) noexcept;
  TracedCall(const TracedCall&) = delete;
  TracedCall& operator=(const TracedCall&) = delete;

  bool active() const noexcept { return record_.active(); }

  // Step 1: the reserved entries (looks the resource name up for Reserved::session).
  void open() noexcept;
  void addParam(const char* name, const void* data, uint32_t elementSize, uint64_t totalSize,
                int32_t typeCode) noexcept {
    record_.addParam(name, data, elementSize, totalSize, typeCode);
  }
  void addStringParam(const char* name, const char* const& text) noexcept {
    record_.addStringParam(name, text);
  }
  // The bytes of an input buffer, when it is not null; a negative count records nothing of it.
  void addBytesParam(const char* name, const void* data, int32_t count, int32_t typeCode) noexcept;
  // "dummyattr": the attribute's name from the engine; a failed query clears the engine's error
  // information of vi so that it leaves nothing behind.
  void addAttributeName(ViSession vi, ViAttr attributeId) noexcept;
  void endParams() noexcept { record_.endParams(); }

  // Step 6 up to the export's outputs: false when nothing more is traced. For a negative result the
  // error text of the process (VI_NULL's error information) becomes "dummyerror"; then the
  // interchange warnings of vi as "dummyintch".
  bool beginReturns(ViStatus result) noexcept;
  void addReturn(const char* name, const void* data, uint32_t elementSize, uint64_t totalSize,
                 int32_t typeCode) noexcept {
    record_.addReturn(name, data, elementSize, totalSize, typeCode);
  }
  // A text output of at most bound readable bytes; nothing for a null buffer.
  void addTextReturn(const char* name, const char* buffer, size_t bound) noexcept;
  // A text output whose buffer has bufferSize bytes (0: nothing readable; negative: no size given).
  void addSizedTextReturn(const char* name, const char* buffer, int32_t bufferSize) noexcept;
  // count elements of elementSize bytes; nothing for a null array; a negative count reads nothing.
  void addArrayReturn(const char* name, const void* data, uint32_t elementSize, int32_t count,
                      int32_t typeCode) noexcept;
  // The session made by an opening export: "dummysessn" with the resource name and the new handle.
  void returnCreated(const char* resourceName, const char* handleName,
                     const ViSession* newVi) noexcept;
  // The function return, VigilEndReturns and, unless the library cleared it, VigilFreeCookie.
  void finish(const ViStatus& result) noexcept { record_.finish(result); }

 private:
  iotracetools::TraceRecord record_;
  const ViSession vi_;
  const Reserved reserved_;
  char sessionName_[kNameSize] = {};
  char attributeName_[kNameSize] = {};
  std::string warnings_;
};

}  // namespace frame
}  // namespace vexa

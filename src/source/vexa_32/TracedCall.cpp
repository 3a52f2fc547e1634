/*
 * Builds one trace record for an export call around record_. The constructor fixes the call's
 * number, name and reserved-entry kind, open() writes the reserved leading entries, and the add
 * methods append parameters or returns. beginReturns() opens the return section with the error
 * text and, for session calls, the interchange warnings. Null data is skipped and non-positive
 * counts record zero bytes.
 */
#include "source/vexa_32/TracedCall.h"

#include <cstring>

#include "ivi_engine.h"
#include "source/vexa_32/FrameServices.h"

namespace vexa {
namespace frame {

TracedCall::TracedCall(int32_t number, const char* name, Reserved reserved, ViSession vi) noexcept
    : record_(number, name), vi_(vi), reserved_(reserved) {}

void TracedCall::open() noexcept {
  if (!active()) return;
  switch (reserved_) {
    case Reserved::creation: record_.beginCreationParams(); break;
    case Reserved::session:
      // A zero handle skips the lookup, so sessionName_ keeps its prior contents.
      if (vi_ != 0) copyResourceName(vi_, sessionName_);
      record_.beginParams(vi_, sessionName_);
      break;
    case Reserved::noWarnings: {
      if (vi_ != 0) copyResourceName(vi_, sessionName_);
      record_.addParam("dummyerror", record_.errorText(), 8, 8, iotracetools::kTraceAddress);
      record_.addParam("dummysessn", sessionName_, 1, strnlen(sessionName_, kNameSize),
                       iotracetools::kTraceString);
      break;
    }
  }
}

void TracedCall::addBytesParam(const char* name, const void* data, int32_t count,
                               int32_t typeCode) noexcept {
  if (!data) return;
  record_.addParam(name, data, 1, count > 0 ? static_cast<uint64_t>(count) : 0, typeCode);
}

void TracedCall::addAttributeName(ViSession vi, ViAttr attributeId) noexcept {
  if (!active()) return;
  // A failed name lookup clears vi's error information so tracing leaves no pending error behind;
  // the forced terminator covers a truncated name.
  if (Ivi_GetAttributeName(vi, attributeId, attributeName_, kNameSize) < 0) Ivi_ClearErrorInfo(vi);
  attributeName_[kNameSize - 1] = '\0';
  record_.addParam("dummyattr", attributeName_, 1, strnlen(attributeName_, kNameSize),
                   iotracetools::kTraceString);
}

bool TracedCall::beginReturns(ViStatus result) noexcept {
  if (!record_.beginReturns()) return false;
  // Only failing calls fetch the process error text; for a success the error text buffer goes out
  // as it is.
  if (result < 0)
    describeProcessError(record_.errorText(), iotracetools::TraceRecord::kErrorTextSize);
  record_.returnErrorText();
  if (reserved_ == Reserved::session && vi_ != 0) {
    const char* text = collectWarnings(vi_, warnings_);
    record_.returnWarnings(text);
  }
  return true;
}

void TracedCall::addTextReturn(const char* name, const char* buffer, size_t bound) noexcept {
  if (!buffer) return;
  record_.addReturn(name, buffer, 1, bound ? strnlen(buffer, bound) : 0,
                    iotracetools::kTraceString);
}

void TracedCall::addSizedTextReturn(const char* name, const char* buffer,
                                    int32_t bufferSize) noexcept {
  // A negative bufferSize cannot bound strnlen, so kNegativeSizeBound is used in its place.
  const size_t bound = bufferSize < 0 ? kNegativeSizeBound : static_cast<size_t>(bufferSize);
  addTextReturn(name, buffer, bound);
}

void TracedCall::addArrayReturn(const char* name, const void* data, uint32_t elementSize,
                                int32_t count, int32_t typeCode) noexcept {
  if (!data) return;
  // The count is widened before multiplying: count 3 with elementSize 8 records 24 bytes, and a
  // zero or negative count records none.
  const uint64_t total = count > 0 ? static_cast<uint64_t>(count) * elementSize : 0;
  record_.addReturn(name, data, elementSize, total, typeCode);
}

void TracedCall::returnCreated(const char* resourceName, const char* handleName,
                               const ViSession* newVi) noexcept {
  record_.returnCreated(resourceName, handleName, newVi);
}

}  // namespace frame
}  // namespace vexa

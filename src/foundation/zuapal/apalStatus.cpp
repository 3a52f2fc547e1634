#include "foundation/zuapal/apalStatus.h"

#include <cstring>
#include <exception>

#include "foundation/Exception.h"
#include "jsonz/jsonz.h"

namespace zuerr {

namespace {

// A field of the record as a text, NUL-terminated within the field even when the record was
// filled by hand.
template <std::size_t N>
void fieldText(const char (&field)[N], char (&text)[N]) {
  std::memcpy(text, field, N);
  text[N - 1] = '\0';
}

}  // namespace

bool setFromApalStatus(const VEXA_NS::nZUAPAL000::tStatus& record, Status& status) noexcept {
  if (record.code == 0 || !status.setCode(static_cast<int32_t>(record.code))) return true;
  if (record.structSize < VEXA_NS::nZUAPAL000::tStatus::kFullSize) return true;
  bool written = true;
  char file[sizeof record.file];
  fieldText(record.file, file);
  if (file[0] != '\0') {
    char* cursor = jsonz_insertString(status.jsonAppendPoint(256), "file", file);
    cursor = jsonz_insertUInt(cursor, "line", static_cast<uint32_t>(record.line));
    written = cursor != nullptr;
  }
  char component[sizeof record.component];
  fieldText(record.component, component);
  if (component[0] != '\0')
    written = jsonz_insertString(status.jsonAppendPoint(256), "component", component) != nullptr &&
              written;
  return written;
}

// NOLINTNEXTLINE(bugprone-exception-escape): raising at end of scope is this class's purpose
ThrowingApalStatus::~ThrowingApalStatus() noexcept(false) {
  if (code < 0 && std::uncaught_exceptions() == 0) {
    Exception local;
    setFromApalStatus(*this, local.status);
    throw local;  // NOLINT(misc-throw-by-value-catch-by-reference): built up, then thrown
  }
}

}  // namespace zuerr

#include <cstring>

#include "cxp/utilities/resourceValidations.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "zusstutf8/utf8CaseInsensitiveCompare.h"

namespace cxp {
namespace {

const zuerr::SourceLocation kNoInstrument =
    ZUERR_SOURCE_LOCATION("cxp/utilities/throwIfAmbiguousTerminals", 54,
                          cxp::errors::kErrorNoInstrumentSpecifiedInTerminalName);

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "/" instrument "/" terminal: longer than 3 characters, a '/' first and another after it.
bool namesInstrument(const char* first, const char* last) {
  while (first < last && isBlank(*first)) ++first;
  while (last > first && isBlank(last[-1])) --last;
  if (last - first <= 3 || *first != '/') return false;
  return std::memchr(first + 1, '/', static_cast<std::size_t>(last - first - 1)) != nullptr;
}

}  // namespace

void throwIfAmbiguousTerminals(const char* value, const char* const* specialFirst,
                               const char* const* specialLast) {
  const char* text = value ? value : "";
  const char* end = text + std::strlen(text);
  if (text == end) return;
  for (const char* const* special = specialFirst; special != specialLast; ++special) {
    if (utf8CaseInsensitiveCompare(text, end, *special, *special + std::strlen(*special)) == 0)
      return;
  }
  // Every comma-separated item, the empty ones included.
  const char* item = text;
  for (;;) {
    const char* comma = static_cast<const char*>(std::memchr(item, ',', end - item));
    const char* itemEnd = comma ? comma : end;
    if (!namesInstrument(item, itemEnd))
      zuerr::throwError(
          errors::kErrorNoInstrumentSpecifiedInTerminalName, kNoInstrument, [&](zuerr::Status& s) {
            zuerr::openOrderedData(zuerr::kTranslatorName, s).addUsage("kUsageTypeString", text);
          });
    if (!comma) break;
    item = comma + 1;
  }
}

}  // namespace cxp

/*
 * Refuses a terminal value that does not name its instrument. An empty value, a null value and a
 * value equal to a special value, ignoring case, pass. Otherwise every trimmed comma-separated
 * item must have the form "/" instrument "/" terminal.
 */
#include <cstring>

#include "cxp/utilities/channelListUtilities.h"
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

// "/" instrument "/" terminal: longer than 3 characters, a '/' first and another after it.
bool namesInstrument(const std::string& item) {
  // "/a/b" passes. "/ab" fails because it is only 3 characters long. "/abc" fails because there is
  // no second '/'.
  return item.size() > 3 && item[0] == '/' && item.find('/', 1) != std::string::npos;
}

}  // namespace

void throwIfAmbiguousTerminals(const char* value, const char* const* specialFirst,
                               const char* const* specialLast) {
  const char* text = value ? value : "";
  const char* end = text + std::strlen(text);
  if (text == end) return;
  for (const char* const* special = specialFirst; special != specialLast; ++special) {
    // The whole value is compared with each special value, not its items, so a special value
    // inside a list is not exempted.
    if (utf8CaseInsensitiveCompare(text, end, *special, *special + std::strlen(*special)) == 0)
      return;
  }
  // Every comma-separated item, trimmed, the empty ones included.
  for (const std::string& item : splitCommaSeparatedList(text)) {
    // The first bad item throws, and the usage item is the whole value: "/Dev1/PFI0, PFI1" fails
    // on "PFI1" and reports the full text.
    if (!namesInstrument(item))
      zuerr::throwError(
          errors::kErrorNoInstrumentSpecifiedInTerminalName, kNoInstrument, [&](zuerr::Status& s) {
            zuerr::openOrderedData(zuerr::kTranslatorName, s).addUsage("kUsageTypeString", text);
          });
  }
}

}  // namespace cxp

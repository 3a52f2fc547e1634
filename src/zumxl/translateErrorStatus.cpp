/*
 * Lays out a status as text through a session made and destroyed within the call. Each failure
 * falls back to a weaker flag set.
 */
#include "zumxl/translateErrorStatus.h"

#include "foundation/SourceLocation.h"
#include "zuxlator/Session.h"
#include "zuxlator/json1.h"

namespace zumxl {
namespace {

const zuerr::SourceLocation kCodeAlone =
    ZUERR_SOURCE_LOCATION("zumxl/translateErrorStatus", 96, statusin.code);

void reset(zuerr::Status& status, zuhtl::String& text) {
  // Clears the failure and the partial text so that each retry starts with no error and nothing
  // left over.
  status.code = 0;
  status.setJson("{}");
  text.erase(0, text.size());
}

}  // namespace

void translateErrorStatus(const zuerr::Status& statusIn, uint32_t language, uint32_t flags,
                          zuhtl::String& out, zuerr::Status& status) noexcept {
  using namespace zuxlator::json1;
  zuxlator::Session* session = zuxlator::Session::create(status);
  // A failed session creation leaves status in error, so nothing is translated.
  if (statusIn.code != 0 && !status.isError()) {
    zuhtl::String text;
    translateErrStatusToRawText(session, statusIn, language, flags, &text, status);
    if ((flags & kNested) && status.isError()) {
      reset(status, text);
      // First fallback: the same flags without nested errors.
      translateErrStatusToRawText(session, statusIn, language, flags & ~kNested, &text, status);
    }
    if ((flags & kStatic) && status.isError()) {
      reset(status, text);
      translateErrStatusToRawText(session, statusIn, language, kStatic, &text, status);
      if (status.isError()) {
        reset(status, text);
        zuerr::Status codeAlone;
        codeAlone.setCodeWithLocation(statusIn.code, kCodeAlone);
        // Last fallback: the bare code with the static description only.
        translateErrStatusToRawText(session, codeAlone, language, kStatic, &text, status);
      }
    }
    out.assign(text.c_str(), text.size(), status);
    if (status.isError()) {
      zuerr::Status scratch;
      // Appends use their own scratch status so that the failure kept in status is not
      // overwritten.
      if (!out.empty()) out.append("\n\n", scratch);
      out.append(status.json ? status.json : "{}", scratch);
    }
  }
  zuxlator::Session::destroy(session);
}

}  // namespace zumxl

// Readable text of a status from the "json1" documents of its translators: the static description
// of the code, the "dynamic" and "debug" items of the payload, and the same again for every nested
// error, laid out by format tables and a formatter of each nesting level.
//
// Translation flags: 1 static description, 2 dynamic items, 4 debug items, 8 nested errors.
//
// Failures (-52005, "zuxlator_debug" added only when the status takes the code):
//   {"translateErrStatusToFormattedText":"nested_error contains invalid json type","json",
//    "jsonz_type"} and, for an array element, "... on one of the element" with "invalid json_type";
//   {"formatDynamicReportItems":"json1 dynamic object invalid. each array item must be an object",
//    "json1DynamicObjectBegin"}, "... something's wrong with value item" (with "value"),
//   "... value can only be string" (with "value type").
// Nested errors deeper than kMaxNesting levels end that level with the nested_error failure
// ("jsonz_type" 0) instead of recursing further.
#pragma once

#include <cstdint>

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"
#include "zuxlator/Session.h"

namespace zuxlator {
namespace json1 {

constexpr uint32_t kStatic = 1;
constexpr uint32_t kDynamic = 2;
constexpr uint32_t kDebug = 4;
constexpr uint32_t kNested = 8;

constexpr int kMaxNesting = 256;

// Each text may be null: nothing is written for null.
struct ReportFormat {
  const char* staticBegin;
  const char* staticEnd;
  const char* dynamicBegin;
  const char* dynamicEnd;
  const char* debugBegin;
  const char* debugEnd;
};

struct ItemFormat {
  const char* itemBegin;
  const char* itemEnd;
  const char* keyBegin;
  const char* keyEnd;
  const char* valueBegin;
  const char* valueEnd;
  const char* elementBegin;
  const char* elementEnd;
  const char* elementSeparator;
};

// The last entry of a table has a null type name; its format serves every other type.
struct ItemFormatEntry {
  const char* typeName;
  const ItemFormat* format;
};

// Lays out the text of one nesting level, rewriting it in place.
class NestedFormatter {
 public:
  virtual ~NestedFormatter() = default;
  virtual void format(int level, zuhtl::String& text, zuerr::Status& status) = 0;
};

// Appends the plain-text layout of the status to *out.
void translateErrStatusToRawText(Session* session, const zuerr::Status& statusIn, uint32_t language,
                                 uint32_t flags, zuhtl::String* out,
                                 zuerr::Status& status) noexcept;

// Appends the layout of the status to *out, then removes CR and LF at both ends of *out.
void translateErrStatusToFormattedText(Session* session, const ReportFormat& report,
                                       const ItemFormatEntry* items, NestedFormatter& formatter,
                                       const zuerr::Status& statusIn, uint32_t language,
                                       uint32_t flags, zuhtl::String* out,
                                       zuerr::Status& status) noexcept;

// Appends the items of the json1 array at itemArray (all of them, or nothing on a failure).
void formatDynamicReportItems(const ItemFormatEntry* items, const char* itemArray,
                              zuhtl::String& out, zuerr::Status& status) noexcept;

}  // namespace json1
}  // namespace zuxlator

/*
 * Turns an error status into readable text. For the top-level code and for each nested error in
 * its JSON payload, the session's translator is asked for a static description. Translators other
 * than the default are also asked for a "json1" document, whose "dynamic" and "debug" arrays of
 * items are laid out with begin and end strings that the caller supplies.
 * translateErrStatusToFormattedText starts formatLevel at level 0; formatLevel builds one level's
 * text, passes it to the NestedFormatter, appends it to the output and then recurses depth first
 * into "nested_error". translateErrStatusToRawText supplies plain formats and a formatter that
 * indents nested levels.
 */
#include "zuxlator/json1.h"

#include <cstring>

#include "foundation/SourceLocation.h"
#include "foundation/StatusCodes.h"
#include "jsonz/jsonz.h"

namespace zuxlator {
namespace json1 {
namespace {

const char kFile[] = "zuxlator/json1/json1";
const zuerr::SourceLocation kNestedElement =
    ZUERR_SOURCE_LOCATION(kFile, 214, zuapalerr_invalidParameter);
const zuerr::SourceLocation kNestedKind =
    ZUERR_SOURCE_LOCATION(kFile, 229, zuapalerr_invalidParameter);
const zuerr::SourceLocation kItemNotObject =
    ZUERR_SOURCE_LOCATION(kFile, 87, zuapalerr_invalidParameter);
const zuerr::SourceLocation kBadValue =
    ZUERR_SOURCE_LOCATION(kFile, 121, zuapalerr_invalidParameter);
const zuerr::SourceLocation kValueNotString =
    ZUERR_SOURCE_LOCATION(kFile, 140, zuapalerr_invalidParameter);

// Used when a level names no translator; this translator is only ever asked for static
// descriptions.
const char kDefaultXlator[] = "zuxlator_default";

// Records -52005 and, when the status took it, "zuxlator_debug":{key: message, ...} with up to two
// further members (a text and an integer).
void recordInvalid(zuerr::Status& status, const zuerr::SourceLocation& location, const char* key,
                   const char* message, const char* textKey, const char* text, const char* intKey,
                   int32_t number) noexcept {
  if (!status.setCodeWithLocation(zuapalerr_invalidParameter, location)) return;
  const jsonz_Grower grower = status.grower();
  char* cursor = jsonz_beginObject(status.jsonAppendPoint(2), "zuxlator_debug", grower);
  cursor = jsonz_addString(cursor, key, message, grower);
  if (textKey != nullptr) cursor = jsonz_addString(cursor, textKey, text, grower);
  if (intKey != nullptr) jsonz_addInt(cursor, intKey, number, grower);
}

void appendText(zuhtl::String& out, const char* text, zuerr::Status& status) noexcept {
  // A null part of a format is simply left out, which is how the plain formats skip their
  // decorations.
  if (text != nullptr) out.append(text, status);
}

// Appends the decoded string body; a body that cannot be decoded is appended as it stands.
void appendDecoded(zuhtl::String& out, const char* raw, size_t length,
                   zuerr::Status& status) noexcept {
  if (status.isError()) return;
  // The buffer is the raw length plus one byte, all zeroed; only the span up to the returned end
  // is appended, and when allocation fails nothing is appended.
  char* buffer = zuhtl::err::Allocator<char>::allocate(length + 1, status);
  if (buffer == nullptr) return;
  std::memset(buffer, 0, length + 1);
  char* end = jsonz_unescapeString(raw, length, buffer);
  if (end != nullptr)
    out.append(buffer, end, status);
  else
    out.append(raw, raw + length, status);
  zuhtl::err::Allocator<char>::deallocate(buffer);
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// "\n\nabc\r\n" becomes "abc"; CR and LF characters inside the text stay.
void trimLineEnds(zuhtl::String& text) noexcept {
  size_t end = text.size();
  while (end > 0 && isLineEnd(text.c_str()[end - 1])) --end;
  text.erase(end, text.size() - end);
  size_t begin = 0;
  while (begin < text.size() && isLineEnd(text.c_str()[begin])) ++begin;
  text.erase(0, begin);
}

// The raw body of "type" is compared byte for byte with each name. An item with no string type, or
// with a type not in the table, gets the format of the terminating entry, whose typeName is null.
const ItemFormat* chooseFormat(const ItemFormatEntry* items, const char* item) {
  size_t length = 0;
  const char* type = jsonz_getString(jsonz_findMember(item, "type"), nullptr, &length);
  const ItemFormatEntry* e = items;
  for (; e->typeName != nullptr; ++e)
    if (type != nullptr && std::strlen(e->typeName) == length &&
        std::memcmp(e->typeName, type, length) == 0)
      break;
  return e->format;
}

// Appends one string element (elementBegin, decoded text, elementEnd), or records that it is not
// a string.
void appendElement(const ItemFormat& f, const char* element, zuhtl::String& out,
                   zuerr::Status& status) noexcept {
  jsonz_Value v;
  // Each element must be a JSON string; a number, object or null records the error and adds
  // nothing for that element.
  if (jsonz_parseValue(element, &v) == nullptr || v.kind != jsonz_string) {
    recordInvalid(status, kValueNotString, "formatDynamicReportItems",
                  "json1 dynamic object invalid. value can only be string", nullptr, nullptr,
                  "value type", v.kind);
    return;
  }
  appendText(out, f.elementBegin, status);
  appendDecoded(out, v.position, v.length, status);
  appendText(out, f.elementEnd, status);
}

void formatItem(const ItemFormatEntry* items, const char* arrayText, const char* item,
                zuhtl::String& out, zuerr::Status& status) noexcept {
  // The item is laid out as itemBegin, then the key block when "key" is a non-empty string, then
  // the value block when "value" exists, then itemEnd.
  const ItemFormat& f = *chooseFormat(items, item);
  appendText(out, f.itemBegin, status);
  size_t keyLength = 0;
  const char* key = jsonz_getString(jsonz_findMember(item, "key"), nullptr, &keyLength);
  if (key != nullptr && keyLength != 0) {
    appendText(out, f.keyBegin, status);
    appendDecoded(out, key, keyLength, status);
    appendText(out, f.keyEnd, status);
  }
  if (const char* valueText = jsonz_findMember(item, "value")) {
    jsonz_Value v;
    // A value that fails to parse records the error and returns before itemEnd;
    // formatDynamicReportItems then drops the text of the whole array.
    if (jsonz_parseValue(valueText, &v) == nullptr) {
      if (status.setCodeWithLocation(zuapalerr_invalidParameter, kBadValue)) {
        const jsonz_Grower grower = status.grower();
        char* cursor = jsonz_beginObject(status.jsonAppendPoint(2), "zuxlator_debug", grower);
        cursor = jsonz_addString(cursor, "formatDynamicReportItems",
                                 "json1 dynamic object invalid. something's wrong with value item",
                                 grower);
        cursor = jsonz_addString(cursor, "json1DynamicObjectBegin", arrayText, grower);
        jsonz_addString(cursor, "value", valueText, grower);
      }
      return;
    }
    appendText(out, f.valueBegin, status);
    // An array value becomes its elements joined by elementSeparator: ["a","b"] with ", " gives
    // "a, b" between valueBegin and valueEnd. A single string stands alone.
    if (v.kind == jsonz_array) {
      bool first = true;
      for (const char* e = jsonz_firstElement(valueText); e != nullptr && !status.isError();) {
        if (!first) appendText(out, f.elementSeparator, status);
        first = false;
        appendElement(f, e, out, status);
        jsonz_Value skipped;
        // The element is parsed a second time only to find where it ends.
        e = jsonz_nextElement(jsonz_parseValue(e, &skipped));
      }
    } else {
      appendElement(f, valueText, out, status);
    }
    appendText(out, f.valueEnd, status);
  }
  appendText(out, f.itemEnd, status);
}

// Lays out one level and its nested errors, depth first.
void formatLevel(Session* session, const ReportFormat& report, const ItemFormatEntry* items,
                 NestedFormatter& formatter, int level, int32_t code, const char* payload,
                 uint32_t language, uint32_t flags, zuhtl::String& out,
                 zuerr::Status& status) noexcept {
  if (status.isError()) return;
  // The translator name is the member's raw body; an empty or missing one means the default.
  zuhtl::String name;
  size_t nameLength = 0;
  const char* nameBody =
      payload ? jsonz_getString(jsonz_findMember(payload, "translator"), nullptr, &nameLength)
              : nullptr;
  if (nameBody != nullptr && nameLength != 0)
    name.assign(nameBody, nameLength, status);
  else
    name.assign(kDefaultXlator, status);
  if (status.isError()) return;

  char* staticText = nullptr;
  char* document = nullptr;
  // The static description comes from the named translator through the session; a null result
  // leaves the static block out.
  if (flags & kStatic)
    staticText =
        session->getStaticDesc(code, name.c_str(), language, &defaultAllocator, nullptr, status);
  // The default translator is never asked for a document; the debug flag is handed to the session
  // along with the request.
  if ((flags & (kDynamic | kDebug)) && std::strcmp(name.c_str(), kDefaultXlator) != 0)
    document = session->getDynamicDescBy(name.c_str(), payload, language, "json1",
                                         &defaultAllocator, nullptr, status, (flags & kDebug) != 0);

  zuhtl::String text;
  text.reserve(0, status);
  if ((flags & kStatic) && staticText != nullptr) {
    appendText(text, report.staticBegin, status);
    appendText(text, staticText, status);
    appendText(text, report.staticEnd, status);
  }
  const struct {
    uint32_t flag;
    const char* member;
    const char* begin;
    const char* end;
  } parts[2] = {{kDynamic, "dynamic", report.dynamicBegin, report.dynamicEnd},
                {kDebug, "debug", report.debugBegin, report.debugEnd}};
  for (const auto& part : parts) {
    // Without a document neither block appears. With one, a block's begin and end strings are
    // written even when its member is missing or is not an array.
    if (!(flags & part.flag) || document == nullptr) continue;
    appendText(text, part.begin, status);
    const char* array = jsonz_findMember(document, part.member);
    jsonz_Value v;
    if (array != nullptr && jsonz_parseValue(array, &v) != nullptr && v.kind == jsonz_array)
      formatDynamicReportItems(items, array, text, status);
    appendText(text, part.end, status);
  }
  // The formatter sees one level's text at a time, so per-level layout such as indentation is
  // applied before the text joins the output.
  if (!status.isError()) formatter.format(level, text, status);
  out.append(text.c_str(), text.c_str() + text.size(), status);

  // Freed without a status: a failure of this level must not leak the texts.
  defaultAllocator(staticText, 0, nullptr, nullptr);
  defaultAllocator(document, 0, nullptr, nullptr);

  // Nested errors are followed only with the nested flag, after a level that ended without error
  // and that has a payload to read.
  if (!(flags & kNested) || status.isError() || payload == nullptr) return;
  const char* nested = jsonz_findMember(payload, "nested_error");
  // Below the top, the payload is part of a nested error that its parent has read whole: its own
  // nested errors need no second reading, only their ends.
  auto read = [level](const char* value, jsonz_Value* v) -> const char* {
    if (level == 0 || (*value != '{' && *value != '[')) return jsonz_parseValue(value, v);
    v->kind = *value == '{' ? jsonz_object : jsonz_array;
    return jsonz_readContainerEnd(value);
  };
  jsonz_Value v;
  const char* afterNested = nested == nullptr ? nullptr : read(nested, &v);
  if (afterNested == nullptr) return;
  const uint32_t nestedFlags = (flags & kDebug) ? 15 : 11;
  if (v.kind != jsonz_object && v.kind != jsonz_array) {
    recordInvalid(status, kNestedKind, "translateErrStatusToFormattedText",
                  "nested_error contains invalid json type", "json", payload, "jsonz_type", v.kind);
    return;
  }
  // The top level is 0, so levels up to kMaxNesting are laid out; a nested error at kMaxNesting +
  // 1 is reported with the type jsonz_invalid instead.
  if (level + 1 > kMaxNesting) {
    recordInvalid(status, kNestedKind, "translateErrStatusToFormattedText",
                  "nested_error contains invalid json type", "json", payload, "jsonz_type",
                  jsonz_invalid);
    return;
  }
  // One nested error: its own text from brace to brace (the brace before the position that its
  // parse ended at), laid out one level deeper.
  auto layoutNested = [&](const char* object, const char* after) {
    zuhtl::String nestedText;
    // The copy ends where the object's parse ended, so the nested level's lookups of "translator",
    // "code" and "nested_error" see only that object.
    nestedText.assign(object, static_cast<size_t>(after - object), status);
    if (status.isError()) return;
    // A nested error with no integer "code" is laid out with the fallback 0 that is passed here.
    const int32_t nestedCode = jsonz_getInt(jsonz_findMember(object, "code"), 0);
    formatLevel(session, report, items, formatter, level + 1, nestedCode, nestedText.c_str(),
                language, nestedFlags, out, status);
  };
  // A single object is one nested error. An array holds several, laid out in order, each after the
  // whole subtree of the one before it.
  if (v.kind == jsonz_object) {
    layoutNested(nested, afterNested);
    return;
  }
  for (const char* e = jsonz_firstElement(nested); e != nullptr && !status.isError();) {
    jsonz_Value element;
    const char* after = read(e, &element);
    // The first element that is not an object ends the walk with an error; the siblings before it
    // have already been appended to out.
    if (after == nullptr || element.kind != jsonz_object) {
      recordInvalid(status, kNestedElement, "translateErrStatusToFormattedText",
                    "nested_error contains invalid json type on one of the element", "json",
                    payload, "invalid json_type", element.kind);
      return;
    }
    layoutNested(e, after);
    e = jsonz_nextElement(after);
  }
}

// The plain formats: the report puts a line end after two of its parts, and items are decorated
// only with a line end, ": " and ", ". "elaboration" items use kNoFormat, so their key and values
// are written with no decoration at all.
const ReportFormat kRawReport = {nullptr, "\n", nullptr, "\n", nullptr, nullptr};
const ItemFormat kNoFormat = {nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr};
const ItemFormat kRawItem = {"\n",    nullptr, nullptr, ": ", nullptr,
                             nullptr, nullptr, nullptr, ", "};
const ItemFormatEntry kRawItems[] = {{"elaboration", &kNoFormat}, {nullptr, &kRawItem}};

}  // namespace

void formatDynamicReportItems(const ItemFormatEntry* items, const char* itemArray,
                              zuhtl::String& out, zuerr::Status& status) noexcept {
  if (status.isError()) return;
  zuhtl::String text;
  // Items are collected in a local string and appended only when the whole array succeeded, so a
  // bad item leaves out untouched.
  for (const char* e = jsonz_firstElement(itemArray); e != nullptr && !status.isError();) {
    jsonz_Value item;
    const char* after = jsonz_parseValue(e, &item);
    if (after == nullptr || item.kind != jsonz_object) {
      recordInvalid(status, kItemNotObject, "formatDynamicReportItems",
                    "json1 dynamic object invalid. each array item must be an object",
                    "json1DynamicObjectBegin", itemArray, nullptr, 0);
      return;
    }
    formatItem(items, itemArray, e, text, status);
    e = jsonz_nextElement(after);
  }
  if (!status.isError()) out.append(text.c_str(), text.c_str() + text.size(), status);
}

void translateErrStatusToFormattedText(Session* session, const ReportFormat& report,
                                       const ItemFormatEntry* items, NestedFormatter& formatter,
                                       const zuerr::Status& statusIn, uint32_t language,
                                       uint32_t flags, zuhtl::String* out,
                                       zuerr::Status& status) noexcept {
  // A zero code means there is nothing to translate, and out keeps whatever it already holds.
  if (statusIn.code == 0 || status.isError() || session == nullptr || out == nullptr) return;
  formatLevel(session, report, items, formatter, 0, statusIn.code, statusIn.json, language, flags,
              *out, status);
  // CR and LF are trimmed at both ends of the whole output, including any text it held before the
  // call.
  trimLineEnds(*out);
}

void translateErrStatusToRawText(Session* session, const zuerr::Status& statusIn, uint32_t language,
                                 uint32_t flags, zuhtl::String* out,
                                 zuerr::Status& status) noexcept {
  // Indents nested levels by three spaces a level and ends each level with an empty line.
  class RawTextFormatter : public NestedFormatter {
   public:
    // At level 2 the text "a\nb" becomes "      a\n      b" followed by "\n\n"; text at level 0 is
    // only trimmed and given the empty line.
    void format(int level, zuhtl::String& text, zuerr::Status& status) override {
      trimLineEnds(text);
      if (level > 0) {
        zuhtl::String indent;
        for (int i = 0; i < level; ++i) indent.append("   ", status);
        zuhtl::String indented;
        indented.append(indent.c_str(), indent.c_str() + indent.size(), status);
        // Each line with its line end, then the indent.
        const char* p = text.c_str();
        const char* end = p + text.size();
        while (p != end) {
          const void* lineEnd = std::memchr(p, '\n', static_cast<size_t>(end - p));
          const char* next = lineEnd ? static_cast<const char*>(lineEnd) + 1 : end;
          indented.append(p, next, status);
          if (lineEnd) indented.append(indent.c_str(), indent.c_str() + indent.size(), status);
          p = next;
        }
        // If the status failed, the level keeps its unindented text.
        if (!status.isError()) text.swap(indented);
      }
      text.append("\n\n", status);
    }
  } formatter;
  translateErrStatusToFormattedText(session, kRawReport, kRawItems, formatter, statusIn, language,
                                    flags, out, status);
}

}  // namespace json1
}  // namespace zuxlator

/*
 * Validates one name part by running checks in a fixed order and stopping at the first failure.
 * fail records each failure with its source location and hands back a writer for its usage items.
 * A status that already holds an error keeps it, and the writer then drops the items.
 * splitCommaSeparated cuts text at each comma and trims blanks from every field.
 */
#include "foundation/zucheckname/zucheckname.h"

#include <cctype>
#include <cstring>

#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "foundation/zucheckname/splitCommaSeparated.h"

namespace zucheckname {

namespace {

const char kFile[] = "zucheckname/zucheckname";
const zuerr::SourceLocation kNull = ZUERR_SOURCE_LOCATION(kFile, 48, zumxl::kErrorNULLPtr);
const zuerr::SourceLocation kEmpty = ZUERR_SOURCE_LOCATION(kFile, 55, zumxl::kErrorEmptyString);
const zuerr::SourceLocation kInvalidChar =
    ZUERR_SOURCE_LOCATION(kFile, 70, zumxl::kErrorInvalidCharInString);
const zuerr::SourceLocation kLeadingSpace =
    ZUERR_SOURCE_LOCATION(kFile, 81, zumxl::kErrorLeadingSpaceInString);
const zuerr::SourceLocation kTrailingSpace =
    ZUERR_SOURCE_LOCATION(kFile, 88, zumxl::kErrorTrailingSpaceInString);
const zuerr::SourceLocation kSpace =
    ZUERR_SOURCE_LOCATION(kFile, 102, zumxl::kErrorInvalidCharInString);
const zuerr::SourceLocation kLeadingUnderscore =
    ZUERR_SOURCE_LOCATION(kFile, 111, zumxl::kErrorLeadingUnderscoreInString);
const zuerr::SourceLocation kTooLong = ZUERR_SOURCE_LOCATION(kFile, 119, zumxl::kErrorNameTooLong);

// Bytes from 0x80 up are never forbidden, so multi-byte UTF-8 passes. NUL is excluded because
// strchr would otherwise match the pattern's terminator.
bool isForbidden(unsigned char c) {
  if ((c >= 0x01 && c <= 0x1F) || c == 0x7F) return true;
  return c != 0 && std::strchr("!\"#$%&'()*+,./:;<=>?@[\\]^{|}~`", c) != nullptr;
}

// Records the failure; on a change returns a writer for its items, otherwise a writer that
// writes nothing.
zuerr::OrderedDataWriter fail(zuerr::Status& status, int32_t code,
                              const zuerr::SourceLocation& location) {
  // Items are written only when this code replaced the status, so an earlier error's payload never
  // gets this failure's items.
  if (!status.setCodeWithLocation(code, location))
    return zuerr::OrderedDataWriter{nullptr, status.grower()};
  status.jsonAppendPoint(2);
  return zuerr::openOrderedData(zuerr::kTranslatorName, status);
}

}  // namespace

void checkName(const char* name, bool allowInnerSpaces, std::size_t maxLength,
               zuerr::Status& status) noexcept {
  if (name == nullptr) {
    fail(status, zumxl::kErrorNULLPtr, kNull);
    return;
  }
  const std::size_t length = std::strlen(name);
  if (length == 0) {
    fail(status, zumxl::kErrorEmptyString, kEmpty);
    return;
  }
  for (std::size_t i = 0; i < length; ++i) {
    // The cast keeps bytes above 0x7F out of the negative range; for "ab#c" the position item is
    // 2.
    if (isForbidden(static_cast<unsigned char>(name[i]))) {
      fail(status, zumxl::kErrorInvalidCharInString, kInvalidChar)
          .addUsage("kUsageTypePositionOfInvalidCharacter", static_cast<uint64_t>(i))
          .addUsage("kUsageTypeInvalidString", name);
      return;
    }
  }
  // With inner spaces allowed, "a b" passes while " ab" and "ab " fail. Without them, the first
  // space anywhere fails and its offset is reported.
  if (allowInnerSpaces) {
    if (name[0] == ' ') {
      fail(status, zumxl::kErrorLeadingSpaceInString, kLeadingSpace)
          .addUsage("kUsageTypeInvalidString", name);
      return;
    }
    if (name[length - 1] == ' ') {
      fail(status, zumxl::kErrorTrailingSpaceInString, kTrailingSpace)
          .addUsage("kUsageTypeInvalidString", name);
      return;
    }
  } else if (const char* space = std::strchr(name, ' ')) {
    fail(status, zumxl::kErrorInvalidCharInString, kSpace)
        .addUsage("kUsageTypePositionOfInvalidCharacter", static_cast<uint64_t>(space - name))
        .addUsage("kUsageTypeInvalidString", name)
        .addComment("whitespace is not allowed.");
    return;
  }
  // This check comes after the space checks, so " _a" reports the space rather than the
  // underscore.
  if (name[0] == '_') {
    fail(status, zumxl::kErrorLeadingUnderscoreInString, kLeadingUnderscore)
        .addUsage("kUsageTypeInvalidString", name);
    return;
  }
  // Length counts bytes, so a multi-byte character counts several times. This check runs last, so
  // an over-long name with a forbidden byte reports the byte.
  if (length > maxLength) {
    fail(status, zumxl::kErrorNameTooLong, kTooLong)
        .addUsage("kUsageTypeMaxLength", static_cast<uint64_t>(maxLength));
  }
}

void checkName(const char* name, bool allowInnerSpaces, zuerr::Status& status) noexcept {
  checkName(name, allowInnerSpaces, kDefaultMaxLength, status);
}

}  // namespace zucheckname

// Each pass takes the text up to the next comma or the end. For " a , ,b", keepEmpty false gives
// "a" and "b", and keepEmpty true gives "a", "" and "b".
std::vector<std::string> splitCommaSeparated(const char* text, bool keepEmpty) {
  std::vector<std::string> fields;
  if (text == nullptr) return fields;
  const char* start = text;
  for (;;) {
    const char* end = std::strchr(start, ',');
    if (end == nullptr) end = start + std::strlen(start);
    const char* first = start;
    const char* last = end;
    while (first < last && std::isspace(static_cast<unsigned char>(*first))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(last[-1]))) --last;
    if (keepEmpty || first != last) fields.emplace_back(first, last);
    // The loop stops only after the field that ended at the terminator, so a trailing comma yields
    // one more, empty field.
    if (*end == '\0') break;
    start = end + 1;
  }
  return fields;
}

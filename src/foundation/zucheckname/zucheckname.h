// Validation of names (the parts of a resource name) with readable failure items.
#pragma once

#include <cstddef>

#include "foundation/Status.h"

namespace zucheckname {

// The longest name checkName accepts, in bytes.
constexpr std::size_t kDefaultMaxLength = 254;

// Checks name and records the first violation in status, in this order:
//   null                                   zumxl::kErrorNULLPtr
//   empty                                  zumxl::kErrorEmptyString
//   a control byte, 0x7F or one of         zumxl::kErrorInvalidCharInString, with usage items
//   ! " # $ % & ' ( ) * + , . / : ; < = >    "kUsageTypePositionOfInvalidCharacter" (zero-based,
//   ? @ [ \ ] ^ { | } ~ `                    the first from the left) and "kUsageTypeInvalidString"
//   allowInnerSpaces: leading space        zumxl::kErrorLeadingSpaceInString
//   allowInnerSpaces: trailing space       zumxl::kErrorTrailingSpaceInString
//   !allowInnerSpaces: any space           zumxl::kErrorInvalidCharInString, with its position,
//                                            the name and the comment "whitespace is not allowed."
//   a leading underscore                   zumxl::kErrorLeadingUnderscoreInString
//   longer than maxLength bytes            zumxl::kErrorNameTooLong, "kUsageTypeMaxLength"
// Letters, digits, '-', '_' after the first character and bytes from 0x80 up are allowed.
// Items are stamped for "mxlator_vexa". An error already in status is kept.
void checkName(const char* name, bool allowInnerSpaces, std::size_t maxLength,
               zuerr::Status& status) noexcept;
void checkName(const char* name, bool allowInnerSpaces, zuerr::Status& status) noexcept;

}  // namespace zucheckname

// The status codes, usage kinds and fixed texts of configuration import and export, and the raise
// sequence that every failure of the library takes: a fresh status exception with its code and
// raise site, stamped for the driver's translator, with its detail items in order.
#pragma once

#include <cstdint>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/SourceLocation.h"

namespace impexp {

namespace errors {
constexpr std::int32_t incompatibleSessionChannels = static_cast<std::int32_t>(0xBFFA87B0u);
constexpr std::int32_t invalidVersionFormat = static_cast<std::int32_t>(0xBFFA87B2u);
constexpr std::int32_t libraryOutOfDate = static_cast<std::int32_t>(0xBFFA87B3u);
constexpr std::int32_t incompatibleModelNumber = static_cast<std::int32_t>(0xBFFA87B4u);
constexpr std::int32_t bufferTooSmall = static_cast<std::int32_t>(0xBFFA87B5u);
constexpr std::int32_t corruptedFormat = static_cast<std::int32_t>(0xBFFA87B6u);
constexpr std::int32_t invalidSchema = static_cast<std::int32_t>(0xBFFA87B7u);
}  // namespace errors

// Codes of the IVI engine and the driver that the library raises itself.
constexpr std::int32_t kErrReadingFile = static_cast<std::int32_t>(0xBFFA0003u);
constexpr std::int32_t kErrWritingFile = static_cast<std::int32_t>(0xBFFA0004u);
constexpr std::int32_t kErrInvalidAttribute = static_cast<std::int32_t>(0xBFFA000Cu);
constexpr std::int32_t kErrInvalidValue = static_cast<std::int32_t>(0xBFFA0010u);
constexpr std::int32_t kErrUnknownChannelName = static_cast<std::int32_t>(0xBFFA0020u);
constexpr std::int32_t kErrNullPointer = static_cast<std::int32_t>(0xBFFA9053u);
constexpr std::int32_t kErrOutOfRange = static_cast<std::int32_t>(0xBFFA916Eu);
constexpr std::int32_t kErrSoftwareFault = static_cast<std::int32_t>(0xBFFA9178u);

// The error constant texts of the engine codes, as the raise sites name them.
constexpr const char* kInvalidAttributeText = "(((-2147483647L-1) + 0x3FFA0000L) + 0x0C)";
constexpr const char* kUnknownChannelNameText = "(((-2147483647L-1) + 0x3FFA0000L) + 0x20)";

// Usage kinds of the detail items.
constexpr const char* kUsageAttributeId = "kUsageTypeAttributeId";
constexpr const char* kUsageChannelName = "kUsageTypeChannelName";
constexpr const char* kUsageParameterName = "kUsageTypeParameterName";
constexpr const char* kUsageInvalidValue = "kUsageTypeInvalidValue";
constexpr const char* kUsageMinValue = "kUsageTypeMinValue";
constexpr const char* kUsageFilePath = "kUsageTypeFilePath";

// The comment of every refusal of a text that is not an acceptable document.
constexpr const char* kInvalidJsonComment = "Invalid JSON File!!!";

// The writing library, as a document names it.
extern const char* const kLibraryFileName;     // "libvexacxp.so.23.8.0"
extern const char* const kLibraryVersionText;  // "23.8.0f145"

// Raises code at location with the items that addItems(writer) appends.
template <class AddItems>
[[noreturn]] void raise(std::int32_t code, const zuerr::SourceLocation& location,
                        AddItems&& addItems) {
  zuerr::throwError(code, location, [&addItems](zuerr::Status& status) {
    zuerr::OrderedDataWriter writer = zuerr::openOrderedData(zuerr::kTranslatorName, status);
    addItems(writer);
  });
}

// Raises code at location, stamped, without items.
[[noreturn]] void raise(std::int32_t code, const zuerr::SourceLocation& location);

// Raises code at location with one comment item.
[[noreturn]] void raiseWithComment(std::int32_t code, const zuerr::SourceLocation& location,
                                   const char* comment);

}  // namespace impexp

/*
 * Looks up channel names in a fixed list, either by one 1-based index or by a text of 0-based
 * indices and ranges whose names are joined with commas. Both lookups refuse an index outside the
 * list through throwIndexError. That helper raises the status with usage items for the allowed
 * minimum, the allowed maximum and the value given. The list is only read here, so both methods
 * are const.
 */
#include "cxp/utilities/ChannelNameGetter.h"

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "foundation/zuhtl/Vector.h"
#include "zuslid/indexParser/parseIndicesString.h"

namespace cxp {
namespace {

constexpr const char* kFile = "cxp/utilities/ChannelNameGetter";

// SpecifiedValue is written as int32_t or uint32_t according to specifiedIsSigned, so that its
// type matches the index type of the method that failed.
[[noreturn]] void throwIndexError(int32_t code, const zuerr::SourceLocation& location,
                                  int32_t minimum, uint64_t maximum, bool specifiedIsSigned,
                                  int64_t specified) {
  zuerr::throwError(code, location, [&](zuerr::Status& status) {
    zuerr::OrderedDataWriter writer = zuerr::openOrderedData(zuerr::kTranslatorName, status);
    writer.addUsage("kUsageTypeMinValue", minimum);
    writer.addUsage("kUsageTypeMaxValue", maximum);
    if (specifiedIsSigned)
      writer.addUsage("kUsageTypeSpecifiedValue", static_cast<int32_t>(specified));
    else
      writer.addUsage("kUsageTypeSpecifiedValue", static_cast<uint32_t>(specified));
  });
}

}  // namespace

std::string ChannelNameGetter::getChannelName(int32_t index) const {
  static const zuerr::SourceLocation kOneBased =
      ZUERR_SOURCE_LOCATION(kFile, 25, ivierrors::ERR_INDEX_IS_ONE_BASED);
  static const zuerr::SourceLocation kTooHigh =
      ZUERR_SOURCE_LOCATION(kFile, 36, ivierrors::ERR_INDEX_IS_TOO_HIGH);
  const uint64_t count = names_.size();
  // With three names, index 0 or -5 is refused here as not 1-based, index 4 is refused below as
  // too high, and index 3 returns names_[2].
  if (index <= 0)
    throwIndexError(ivierrors::ERR_INDEX_IS_ONE_BASED, kOneBased, 1, count, true, index);
  if (static_cast<uint64_t>(index) > count)
    throwIndexError(ivierrors::ERR_INDEX_IS_TOO_HIGH, kTooHigh, 1, count, true, index);
  return names_[static_cast<size_t>(index) - 1];
}

std::string ChannelNameGetter::getChannelNameFromString(const char* indices) const {
  static const zuerr::SourceLocation kTooHigh =
      ZUERR_SOURCE_LOCATION(kFile, 58, ivierrors::ERR_INDEX_IS_TOO_HIGH);
  const uint64_t count = names_.size();
  // The parser takes a 32-bit bound, so a larger count is clamped to UINT32_MAX.
  const uint32_t bound = count > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(count);
  zuhtl::Vector<uint32_t> parsed;
  {
    zuerr::ThrowingStatus status;
    zuslid::parseIndicesString(indices, bound, parsed, status);
  }
  std::string joined;
  for (const uint32_t i : parsed) {
    // With three names, an index of 3 is refused with MinValue 0, MaxValue 2 and SpecifiedValue 3.
    if (i >= count)
      throwIndexError(ivierrors::ERR_INDEX_IS_TOO_HIGH, kTooHigh, 0, count - 1, false, i);
    // A comma goes before every name but the first, so indices "0,2" over names a, b, c give
    // "a,c".
    if (!joined.empty()) joined += ',';
    joined += names_[i];
  }
  return joined;
}

}  // namespace cxp

/*
 * Turns the exception in flight into a status and records its translated description in the
 * engine's error record. The conversion runs first, and a failure of the conversion itself is
 * caught, so a code is always set; recording then maps, translates and stores the text, swallowing
 * its own failures.
 */
#include "miivi/erroraccessor/recordCurrentException.h"

#include "atat/translateException/translateException.h"
#include "foundation/StatusCodes.h"
#include "foundation/zuhtl/BasicString.h"

namespace miivi {
namespace {

constexpr std::uint32_t kDynamicDescription = 0x2;
constexpr std::uint32_t kNestedErrors = 0x8;
constexpr std::size_t kMarkedFrom = 1020;  // characters 1021 to 1023, counted from 1
constexpr const char* kNoDescription = "Could not retrieve error description.";

}  // namespace

void takeCurrentException(zuerr::Status& status) noexcept {
  try {
    atat::translateException(status);
  } catch (...) {
    // The location is a static local, built once; a failure of the conversion becomes an internal
    // software error.
    static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
        "atat/translateException/translateException", 57, Errors::internalSoftwareError);
    zuerr::recordError(status, Errors::internalSoftwareError, kLocation);
  }
}

void recordCurrentException(zuerr::Status& status, IviWrapperInterface& wrapper, MxlWrapper& mxl,
                            std::uint32_t language, std::uint32_t flags) noexcept {
  takeCurrentException(status);
  recordTakenException(status, wrapper, mxl, language, flags);
}

void recordTakenException(zuerr::Status& status, IviWrapperInterface& wrapper, MxlWrapper& mxl,
                          std::uint32_t language, std::uint32_t flags) noexcept {
  try {
    // Mapping comes first, so both the translation and the recorded code use the mapped code.
    mxl.mapErrorCode(status);
    zuhtl::String text;
    zuerr::Status result;
    mxl.translate(status, language, flags | kDynamicDescription | kNestedErrors, text, result);
    const char* recorded = result.isError() ? kNoDescription : text.c_str();

    // A long text keeps its length; three dots mark where a reader of 1023 characters stops.
    zuhtl::String marked;
    zuerr::Status copyStatus;
    // A 1500-character text keeps characters 0 to 1019, gets three dots in place of 1020 to 1022,
    // then keeps 1023 onward, so it stays 1500 long.
    if (!result.isError() && text.length() > kMarkedFrom + 2) {
      marked.assign(text.c_str(), kMarkedFrom, copyStatus);
      marked.append("...", copyStatus);
      marked.append(text.c_str() + kMarkedFrom + 3, text.c_str() + text.length(), copyStatus);
      // If the copy fails, the full unmarked text is recorded.
      if (!copyStatus.isError()) recorded = marked.c_str();
    }
    (void)wrapper.setErrorInfo(VI_FALSE, status.code, 0, recorded, 1);
  } catch (...) {
    // Recording is best effort; the status already holds the code the export returns.
  }
}

}  // namespace miivi

/*
 * Builds and raises the errors that a multi-instrument read throws from outside its templates: an
 * unknown channel list and an unsupported fetch data type.
 */
#include "source/vexaCXP/fetch/dispatchFetch.h"

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"

namespace vexacxp {
namespace fetchdetail {

void throwNoChannelNamed(const std::string& list) {
  static const zuerr::SourceLocation kLocation =
      ZUERR_SOURCE_LOCATION("fetch/dispatchFetch", 12, ivierrors::ERR_UNKNOWN_CHANNEL_NAME);
  cxp::throwNoChannelNamed(list, kLocation);
}

void throwInvalidFetchDataType() {
  // The code is written as an unsigned literal and then cast, which gives the negative int32 error
  // value.
  constexpr std::int32_t kErrorInvalidFetchDataType = static_cast<std::int32_t>(0xBFFA4027u);
  // The location is a static, so it is built only once, on first use, and then shared by every
  // later throw.
  static const zuerr::SourceLocation kLocation =
      ZUERR_SOURCE_LOCATION("session/Session_HandCodedMethods", 201, kErrorInvalidFetchDataType);
  zuerr::throwError(kErrorInvalidFetchDataType, kLocation, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

}  // namespace fetchdetail
}  // namespace vexacxp

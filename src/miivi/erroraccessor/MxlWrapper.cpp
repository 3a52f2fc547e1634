/*
 * Each virtual method forwards to one translator function, so a subclass can replace either one.
 */
#include "miivi/erroraccessor/MxlWrapper.h"

#include "zumxl/errorCodeMapping.h"
#include "zumxl/translateErrorStatus.h"

namespace miivi {

void MxlWrapper::translate(const zuerr::Status& status, std::uint32_t language, std::uint32_t flags,
                           zuhtl::BasicString<char>& text, zuerr::Status& result) {
  zumxl::translateErrorStatus(status, language, flags, text, result);
}

std::int32_t MxlWrapper::mapErrorCode(zuerr::Status& status) {
  // The code is rewritten through its address, so the caller's status holds the mapped code
  // afterwards.
  return zumxl::mapErrorCodeInPlace(&status.code);
}

}  // namespace miivi
